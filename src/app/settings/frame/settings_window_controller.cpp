#include "app/settings/frame/settings_window_controller.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QWidget>

#include "app/settings/frame/settings_qt.h"
#include "app/shell/window_hosting.h"
#include "core/brand.h"

namespace orvanta {

// The window itself: tells the controller when it gains the keyboard and when it closes.
class SettingsWindow final : public QWidget {
public:
    explicit SettingsWindow(SettingsWindowController& controller) : controller_(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        controller_.windowWillClose();
        QWidget::closeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            controller_.windowDidBecomeKey();
        QWidget::changeEvent(event);
    }

private:
    SettingsWindowController& controller_;
};

namespace {

// A rounded square in the pane's colour with its glyph in white, as every sidebar row shows.
QIcon sidebarIcon(SettingsPane pane) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1;
    QPixmap picture(QSize(20, 20) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = colour(pane);
    QLinearGradient fill(0, 0, 0, 20);
    fill.setColorAt(0, base.lighter(112));
    fill.setColorAt(1, base);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, 20, 20), 5, 5);
    painter.fillPath(square, fill);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, qt(symbol(pane)));
    return QIcon(picture);
}

}  // namespace

const std::string& SettingsWindowController::frameAutosaveName() {
    static const std::string name = std::string(Brand::name) + "Settings";
    return name;
}

std::string SettingsWindowController::frameKey(const std::string& autosaveName) {
    return "NSWindow Frame " + autosaveName;
}

SettingsWindowController::SettingsWindowController(SettingsModel& settings, SettingsHost& host,
                                                   std::optional<FrameStore> frames,
                                                   std::shared_ptr<WindowRelease> release)
    : settings_(settings), host_(host), frames_(std::move(frames)), release_(std::move(release)) {
    settings_.onPaneChange = [this](Pane pane) { paneChanged(pane); };
    observer_ = settings_.observe([this] { refreshSidebar(); });
}

SettingsWindowController::~SettingsWindowController() {
    *self_ = nullptr;
    settings_.onPaneChange = nullptr;
    settings_.forget(observer_);
}

QWidget& SettingsWindowController::window() {
    if (!window_)
        build();
    return *window_;
}

bool SettingsWindowController::isActive() const {
    return window_ && window_->isVisible() && window_->isActiveWindow();
}

QWidget* SettingsWindowController::view(Pane pane) const {
    const auto found = views_.find(pane);
    return found == views_.end() ? nullptr : found->second;
}

void SettingsWindowController::show(Pane pane, const std::optional<AppCandidate>& app, QScreen* on) {
    const std::vector<Pane> available = panes();
    Pane target = pane;
    if (std::ranges::find(available, pane) == available.end()) {
        if (std::ranges::find(available, Pane::pill) != available.end())
            target = Pane::pill;
        else if (!available.empty())
            target = available.front();
    }
    const bool wasOpen = isOpen_;
    settings_.setPane(target);
    if (SettingsPaneModel* model = settings_.model(target))
        model->opening(app);
    paneShown(target);
    settings_.refresh();
    if (!wasOpen)
        for (Pane each : available)
            if (SettingsPaneModel* model = settings_.model(each))
                model->windowOpening();
    isOpen_ = true;
    if (SettingsPaneModel* model = settings_.model(target); model && model->preferredHeight() > 0)
        grow(model->preferredHeight());
    askedScreen_ = on;
    if (!window_)
        build();
    // Opened again, it comes to the monitor in use, also when it was closed on another one or the screen
    // shrank under it since; asked for on another X screen of the display, it goes there, open or not.
    if (QScreen* now = window_->screen();
        on != nullptr && now != nullptr && now != on && !now->virtualSiblings().contains(on)) {
        // Made again there, and shown again below: the toolkit maps a window it moves to another X
        // screen only when asked to show it.
        window_->hide();
        window_->setScreen(openingScreen());
        placeOnScreenInUse();
    } else if (!window_->isVisible()) {
        placeOnScreenInUse();
    }
    askedScreen_ = nullptr;
    showView(target);
    host_.present(*window_);
}

void SettingsWindowController::paneChanged(Pane pane) {
    if (window_) {
        window_->setWindowTitle(qt(windowTitle(pane)));
        showView(pane);
    }
    if (paneOnScreen_)
        paneShown(pane);
}

