#include "app/overlay/panel_window.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/overlay/screen_space.h"

namespace orvanta {

namespace {

xcb_connection_t* xcbConnection() {
    auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

Qt::WindowFlags panelFlags(bool clickThrough) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                            Qt::NoDropShadowWindowHint;
    if (clickThrough) {
        flags |= Qt::WindowTransparentForInput;
    }
    return flags;
}

// The opaque part of a picture's damaged area, in device pixels, row runs merged.
// Without a compositor a pixel is there or not: one less than half opaque (a soft shadow's fringe) would
// show as a dark smear, so it is left out of the shape.
constexpr int shapeAlpha = 128;

QRegion opaqueRegion(const QImage& picture, const QRect& area) {
    QRegion region;
    const QRect bounded = area.intersected(picture.rect());
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int x = bounded.left();
        while (x <= bounded.right()) {
            while (x <= bounded.right() && qAlpha(row[x]) < shapeAlpha) {
                ++x;
            }
            const int start = x;
            while (x <= bounded.right() && qAlpha(row[x]) >= shapeAlpha) {
                ++x;
            }
            if (x > start) {
                region += QRect(start, y, x - start, 1);
            }
        }
    }
    return region;
}

// A rectangle of device pixels as the window points that cover it.
QRect toPoints(const QRect& rect, qreal ratio) {
    if (ratio == 1) {
        return rect;
    }
    return QRect(
        QPoint(int(rect.left() / ratio), int(rect.top() / ratio)),
        QPoint(int((rect.right() + 1) / ratio + 0.999) - 1, int((rect.bottom() + 1) / ratio + 0.999) - 1));
}

// Copies a rectangle of the premultiplied picture into the same pixels of the backing store. A window
// without alpha would show a translucent pixel darkened by its own alpha: `straight` gives it its colour
// at full strength instead, as the picture has it before premultiplying (converted by Qt, whose rounding
// the picture has always been shown with).
void copyPixels(const QImage& picture, const QRect& area, QImage& store, bool straight) {
    const QRect rect = area & picture.rect() & store.rect();
    if (rect.isEmpty()) {
        return;
    }
    QImage converted;
    const uchar* from =
        picture.constScanLine(rect.top()) + static_cast<std::size_t>(rect.left()) * sizeof(QRgb);
    qsizetype fromBytesPerLine = picture.bytesPerLine();
    if (straight) {
        converted = QImage(from, rect.width(), rect.height(), fromBytesPerLine, picture.format())
                        .convertToFormat(QImage::Format_ARGB32);
        from = converted.constBits();
        fromBytesPerLine = converted.bytesPerLine();
    }
    const auto rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
    for (int row = 0; row < rect.height(); ++row) {
        auto* to = reinterpret_cast<QRgb*>(store.scanLine(rect.top() + row)) + rect.left();
        const auto* line = reinterpret_cast<const QRgb*>(from + row * fromBytesPerLine);
        if (!straight) {
            std::memcpy(to, line, rowBytes);
            continue;
        }
        // Shown without alpha, as an opaque pixel of that colour.
        for (int x = 0; x < rect.width(); ++x) {
            to[x] = line[x] | 0xff000000u;
        }
    }
}

// Qt gives every window a colormap of its own. Tools that read the screen window by window, each with
// its own colormap (xwd, and what is built like it), then take a shaped window's whole rectangle, so a
// panel showed as a black box around its shape there although the screen itself was right. A panel in
// the screen's own visual needs no colormap of its own: it takes the screen's.
void useScreenColormap(xcb_window_t window) {
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr || window == XCB_WINDOW_NONE) {
        return;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (attributes != nullptr && geometry != nullptr) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
             xcb_screen_next(&it)) {
            if (it.data->root == geometry->root && it.data->root_visual == attributes->visual &&
                attributes->colormap != it.data->default_colormap) {
                const uint32_t colormap = it.data->default_colormap;
                xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
            }
        }
    }
    std::free(geometry);
    std::free(attributes);
}

}  // namespace

// Sees the window's exposes as the server sent them, with the request each came after, before Qt
// merges them into one repaint of everything they touch.
class PanelWindow::ExposeFilter final : public QAbstractNativeEventFilter {
public:
    explicit ExposeFilter(PanelWindow& window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        return type == "xcb_generic_event_t" && window_.handleExpose(message);
    }

private:
    PanelWindow& window_;
};

