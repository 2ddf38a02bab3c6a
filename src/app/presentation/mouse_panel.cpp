#include "app/presentation/mouse_panel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/overlay/layer_host.h"
#include "app/overlay/panel_window.h"
#include "app/presentation/presentation_copy.h"

namespace orvanta {

namespace {

// The height of the primary display: global points run y-up from its bottom edge.
double primaryHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary == nullptr ? 0 : primary->geometry().height();
}

QRect toToolkit(const ScreenRect& frame) {
    const double top = primaryHeight() - frame.maxY();
    return QRect(int(frame.x), int(top), int(frame.width), int(frame.height));
}

}  // namespace

std::vector<ScreenInfo> ScreenInfo::live() {
    std::vector<ScreenInfo> out;
    const double height = primaryHeight();
    const auto screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* screen = screens[i];
        const QRect g = screen->geometry();
        std::string id = screen->name().toStdString();
        if (id.empty())
            id = "screen-" + std::to_string(i);
        out.push_back(
            {std::move(id),
             ScreenRect{double(g.x()), height - (g.y() + g.height()), double(g.width()), double(g.height())},
             screen->devicePixelRatio()});
    }
    return out;
}

std::optional<std::size_t> ScreenInfo::index(double x, double y, const std::vector<ScreenInfo>& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const ScreenRect& f = screens[i].frame;
        if (f.minX() <= x && x < f.maxX() && f.minY() < y && y <= f.maxY())
            return i;
    }
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const ScreenRect& f = screens[i].frame;
        if (f.minX() <= x && x <= f.maxX() && f.minY() <= y && y <= f.maxY())
            return i;
    }
    return std::nullopt;
}

MousePanel::MousePanel(Role role, std::shared_ptr<const gfx::MediaClock> clock)
    : role_(role),
      scene_(gfx::Scene::make(std::move(clock))),
      content_(std::make_shared<gfx::Layer>()),
      window_(std::make_unique<PanelWindow>(
          QString::fromStdString(role == Role::spotlight ? PresentationCopy::Windows::spotlight()
                                                         : PresentationCopy::Windows::mouseEffects()),
          true)) {
    content_->setAnchorPoint({0, 0});
    content_->setBounds({0, 0, 1, 1});
    content_->setScene(scene_);
    // No pictures until the panel first shows.
    host_ = std::make_unique<LayerHost>(*window_, scene_, content_, QSizeF(), 1);
}

MousePanel::~MousePanel() {
    host_.reset();
    window_.reset();
}

void MousePanel::place(const ScreenInfo& screen) {
    frame_ = screen.frame;
    scale_ = screen.scale;
    const QRect geometry = toToolkit(screen.frame);
    window_->setGeometry(geometry);
    gfx::TransactionScope transaction(*scene_);
    content_->setBounds({0, 0, screen.frame.width, screen.frame.height});
    if (sized_) {
        host_->setSize(QSizeF(screen.frame.width, screen.frame.height), screen.scale);
        host_->requestFrame();
    }
}

void MousePanel::show() {
    if (!sized_) {
        host_->setSize(QSizeF(frame_.width, frame_.height), scale_);
        sized_ = true;
    }
    host_->frame();
    window_->show();
    // The spotlight's dimming lies under the board and pill, which raise themselves over it; effects
    // lie over everything.
    window_->raise();
}

void MousePanel::hide() {
    window_->hide();
    // The pictures cover the whole display (some 16 MB of them at 1920 by 1080, four times that at
    // scale 2) and the panel shows only for a ripple, a trail or the spotlight: they go with it, and the
    // next showing paints the few layers on it afresh.
    if (sized_) {
        host_->setSize(QSizeF(), scale_);
        sized_ = false;
    }
}

bool MousePanel::isShown() const {
    return window_->isVisible();
}

MouseMovedWindows::MouseMovedWindows(Windows windows) : windows_(std::move(windows)) {}

MouseMovedWindows::~MouseMovedWindows() {
    set(false);
}

MouseMovedWindows::Windows MouseMovedWindows::liveWindows() {
    return [] {
        std::vector<QWidget*> out;
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return out;
        for (QWidget* widget : QApplication::topLevelWidgets())
            out.push_back(widget);
        return out;
    };
}

void MouseMovedWindows::accept(QWidget* window) {
    if (window == nullptr || !window->isWindow())
        return;
    // Only windows that can take the focus; panels never do.
    if (window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
        window->testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    if (window->hasMouseTracking())
        return;
    window->setMouseTracking(true);
    accepting_.emplace_back(window);
}

void MouseMovedWindows::windowBecameKey(QWidget* window) {
    if (on_)
        accept(window);
}

void MouseMovedWindows::set(bool on) {
    if (on == on_)
        return;
    on_ = on;
    if (on) {
        if (windows_) {
            for (QWidget* window : windows_())
                accept(window);
        }
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
            app != nullptr && windows_) {
            observer_ =
                QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this](QWindow* focused) {
                    if (focused == nullptr || !windows_)
                        return;
                    for (QWidget* window : windows_()) {
                        if (window->windowHandle() == focused)
                            windowBecameKey(window);
                    }
                });
        }
        return;
    }
    QObject::disconnect(observer_);
    for (const QPointer<QWidget>& window : accepting_) {
        if (window)
            window->setMouseTracking(false);
    }
    accepting_.clear();
}

}  // namespace orvanta