void SettingsWindowController::paneShown(std::optional<Pane> pane) {
    const std::optional<Pane> old = paneOnScreen_;
    if (pane && !old) {
        paneOnScreen_ = pane;
    } else {
        if (old == pane)
            return;
        if (SettingsPaneModel* model = settings_.model(*old))
            model->paneDisappeared();
        paneOnScreen_ = pane;
        if (!pane)
            return;
    }
    if (SettingsPaneModel* model = settings_.model(*pane))
        model->paneAppeared();
}

void SettingsWindowController::build() {
    window_ = std::make_unique<SettingsWindow>(*this);
    QWidget& window = *window_;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setMinimumSize(minimumWidth, minimumHeight);
    window.setObjectName(QStringLiteral("settingsWindow"));

    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_ = new QListWidget(&window);
    sidebar_->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar_->setAccessibleName(QStringLiteral("Settings"));
    // The sidebar keeps its width as the window grows: 190 points, within 170 to 240.
    sidebar_->setFixedWidth(190);
    sidebar_->setIconSize(QSize(20, 20));
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setSpacing(2);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(sidebar_, &QListWidget::currentRowChanged, sidebar_, [this](int row) {
        // An empty selection keeps the pane.
        if (row < 0 || row >= static_cast<int>(listed_.size()) || listed_[row] == settings_.pane())
            return;
        settings_.setPane(listed_[row]);
    });
    layout->addWidget(sidebar_);
    detail_ = new QStackedWidget(&window);
    layout->addWidget(detail_, 1);
    layout->setStretch(0, 0);

    auto* close = new QShortcut(QKeySequence::Close, &window);
    QObject::connect(close, &QShortcut::activated, &window, &QWidget::close);

    window.resize(defaultWidth, defaultHeight);
    std::optional<QRect> kept = frames_ && frames_->load ? frames_->load() : std::nullopt;
    if (!kept)
        kept = lastFrame_;
    if (kept && kept->width() >= minimumWidth && kept->height() >= minimumHeight) {
        window.setGeometry(*kept);
    } else if (const QScreen* screen = openingScreen()) {
        const QRect area = openingArea(*screen);
        window.setGeometry(placement(area, QSize(defaultWidth, defaultHeight).boundedTo(area.size()),
                                     overlayFrame ? overlayFrame() : std::nullopt));
    }
    window.setWindowTitle(qt(windowTitle(settings_.pane())));
    refreshSidebar();
    for (Pane pane : panes())
        if (SettingsPaneModel* model = settings_.model(pane))
            model->windowBuilt(window);
}

QScreen* SettingsWindowController::openingScreen() const {
    // Where the person is: the pointer's monitor (the menu was opened there, from the tray or the board),
    // else the board's; on the X screen the opening was asked for on, where it was.
    QScreen* pointer = QGuiApplication::screenAt(QCursor::pos());
    if (askedScreen_ && (pointer == nullptr || !askedScreen_->virtualSiblings().contains(pointer)))
        return askedScreen_;
    if (pointer != nullptr)
        return pointer;
    if (const std::optional<QRect> overlay = overlayFrame ? overlayFrame() : std::nullopt)
        if (QScreen* screen = QGuiApplication::screenAt(overlay->center()))
            return screen;
    return QGuiApplication::primaryScreen();
}

QRect SettingsWindowController::openingArea(const QScreen& screen) {
    return WindowHosting::contentArea(screen);
}