PanelWindow::PanelWindow(const QString& title, bool clickThrough) : clickThrough_(clickThrough) {
    setFlags(panelFlags(clickThrough));
    setTitle(title);
    composited_ = compositorActive();
    if (composited_) {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
    store_ = std::make_unique<QBackingStore>(this);
    if (xcbConnection() != nullptr) {
        exposeFilter_ = std::make_unique<ExposeFilter>(*this);
        QCoreApplication::instance()->installNativeEventFilter(exposeFilter_.get());
    }
}

PanelWindow::~PanelWindow() {
    if (exposeFilter_) {
        QCoreApplication::instance()->removeNativeEventFilter(exposeFilter_.get());
    }
}

QColor accentColour() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

void PanelWindow::setFrame(const ScreenRect& frame) {
    const QRectF qt = ScreenSpace::toQt(frame);
    const QPoint origin(int(std::lround(qt.x())), int(std::lround(qt.y())));
    if (position() != origin) {
        setPosition(origin);
    }
}

ScreenRect PanelWindow::frame() const {
    return ScreenSpace::fromQt(QRectF(geometry()));
}

bool PanelWindow::compositorActive() {
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr) {
        return false;
    }
    int number = 0;
    if (const char* display = std::getenv("DISPLAY"); display != nullptr) {
        const std::string name(display);
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind(':')) {
            number = std::atoi(name.c_str() + dot + 1);
        }
    }
    const std::string atomName = "_NET_WM_CM_S" + std::to_string(number);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(atomName.size()), atomName.c_str()),
        nullptr);
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) {
        std::free(atom);
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

void PanelWindow::present(const QImage& picture, qreal scale, const QRegion& damage,
                          const std::function<void()>& presented) {
    const bool resized = picture.size() != pictureSize_ || scale != scale_;
    picture_ = &picture;
    pictureSize_ = picture.size();
    scale_ = scale > 0 ? scale : 1;
    const QSize points(int(picture.width() / scale_ + 0.5), int(picture.height() / scale_ + 0.5));
    if (size() != points) {
        resize(points);
    }
    QRegion area = (resized || damage.isEmpty()) ? QRegion(picture.rect()) : damage;
    if (!composited_) {
        updateShape(area);
        // Nothing outside the shape shows: the soft edge of a shadow around it is not sent at all.
        area &= shape_.boundingRect();
    }
    if (isExposed()) {
        if (xcb_connection_t* connection = xcbConnection()) {
            // A request of nothing marks where the frame's pixels begin among the requests.
            recent_[next_] = {xcb_no_operation(connection).sequence, area};
            next_ = (next_ + 1) % recent_.size();
        }
        paint(area);
        waitForServer();
    }
    if (presented) {
        presented();
    }
}

void PanelWindow::updateShape(const QRegion& damage) {
    QRegion next = shape_;
    for (const QRect& rect : damage) {
        next -= rect;
        next += opaqueRegion(*picture_, rect);
    }
    if (next == shape_ && !shape_.isEmpty()) {
        return;
    }
    shape_ = next;
    // The mask is in window points; a picture drawn at a higher scale is mapped down.
    QRegion points;
    for (const QRect& rect : shape_) {
        points += toPoints(rect, scale_);
    }
    // An empty mask would mean no shape at all, the whole window; a pixel outside the window leaves
    // nothing of it to see.
    setMask(points.isEmpty() ? QRegion(-1, -1, 1, 1) : points);
}

void PanelWindow::paint(const QRegion& region) {
    if (picture_ == nullptr || picture_->isNull()) {
        return;
    }
    const qreal ratio = scale_;
    store_->resize(size());
    // The backing store speaks in window points.
    QRegion points;
    for (const QRect& rect : region) {
        points += toPoints(rect, ratio);
    }
    store_->beginPaint(points);
    QPaintDevice* device = store_->paintDevice();
    auto* store = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (store != nullptr && store->devicePixelRatio() == ratio &&
        (store->format() == QImage::Format_ARGB32_Premultiplied ||
         (!composited_ && store->format() == QImage::Format_RGB32))) {
        // The store holds the picture's own pixels: rows go straight in, with no painter between.
        for (const QRect& rect : points) {
            copyPixels(
                *picture_,
                QRectF(rect.left() * ratio, rect.top() * ratio, rect.width() * ratio, rect.height() * ratio)
                    .toAlignedRect(),
                *store, !composited_);
        }
    } else {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : points) {
            const QRectF source(rect.left() * ratio, rect.top() * ratio, rect.width() * ratio,
                                rect.height() * ratio);
            if (composited_) {
                painter.drawImage(QRectF(rect), *picture_, source);
                continue;
            }
            const QImage straight =
                picture_->copy(source.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
            const QImage opaque(straight.constBits(), straight.width(), straight.height(),
                                straight.bytesPerLine(), QImage::Format_RGB32);
            painter.drawImage(QRectF(rect), opaque);
        }
    }
    store_->endPaint();
    store_->flush(points);
    painted_ = true;
    if (!paintWaiters_.empty()) {
        // Whatever waited for the picture runs once the server has it and the loop is back, not
        // inside this paint.
        waitForServer();
        QTimer::singleShot(0, this, [this] { runPaintWaiters(); });
    }
}

void PanelWindow::whenPainted(std::function<void()> work, int patienceMs) {
    paintWaiters_.push_back(std::move(work));
    if (!isVisible() || painted_) {
        QTimer::singleShot(0, this, [this] { runPaintWaiters(); });
        return;
    }
    if (!paintPatience_) {
        paintPatience_ = std::make_unique<QTimer>();
        paintPatience_->setSingleShot(true);
        QObject::connect(paintPatience_.get(), &QTimer::timeout, this, [this] { runPaintWaiters(); });
    }
    if (!paintPatience_->isActive()) {
        paintPatience_->start(patienceMs);
    }
}

void PanelWindow::runPaintWaiters() {
    if (paintPatience_) {
        paintPatience_->stop();
    }
    // Work may ask to wait again: it waits for the next paint.
    auto waiting = std::exchange(paintWaiters_, {});
    for (auto& work : waiting) {
        work();
    }
}

void PanelWindow::waitForServer() {
    // A reply to a request sent after the picture means the server has taken the picture: this is
    // where a key's way to the screen ends.
    if (xcb_connection_t* connection = xcbConnection()) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

void PanelWindow::setClickThrough(bool on) {
    if (on == clickThrough_) {
        return;
    }
    clickThrough_ = on;
    setFlag(Qt::WindowTransparentForInput, on);
}

void PanelWindow::fade(double alpha, double duration) {
    targetAlpha_ = alpha;
    fade_.reset();
    visibility_.reset();
    if (!composited_) {
        // Without a compositor: show or hide when the fade would have ended, so that the timing
        // is the same either way.
        auto apply = [this, alpha] { setVisible(alpha > 0); };
        if (duration <= 0) {
            apply();
            return;
        }
        visibility_ = std::make_unique<QTimer>();
        visibility_->setSingleShot(true);
        QObject::connect(visibility_.get(), &QTimer::timeout, this, apply);
        visibility_->start(int(duration * 1000));
        return;
    }
    if (alpha > 0 && !isVisible()) {
        setOpacity(0);
        show();
    }
    fade_ = std::make_unique<QPropertyAnimation>(this, "opacity");
    fade_->setDuration(int(duration * 1000));
    fade_->setStartValue(opacity());
    fade_->setEndValue(alpha);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(fade_.get(), &QPropertyAnimation::finished, this, [this, alpha] {
        if (alpha <= 0) {
            hide();
        }
    });
    fade_->start();
}

void PanelWindow::orderFront() {
    orderedIn_ = true;
    fade_.reset();
    visibility_.reset();
    if (composited_) {
        setOpacity(targetAlpha_);
        show();
    } else {
        setVisible(targetAlpha_ > 0);
    }
    raise();
}

void PanelWindow::orderOut() {
    orderedIn_ = false;
    fade_.reset();
    visibility_.reset();
    hide();
}

void PanelWindow::fadeAlpha(double alpha, double duration) {
    if (orderedIn_) {
        fade(alpha, duration);
        return;
    }
    fade_.reset();
    visibility_.reset();
    targetAlpha_ = alpha;
    if (composited_) {
        setOpacity(alpha);
    }
}

void PanelWindow::exposeEvent(QExposeEvent*) {
    // Qt sees only the exposes that bring the window on screen (handleExpose takes the others): the
    // window has shown nothing yet.
    recent_ = {};
    exposed_ = QRegion();
    if (isExposed()) {
        // Without a compositor only the shape shows.
        paint(composited_ ? QRegion(QRect(QPoint(0, 0), pictureSize_)) : QRegion(shape_.boundingRect()));
    }
}

bool PanelWindow::handleExpose(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE) {
        return false;
    }
    const auto* expose = static_cast<const xcb_expose_event_t*>(message);
    if (nativeWindow_ == 0 || expose->window != nativeWindow_ || !isExposed()) {
        return false;
    }
    // Only what the server lost since the last frame painted there needs painting again. A shape
    // that grows exposes the area it gains, which the frame that grew it painted right after.
    QRegion lost = QRegion(toPicture(QRect(expose->x, expose->y, expose->width, expose->height))) &
                   QRect(QPoint(0, 0), pictureSize_);
    for (const Painted& frame : recent_) {
        if (!frame.region.isEmpty() && static_cast<std::int32_t>(event->full_sequence - frame.before) <= 0) {
            lost -= frame.region;
        }
    }
    exposed_ += lost;
    // More exposes of the same change follow while the count is above 0: they are painted together.
    if (expose->count == 0) {
        ++exposes_;
        lastExposeRepaint_ = std::exchange(exposed_, QRegion());
        if (!lastExposeRepaint_.isEmpty()) {
            paint(lastExposeRepaint_);
        }
    }
    return true;
}

QRect PanelWindow::toPicture(const QRect& native) const {
    const qreal ratio = scale_ / devicePixelRatio();
    if (ratio == 1) {
        return native;
    }
    return QRect(QPoint(int(std::floor(native.left() * ratio)), int(std::floor(native.top() * ratio))),
                 QPoint(int(std::ceil((native.right() + 1) * ratio)) - 1,
                        int(std::ceil((native.bottom() + 1) * ratio)) - 1));
}

void PanelWindow::mousePressEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(*event);
    }
}

void PanelWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(*event);
    }
}

void PanelWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(*event);
    }
}

bool PanelWindow::event(QEvent* event) {
    if (event->type() == QEvent::PlatformSurface) {
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
            nativeWindow_ = static_cast<std::uint32_t>(winId());
            if (!composited_) {
                useScreenColormap(static_cast<xcb_window_t>(winId()));
            }
        } else {
            nativeWindow_ = 0;
        }
    }
    if (onHover && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        onHover(event->type() == QEvent::Enter);
    }
    return QWindow::event(event);
}

}  // namespace orvanta
