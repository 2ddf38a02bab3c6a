#include "app/welcome/welcome_window_controller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/overlay/screen_space.h"
#include "app/settings/frame/settings_qt.h"
#include "app/welcome/welcome_copy.h"
#include "app/welcome/welcome_tiles.h"
#include "app/welcome/welcome_view.h"
#include "core/log/log.h"
#include "core/welcome/welcome_placement.h"

namespace orvanta {

namespace {

// Before the window manager has framed the window, its title bar is taken to be this tall.
constexpr int assumedTitleBar = 28;

}  // namespace

// MARK: the window

WelcomeWindow::WelcomeWindow() : QDialog(nullptr) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setModal(false);
}

void WelcomeWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The hints offer no minimising, yet some window managers (openbox) offer it for every window: the
    // window comes straight back, so that it is never lost off the screen.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                showNormal();
        });
}

void WelcomeWindow::reject() {
    // Escape: the same as the close button.
    if (onCancel)
        onCancel();
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    // Not the dialog's own handling, which would reject (and so close) a second time.
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClosed)
        onClosed();
}

// MARK: the controller

WelcomeWindowController::WelcomeWindowController(std::shared_ptr<WelcomeModel> model, Present present,
                                                 PlacementSource placement,
                                                 std::function<bool()> reduceMotion)
    : model_(std::move(model)),
      present_(present ? std::move(present) : Present(presentLive)),
      placement_(std::move(placement)),
      reduceMotion_(std::move(reduceMotion)) {
    if (!placement_)
        placement_ = []() -> std::optional<Placement> {
            auto visible = liveScreen(std::nullopt);
            if (!visible)
                return std::nullopt;
            return Placement{*visible, std::nullopt};
        };
}

WelcomeWindowController::~WelcomeWindowController() {
    *alive_ = false;
    model_->onChange = nullptr;
    model_->onFinished = nullptr;
    if (window_) {
        window_->onClosed = nullptr;
        window_->onCancel = nullptr;
    }
}

void WelcomeWindowController::presentLive(QWidget& window) {
    // From any state: a window iconified anyway is mapped again (show() alone leaves it iconic), one that
    // something else unmapped is shown anew (the toolkit still takes it for shown), one behind other
    // windows is raised.
    if (window.isVisible() && window.windowHandle() && !window.windowHandle()->isExposed() &&
        !window.isMinimized())
        window.hide();
    window.showNormal();
    window.raise();
    window.activateWindow();
}

std::optional<ScreenRect> WelcomeWindowController::liveScreen(const std::optional<ScreenRect>& rect) {
    std::vector<WelcomePlacement::Screen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen first: it is the one a window goes to when nothing says otherwise.
    if (primary)
        screens.push_back(
            {ScreenSpace::fromQt(primary->geometry()), ScreenSpace::fromQt(primary->availableGeometry())});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens.push_back(
                {ScreenSpace::fromQt(screen->geometry()), ScreenSpace::fromQt(screen->availableGeometry())});
    return WelcomePlacement::screenFor(screens, rect);
}

WelcomeWindow& WelcomeWindowController::window() {
    if (!window_)
        build();
    return *window_;
}

void WelcomeWindowController::build() {
    window_ = std::make_unique<WelcomeWindow>();
    WelcomeWindow& window = *window_;
    window.setObjectName(QStringLiteral("welcomeWindow"));
    window.setWindowTitle(qt(WelcomeCopy::windowTitle()));
    // Titled and closable, never resized by the person.
    window.setFixedSize(static_cast<int>(WelcomePlacement::size.width),
                        static_cast<int>(WelcomePlacement::size.height) - assumedTitleBar);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    view_ = new WelcomeView(*model_, layout_, {}, reduceMotion_, &window);
    box->addWidget(view_);

    std::weak_ptr<bool> alive = alive_;
    const auto closeWindow = [this, alive] {
        if (alive.lock() && *alive.lock() && window_)
            window_->close();
    };
    window.onCancel = closeWindow;
    window.onClosed = [this, alive] {
        if (alive.lock() && *alive.lock())
            windowWillClose();
    };
    model_->onFinished = closeWindow;
    model_->onChange = [this, alive] {
        if (alive.lock() && *alive.lock() && view_)
            view_->refresh();
    };
    drawNextTile(0);
}

void WelcomeWindowController::drawNextTile(std::size_t index) {
    // Each preview is a whole board drawn off screen: one per turn of the event loop, after the window is
    // up, so that keys, hot keys and a second start are heard between them.
    if (index >= WelcomeModel::looks().size()) {
        static const Logger log(LogCategory::welcome);
        log.trace("the welcome's look previews are all drawn");
        return;
    }
    QTimer::singleShot(0, window_.get(), [this, index] {
        const Theme& theme = WelcomeModel::looks()[index];
        if (view_)
            // As large as the tile shows and as sharp as the window's screen.
            view_->tileReady(theme.id, WelcomeTiles::image(theme, model_->legends(), view_->tileSize(),
                                                           model_->board(), window_->devicePixelRatio()));
        drawNextTile(index + 1);
    });
}

void WelcomeWindowController::place() {
    const auto where = placement_ ? placement_() : std::nullopt;
    if (!where)
        return;
    const auto result = WelcomePlacement::placement(WelcomePlacement::size, where->visible, where->board);
    if (result.compact != layout_.compact) {
        layout_.compact = result.compact;
        if (view_)
            view_->layoutChanged();
    }
    const QRectF frame = ScreenSpace::toQt(result.frame);
    window_->setFixedSize(static_cast<int>(frame.width()),
                          static_cast<int>(frame.height()) - assumedTitleBar);
    window_->move(frame.topLeft().toPoint());
}

void WelcomeWindowController::show() {
    WelcomeWindow& shown = window();
    if (!isOpen_) {
        place();
        isOpen_ = true;
    }
    present_(shown);
}

void WelcomeWindowController::trustChanged(bool trusted) {
    const auto before = model_->access();
    model_->trustChanged(trusted);
    // Keys started arriving while the window waited for them: it comes forward again.
    if (trusted && before == WelcomeModel::Access::waiting && isOpen_ &&
        model_->step() == WelcomeModel::Step::access && window_)
        present_(*window_);
}

void WelcomeWindowController::windowWillClose() {
    if (!isOpen_)
        return;
    isOpen_ = false;
    model_->closedEarly();
    if (onClose)
        onClose();
}

}  // namespace orvanta