QRect SettingsWindowController::fitted(const QRect& frame, const QRect& area,
                                       const std::optional<QRect>& overlay) {
    const QSize size = frame.size().boundedTo(area.size());
    if (QRect(frame.topLeft(), size).intersects(area) && area.contains(frame.center()))
        return WindowHosting::within(frame, area);
    // Elsewhere: where the overlay leaves room for the whole window; it keeps its size all the same.
    const QRect placed = placement(area, size, overlay);
    return placed.size() == size ? placed
                                 : QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

void SettingsWindowController::placeOnScreenInUse() {
    const QScreen* screen = openingScreen();
    if (screen == nullptr || !window_)
        return;
    const QRect area = openingArea(*screen);
    if (area.isEmpty())
        return;
    const QRect now = window_->geometry();
    const QRect placed = fitted(now, area, overlayFrame ? overlayFrame() : std::nullopt);
    if (placed != now)
        window_->setGeometry(placed);
}

QRect SettingsWindowController::placement(const QRect& area, const QSize& size,
                                          const std::optional<QRect>& overlay) {
    const QRect centred(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    if (!overlay || !centred.intersects(*overlay))
        return centred;
    // Room for the window manager's title bar as well.
    constexpr int gap = 24;
    const int x =
        std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y =
        std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    const int above = overlay->top() - gap - area.top();
    const int below = area.bottom() - overlay->bottom() - gap;
    // Above, below, left, right: the first place that holds the whole window; then above or below,
    // shorter.
    const QRect candidates[] = {
        {QPoint(x, std::min(y, overlay->top() - gap - size.height())), size},
        {QPoint(x, std::max(y, overlay->bottom() + 1 + gap)), size},
        {QPoint(std::min(x, overlay->left() - gap - size.width()), y), size},
        {QPoint(std::max(x, overlay->right() + 1 + gap), y), size},
        {QPoint(x, area.top()), QSize(size.width(), std::min(size.height(), above))},
        {QPoint(x, overlay->bottom() + 1 + gap), QSize(size.width(), std::min(size.height(), below))},
    };
    for (const QRect& frame : candidates)
        if (frame.height() >= minimumHeight && area.contains(frame) && !frame.intersects(*overlay))
            return frame;
    return centred;
}

void SettingsWindowController::refreshSidebar() {
    if (!sidebar_)
        return;
    const std::vector<Pane> available = panes();
    if (available != listed_) {
        const QSignalBlocker quiet(sidebar_);
        sidebar_->clear();
        listed_ = available;
        for (Pane pane : listed_) {
            // Made once: the toolkit keeps each icon's scaled pictures under the icon, and a window made
            // afresh at every opening would add a set each time.
            auto icon = sidebarIcons_.find(pane);
            if (icon == sidebarIcons_.end())
                icon = sidebarIcons_.emplace(pane, sidebarIcon(pane)).first;
            auto* item = new QListWidgetItem(icon->second, qt(title(pane)), sidebar_);
            item->setSizeHint(QSize(0, 28));
        }
    }
    const auto found = std::ranges::find(listed_, settings_.pane());
    const int row = found == listed_.end() ? -1 : static_cast<int>(found - listed_.begin());
    if (sidebar_->currentRow() != row) {
        const QSignalBlocker quiet(sidebar_);
        sidebar_->setCurrentRow(row);
    }
}

void SettingsWindowController::showView(Pane pane) {
    if (!detail_)
        return;
    QWidget* shown = view(pane);
    if (!shown) {
        SettingsPaneModel* model = settings_.model(pane);
        if (!model)
            return;
        auto* scroll = new QScrollArea(detail_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setObjectName(qt(rawValue(pane)));
        std::unique_ptr<QWidget> content = model->makeView(settings_);
        scroll->setWidget(content.release());
        detail_->addWidget(scroll);
        views_[pane] = scroll->widget();
        shown = scroll->widget();
    }
    detail_->setCurrentWidget(shown->parentWidget()->parentWidget());
    refreshSidebar();
}

void SettingsWindowController::grow(int height) {
    QWidget& shown = window();
    const QRect frame = shown.geometry();
    if (frame.height() >= height)
        return;
    QRect grown(frame.x(), frame.top(), frame.width(), height);
    const QScreen* screen = shown.screen() ? shown.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect visible = screen->availableGeometry();
        grown.setHeight(std::min(height, visible.height()));
        // The top edge stays where it was, unless the taller window would leave the visible frame.
        grown.moveTop(std::max(visible.top(), std::min(frame.top(), visible.bottom() + 1 - grown.height())));
    }
    shown.setGeometry(grown);
}

void SettingsWindowController::windowDidBecomeKey() {
    settings_.refresh();
    if (paneOnScreen_)
        if (SettingsPaneModel* model = settings_.model(*paneOnScreen_))
            model->windowActivated();
}

void SettingsWindowController::windowWillClose() {
    isOpen_ = false;
    if (window_) {
        lastFrame_ = window_->geometry();
        if (frames_ && frames_->save)
            frames_->save(*lastFrame_);
    }
    for (Pane pane : panes())
        if (SettingsPaneModel* model = settings_.model(pane))
            model->windowClosing();
    paneShown(std::nullopt);
    host_.windowClosed();
    if (release_)
        release_->afterClose([weak = std::weak_ptr<SettingsWindowController*>(self_)] {
            if (auto self = weak.lock(); self && *self)
                (*self)->tearDown();
        });
}

void SettingsWindowController::tearDown() {
    if (isOpen_ || !window_)
        return;
    // A panel or question of a pane still open on the window would lose its answer with it.
    for (const QWidget* child : window_->findChildren<QWidget*>())
        if (child->isWindow() && child->isVisible())
            return;
    sidebar_ = nullptr;
    detail_ = nullptr;
    views_.clear();
    listed_.clear();
    window_.reset();
}

}  // namespace orvanta
