#include "app/overlay/panel_window.h"

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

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
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/overlay/opaque_region.h"
#include "app/overlay/panel_stacking.h"
#include "app/overlay/screen_colormap.h"
#include "app/overlay/screen_space.h"
#include "app/overlay/shared_segment.h"
#include "app/shell/toolkit_connection.h"
#include "render/gfx/blend.h"
#include "system/trace/key_stages.h"

namespace orvanta {

namespace {

xcb_connection_t* xcbConnection() {
    return toolkitConnection();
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
// at full strength instead, as the picture has it before premultiplying.
void copyPixels(const QImage& picture, const QRect& area, QImage& store, bool straight) {
    const QRect rect = area & picture.rect() & store.rect();
    if (rect.isEmpty()) {
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
    for (int row = 0; row < rect.height(); ++row) {
        auto* to = reinterpret_cast<std::uint32_t*>(store.scanLine(rect.top() + row)) + rect.left();
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(picture.constScanLine(rect.top() + row)) + rect.left();
        if (straight) {
            gfx::straightenRow(from, to, rect.width());
        } else {
            std::memcpy(to, from, rowBytes);
        }
    }
}

// Where a frame's move is not made by the server, both its places go with the frame.
QRegion movedArea(const gfx::Frame::Scroll& scroll, const QSize& picture) {
    return (QRegion(scroll.from) + QRegion(scroll.from.translated(scroll.by))) &
           QRegion(QRect(QPoint(0, 0), picture));
}

// Whether the server lays out a pixel of `depth` as the pictures do: 32 bits, in this machine's byte order.
bool takesPicturePixels(xcb_connection_t* connection, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t order = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                   ? std::uint8_t(XCB_IMAGE_ORDER_LSB_FIRST)
                                   : std::uint8_t(XCB_IMAGE_ORDER_MSB_FIRST);
    if (depth == 0 || setup->image_byte_order != order) {
        return false;
    }
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth) {
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad <= 32;
        }
    }
    return false;
}

// The type of the message a panel sends itself to learn that the server has done what came before.
// Asked for with the first window and read when first needed, so that no one waits for it.
constexpr std::string_view catchUpName = "_ORVANTA_PANEL_CAUGHT_UP";

xcb_intern_atom_cookie_t catchUpRequest(xcb_connection_t* connection) {
    static const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(catchUpName.size()), catchUpName.data());
    return cookie;
}

// How many panels have their filter in place, each seeing the compositing manager's notices. With none,
// nobody follows the owner, and compositorActive() asks the server instead.
int& listeningPanels() {
    static int count = 0;
    return count;
}

xcb_atom_t catchUpAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = [connection] {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, catchUpRequest(connection), nullptr);
        const xcb_atom_t value = reply == nullptr ? xcb_atom_t(XCB_ATOM_NONE) : reply->atom;
        std::free(reply);
        return value;
    }();
    return atom;
}

}  // namespace

// Sees the window's exposes as the server sent them, with the request each came after, before Qt
// merges them into one repaint of everything they touch; and the messages the window sends itself.
class PanelWindow::ServerEvents final : public QAbstractNativeEventFilter {
public:
    explicit ServerEvents(PanelWindow& window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        return type == "xcb_generic_event_t" && window_.handleEvent(message);
    }

private:
    PanelWindow& window_;
};

PanelWindow::PanelWindow(const QString& title, bool clickThrough) : clickThrough_(clickThrough) {
    setFlags(panelFlags(clickThrough));
    setTitle(title);
    composited_ = compositorActive();
    alphaVisual_ = composited_;
    // A way around shared memory, for a server that takes the segments but shows them wrong, and for
    // checking the other way.
    if (qEnvironmentVariableIntValue("ORVANTA_NO_SHARED_MEMORY") != 0) {
        sharing_ = Sharing::refused;
    }
    if (composited_) {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
    if (xcb_connection_t* connection = xcbConnection()) {
        catchUpRequest(connection);
        serverEvents_ = std::make_unique<ServerEvents>(*this);
        QCoreApplication::instance()->installNativeEventFilter(serverEvents_.get());
        ++listeningPanels();
    } else {
        store_ = std::make_unique<QBackingStore>(this);
    }
    PanelStacking::enrol(*this);
}

PanelWindow::~PanelWindow() {
    PanelStacking::leave(*this);
    if (serverEvents_) {
        QCoreApplication::instance()->removeNativeEventFilter(serverEvents_.get());
        --listeningPanels();
    }
    surfaceGone();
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

namespace {

// The compositing manager's selection on the program's screen, and whether someone owns it: asked once
// and then followed through the server's notices of a new or lost owner, which every panel sees.
struct CompositorSelection {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t atom = XCB_ATOM_NONE;
    // The notices' event code, 0 without the extension that sends them.
    std::uint8_t notice = 0;
    bool owned = false;
};

CompositorSelection& compositorSelection() {
    static CompositorSelection selection;
    return selection;
}

// The selection-owner notice as the server sends it (XFixes SelectionNotify).
struct SelectionNotice {
    std::uint8_t responseType;
    std::uint8_t subtype;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t owner;
    std::uint32_t selection;
};

void watchCompositor(xcb_connection_t* connection) {
    CompositorSelection& watched = compositorSelection();
    watched = {};
    watched.connection = connection;
    int number = 0;
    if (const char* display = std::getenv("DISPLAY"); display != nullptr) {
        const std::string name(display);
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind(':')) {
            number = std::atoi(name.c_str() + dot + 1);
        }
    }
    const std::string atomName = "_NET_WM_CM_S" + std::to_string(number);
    const auto atomRequest =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(atomName.size()), atomName.c_str());
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    const auto versionRequest = fixes != nullptr && fixes->present != 0
                                    ? std::optional(xcb_xfixes_query_version(connection, 5, 0))
                                    : std::nullopt;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomRequest, nullptr);
    watched.atom = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (versionRequest) {
        std::free(xcb_xfixes_query_version_reply(connection, *versionRequest, nullptr));
    }
    if (watched.atom == XCB_ATOM_NONE) {
        return;
    }
    if (versionRequest) {
        xcb_window_t root = XCB_WINDOW_NONE;
        int screen = 0;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
             xcb_screen_next(&it), ++screen) {
            if (screen == number || root == XCB_WINDOW_NONE) {
                root = it.data->root;
            }
        }
        // Asked for before the owner is read, so that no change falls between the two.
        xcb_xfixes_select_selection_input(connection, root, watched.atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        watched.notice = std::uint8_t(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, watched.atom), nullptr);
    watched.owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
}

}  // namespace

bool PanelWindow::compositorActive() {
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr) {
        return false;
    }
    CompositorSelection& watched = compositorSelection();
    if (watched.connection != connection) {
        watchCompositor(connection);
    } else if (watched.notice == 0 || listeningPanels() == 0) {
        // Without notices, or without a panel to hear them, the owner is asked each time.
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, watched.atom), nullptr);
        watched.owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    return watched.owned;
}

void PanelWindow::present(const QImage& picture, qreal scale, const QRegion& damage,
                          const std::function<void()>& presented,
                          const std::optional<gfx::Frame::Scroll>& scroll) {
    const bool resized = picture.size() != pictureSize_ || scale != scale_;
    picture_ = &picture;
    pictureSize_ = picture.size();
    scale_ = scale > 0 ? scale : 1;
    const QSize points(int(picture.width() / scale_ + 0.5), int(picture.height() / scale_ + 0.5));
    if (size() != points) {
        resize(points);
    }
    QRegion area = (resized || damage.isEmpty()) ? QRegion(picture.rect()) : damage;
    const bool scrolls = scroll && !resized && !damage.isEmpty();
    const auto moved = [&] { return movedArea(*scroll, picture.size()); };
    if (!isExposed()) {
        if (scrolls) {
            area += moved();
        }
        // The expose that brings the window back paints all of it.
        deferred_ = QRegion();
        if (!composited_) {
            updateShape(area);
        }
    } else if (!deferred_.isEmpty() || serverBehind()) {
        // A server that has taken neither of the last two frames yet gets this one merged into the next
        // it can take, rather than a queue of frames it would show late one after another.
        deferred_ += area;
        if (scrolls) {
            deferred_ += moved();
        }
        if (presented) {
            deferredPresented_.push_back(presented);
        }
        askWhenServerCaughtUp();
        return;
    } else {
        sendFrame(area, scrolls ? scroll : std::nullopt);
    }
    if (presented) {
        presented();
    }
}

bool PanelWindow::copyScroll(const gfx::Frame::Scroll& scroll) {
    // Only a window the manager draws holds all its pixels on the server: without one, those outside
    // its shape or under another window are not there to copy.
    xcb_connection_t* connection = xcbConnection();
    if (!composited_ || connection == nullptr || gc_ == 0 || depth_ == 0 || scale_ != devicePixelRatio() ||
        picture_->format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRect from = scroll.from & QRect(QPoint(0, 0), pictureSize_);
    if (from.isEmpty()) {
        return true;
    }
    xcb_copy_area(connection, nativeWindow_, nativeWindow_, gc_, int16_t(from.left()), int16_t(from.top()),
                  int16_t(from.left() + scroll.by.x()), int16_t(from.top() + scroll.by.y()),
                  uint16_t(from.width()), uint16_t(from.height()));
    // What earlier frames painted has moved: an expose still on its way is painted whole.
    for (Painted& frame : recent_) {
        frame.region = QRegion();
    }
    ++copiedScrolls_;
    return true;
}

void PanelWindow::sendFrame(QRegion area, const std::optional<gfx::Frame::Scroll>& scroll) {
    if (scroll && !copyScroll(*scroll)) {
        area += movedArea(*scroll, pictureSize_);
    }
    if (!composited_) {
        updateShape(area);
        // Nothing outside the shape shows: the soft edge of a shadow around it is not sent at all.
        area &= shape_.boundingRect();
    }
    if (xcb_connection_t* connection = xcbConnection()) {
        // A request of nothing marks where the frame's pixels begin among the requests.
        recent_[next_] = {xcb_no_operation(connection).sequence, area};
        next_ = (next_ + 1) % recent_.size();
    }
    ++framesSent_;
    paint(area, true);
}

void PanelWindow::updateShape(const QRegion& damage) {
    // The usual frame: caps inside the board, all of whose pixels are in the shape already.
    if (!shape_.isEmpty() && (damage - shape_).isEmpty() && allShaped(*picture_, damage)) {
        return;
    }
    QRegion opaque;
    for (const QRect& rect : damage) {
        opaque += opaqueRegion(*picture_, rect);
    }
    // Most frames (a cap changing its colour) leave the shape as it was. Regions compare rectangle for
    // rectangle, and the same pixels made another way differ in those: what differs is what counts.
    if (!shape_.isEmpty() && (opaque ^ (shape_ & damage)).isEmpty()) {
        return;
    }
    shape_ = (shape_ - damage) + opaque;
    // The mask is in window points; a picture drawn at a higher scale is mapped down.
    QRegion points;
    for (const QRect& rect : shape_) {
        points += toPoints(rect, scale_);
    }
    // An empty mask would mean no shape at all, the whole window; a pixel outside the window leaves
    // nothing of it to see.
    setMask(points.isEmpty() ? QRegion(-1, -1, 1, 1) : points);
}

void PanelWindow::paint(const QRegion& region, bool frame) {
    if (picture_ == nullptr || picture_->isNull()) {
        return;
    }
    if (!putPixels(region, frame)) {
        paintThroughStore(region);
    }
    painted_ = true;
    if (!paintWaiters_.empty()) {
        // Whatever waited for the picture runs once the server has it and the loop is back, not
        // inside this paint.
        askForWaiters();
    }
}

bool PanelWindow::putPixels(const QRegion& region, bool frame) {
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr || gc_ == 0 || scale_ != devicePixelRatio() ||
        picture_->format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    if (geometryRequest_) {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            connection, xcb_get_geometry_cookie_t{*std::exchange(geometryRequest_, {})}, nullptr);
        depth_ = geometry != nullptr && takesPicturePixels(connection, geometry->depth) ? geometry->depth : 0;
        std::free(geometry);
    }
    if (depth_ == 0) {
        return false;
    }
    // Only a frame is fenced, so only a frame learns when the server is done reading its segment.
    const bool shared = frame && putShared(connection, region);
    if (!shared) {
        putThroughConnection(connection, region);
    }
    // The rows copied for the connection are kept for the next frame only while frames go that way: an
    // expose's, or those of the first frames before the server took the shared memory, as large as
    // the picture, would be held for nothing.
    if (!frame || sharing_ == Sharing::offered) {
        rows_ = std::vector<unsigned char>();
    }
    if (frame) {
        sharedLast_ = shared;
        // The reply to a request after the pixels tells that the server has taken them; nobody waits
        // for it.
        if (fences_.back()) {
            xcb_discard_reply(connection, *fences_.front());
            fences_ = {fences_.back(), std::nullopt};
        }
        (fences_.front() ? fences_.back() : fences_.front()) = xcb_get_input_focus(connection).sequence;
    }
    xcb_flush(connection);
    if (frame)
        KeyStages::mark(KeyStage::uploaded);
    return true;
}

bool PanelWindow::putShared(xcb_connection_t* connection, const QRegion& region) {
    if (sharing_ == Sharing::asking) {
        if (const auto offered = SharedSegment::offered(connection, *sharingQuestion_)) {
            sharingQuestion_.reset();
            sharing_ = *offered ? Sharing::offered : Sharing::refused;
        }
    }
    if (sharing_ != Sharing::offered) {
        return false;
    }
    const QImage& picture = *picture_;
    std::size_t bytes = 0;
    for (const QRect& area : region) {
        const QRect rect = area & picture.rect();
        if (!rect.isEmpty()) {
            bytes += std::size_t(rect.width()) * std::size_t(rect.height()) * sizeof(QRgb);
        }
    }
    // Both segments are made together, so that both are mapped by the time frames come one after
    // another. One the server may still be reading is only let go of, never written: it keeps its
    // mapping until it has read it.
    for (auto& segment : segments_) {
        if (!segment || segment->size() < bytes) {
            // Room for the whole picture and then some, so that a panel growing a little at a time (a
            // caption) does not need a new segment for every frame; only what frames fill is touched.
            const std::size_t room = std::max(bytes, std::size_t(picture.sizeInBytes()) * 3 / 2);
            segment.reset();
            segment = SharedSegment::make(connection, room);
            if (!segment) {
                sharing_ = Sharing::refused;
                segments_ = {};
                return false;
            }
        }
    }
    SharedSegment& segment = *segments_[nextSegment_];
    switch (segment.state()) {
        case SharedSegment::State::offering:
            // Until the server has mapped it, frames take the connection.
            return false;
        case SharedSegment::State::refused:
            sharing_ = Sharing::refused;
            segments_ = {};
            return false;
        case SharedSegment::State::mapped:
            break;
    }
    nextSegment_ = (nextSegment_ + 1) % segments_.size();
    std::size_t offset = 0;
    for (const QRect& area : region) {
        const QRect rect = area & picture.rect();
        if (rect.isEmpty()) {
            continue;
        }
        copyRows(rect, segment.data() + offset);
        const auto width = uint16_t(rect.width()), height = uint16_t(rect.height());
        xcb_shm_put_image(connection, nativeWindow_, gc_, width, height, 0, 0, width, height,
                          int16_t(rect.left()), int16_t(rect.top()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          segment.id(), uint32_t(offset));
        offset += std::size_t(rect.width()) * std::size_t(rect.height()) * sizeof(QRgb);
    }
    return true;
}

void PanelWindow::copyRows(const QRect& rect, unsigned char* to) {
    const QImage& picture = *picture_;
    const auto rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
    if (composited_) {
        for (int row = 0; row < rect.height(); ++row) {
            std::memcpy(to + rowBytes * std::size_t(row),
                        picture.constScanLine(rect.top() + row) + std::size_t(rect.left()) * sizeof(QRgb),
                        rowBytes);
        }
        return;
    }
    // A window without alpha would show a translucent pixel darkened by its own alpha: it gets its
    // colour at full strength instead.
    auto* into = reinterpret_cast<std::uint32_t*>(to);
    for (int row = 0; row < rect.height(); ++row) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(picture.constScanLine(rect.top() + row)) + rect.left();
        gfx::straightenRow(from, into + std::size_t(rect.width()) * std::size_t(row), rect.width());
    }
}

void PanelWindow::putThroughConnection(xcb_connection_t* connection, const QRegion& region) {
    const QImage& picture = *picture_;
    // A request's header takes 24 bytes; the rest of the server's longest request carries rows.
    constexpr std::size_t header = 24;
    const std::size_t room = requestRoom(connection, header);
    for (const QRect& area : region) {
        const QRect rect = area & picture.rect();
        if (rect.isEmpty()) {
            continue;
        }
        const auto rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
        // None when the connection broke: nothing goes to a server that is gone.
        if (room < rowBytes) {
            return;
        }
        const int rowsPerRequest = int(room / rowBytes);
        for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, rect.bottom() + 1 - top);
            const auto bytes = rowBytes * static_cast<std::size_t>(rows);
            const uchar* data = nullptr;
            if (composited_ && rect.left() == 0 && rect.width() == picture.width() &&
                std::size_t(picture.bytesPerLine()) == rowBytes) {
                // Whole rows of the picture lie end to end already.
                data = picture.constScanLine(top);
            } else {
                rows_.resize(std::max(rows_.size(), bytes));
                copyRows(QRect(rect.left(), top, rect.width(), rows), rows_.data());
                data = rows_.data();
            }
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, nativeWindow_, gc_, uint16_t(rect.width()),
                          uint16_t(rows), int16_t(rect.left()), int16_t(top), 0, depth_, uint32_t(bytes),
                          data);
        }
    }
}

void PanelWindow::paintThroughStore(const QRegion& region) {
    const qreal ratio = scale_;
    if (!store_) {
        store_ = std::make_unique<QBackingStore>(this);
    }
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
}

bool PanelWindow::serverBehind() {
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr) {
        return false;
    }
    // The server answers in order: once the older fence is unanswered, so is the newer.
    while (fences_.front()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, *fences_.front(), &reply, &error) == 0) {
            break;
        }
        std::free(reply);
        std::free(error);
        fences_ = {fences_.back(), std::nullopt};
    }
    return fences_.back().has_value();
}

void PanelWindow::askWhenServerCaughtUp() {
    if (catchingUp_) {
        return;
    }
    catchingUp_ = true;
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr || nativeWindow_ == 0) {
        // Nothing went to a server: there is nothing to wait for.
        QTimer::singleShot(0, this, [this] { serverCaughtUp(); });
        return;
    }
    catchUpType_ = catchUpAtom(connection);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = nativeWindow_;
    message.type = catchUpType_;
    // With no event mask the server hands the message to the window's creator: this program.
    xcb_send_event(connection, 0, nativeWindow_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void PanelWindow::askForWaiters() {
    if (catchingUp_) {
        // The message on its way may have left before the pixels.
        askAgain_ = true;
        return;
    }
    askWhenServerCaughtUp();
}

void PanelWindow::serverCaughtUp() {
    catchingUp_ = false;
    // The server has answered everything sent before the message; frames sent after it may still be
    // on their way.
    if (serverBehind() && !deferred_.isEmpty()) {
        askWhenServerCaughtUp();
        return;
    }
    if (!deferred_.isEmpty() && isExposed()) {
        sendFrame(std::exchange(deferred_, QRegion()));
    }
    deferred_ = QRegion();
    for (auto& presented : std::exchange(deferredPresented_, {})) {
        presented();
    }
    if (!paintWaiters_.empty() && !catchingUp_) {
        if (std::exchange(askAgain_, false)) {
            askWhenServerCaughtUp();
        } else {
            QTimer::singleShot(0, this, [this] { runPaintWaiters(); });
        }
    }
}

void PanelWindow::whenPainted(std::function<void()> work, int patienceMs) {
    paintWaiters_.push_back(std::move(work));
    if (!isVisible()) {
        QTimer::singleShot(0, this, [this] { runPaintWaiters(); });
        return;
    }
    if (painted_) {
        // The last frame may still be on its way to the server.
        askForWaiters();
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

void PanelWindow::setClickThrough(bool on) {
    if (on == clickThrough_) {
        return;
    }
    clickThrough_ = on;
    setFlag(Qt::WindowTransparentForInput, on);
    // The toolkit gives a window that takes clicks again an input shape of its whole size.
    if (!on) {
        applyCatchRegion();
    }
}

void PanelWindow::setCatchRegion(std::optional<QRegion> region) {
    if (region == catchRegion_) {
        return;
    }
    catchRegion_ = std::move(region);
    applyCatchRegion();
}

void PanelWindow::applyCatchRegion() {
    // A window that passes every click keeps the empty input shape the toolkit gave it.
    xcb_connection_t* connection = xcbConnection();
    if (clickThrough_ || connection == nullptr || handle() == nullptr) {
        return;
    }
    xcb_xfixes_region_t region = XCB_NONE;
    if (catchRegion_) {
        const qreal ratio = devicePixelRatio();
        std::vector<xcb_rectangle_t> rectangles;
        for (const QRect& rect : *catchRegion_) {
            const QRect pixels =
                QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
            rectangles.push_back({static_cast<int16_t>(pixels.x()), static_cast<int16_t>(pixels.y()),
                                  static_cast<uint16_t>(pixels.width()),
                                  static_cast<uint16_t>(pixels.height())});
        }
        region = xcb_generate_id(connection);
        xcb_xfixes_create_region(connection, region, static_cast<uint32_t>(rectangles.size()),
                                 rectangles.data());
    }
    xcb_xfixes_set_window_shape_region(connection, static_cast<xcb_window_t>(winId()), XCB_SHAPE_SK_INPUT, 0,
                                       0, region);
    if (region != XCB_NONE) {
        xcb_xfixes_destroy_region(connection, region);
    }
    xcb_flush(connection);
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

void PanelWindow::dropSharedMemory() {
    // A segment the server is still reading keeps its own mapping until it has: the detach comes after
    // the frames that use it.
    segments_ = {};
    nextSegment_ = 0;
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
    deferred_ = QRegion();
    if (isExposed()) {
        // Without a compositor only the shape shows.
        paint(composited_ ? QRegion(QRect(QPoint(0, 0), pictureSize_)) : QRegion(shape_.boundingRect()));
    }
}

bool PanelWindow::handleEvent(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (CompositorSelection& watched = compositorSelection();
        watched.notice != 0 && (event->response_type & 0x7f) == watched.notice) {
        const auto* notice = static_cast<const SelectionNotice*>(message);
        if (notice->selection == watched.atom) {
            watched.owned = notice->owner != XCB_WINDOW_NONE;
            compositorChanged(watched.owned);
        }
        // Every panel and the toolkit see the notice too.
        return false;
    }
    switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
            return handleExpose(message);
        case XCB_CLIENT_MESSAGE: {
            const auto* sent = static_cast<const xcb_client_message_event_t*>(message);
            if (nativeWindow_ == 0 || sent->window != nativeWindow_ || catchUpType_ == 0 ||
                sent->type != catchUpType_) {
                return false;
            }
            serverCaughtUp();
            return true;
        }
        default:
            return false;
    }
}

void PanelWindow::compositorChanged(bool newOwner) {
    // Whoever draws the window's picture hears of a change, however this comes to an end.
    struct Tell {
        PanelWindow& window;
        const bool before;
        ~Tell() {
            if (window.composited_ != before && window.onComposited) {
                window.onComposited(window.composited_);
            }
        }
    } tell{*this, composited_};
    // The window is made again, with an alpha channel, whenever a compositing manager takes the screen:
    // some managers (a window manager's own) never paint a window they find already there, with or
    // without one, and with one the picture's soft edges show through.
    bool remade = false;
    if ((!alphaVisual_ || newOwner) && compositorSelection().owned) {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        alphaVisual_ = true;
        if (handle() == nullptr) {
            // Not made yet, or taken down by an earlier manager while hidden: it is made with one, and
            // without the shape a screen without a manager gave it meanwhile, which would clip what it
            // shows next to what it showed then.
            setFormat(format);
            composited_ = true;
            shape_ = QRegion();
            setMask(QRegion());
            return;
        }
        const bool shown = isVisible();
        // The frame last asked for: once the window is gone the toolkit falls back to the last one the
        // server confirmed, and a move or resize still on its way (the pill widening as the manager
        // arrives, a new work area) would leave the new window at the old frame.
        const QRect frame = geometry();
        destroy();
        setGeometry(frame);
        setFormat(format);
        composited_ = true;
        remade = true;
        shape_ = QRegion();
        setMask(QRegion());
        fade_.reset();
        visibility_.reset();
        if (shown) {
            setOpacity(targetAlpha_);
            show();
        }
    }
    const bool composited = alphaVisual_ && compositorSelection().owned;
    if (composited == composited_ && !remade) {
        return;
    }
    composited_ = composited;
    fade_.reset();
    visibility_.reset();
    if (composited_) {
        // The picture's alpha shows through again, with no shape around it.
        shape_ = QRegion();
        setMask(QRegion());
        if (isVisible()) {
            setOpacity(targetAlpha_);
        }
    } else if (isVisible() && targetAlpha_ <= 0) {
        // A window faded out but kept on screen for the manager would stand there whole.
        hide();
    }
    if (picture_ == nullptr || picture_->isNull()) {
        return;
    }
    const QRegion whole(picture_->rect());
    if (!isExposed()) {
        if (!composited_) {
            updateShape(whole);
        }
        return;
    }
    // Without a manager the pixels go in their own colour and the shape follows their alpha; with one,
    // premultiplied as they are.
    deferred_ += whole;
    if (serverBehind()) {
        askWhenServerCaughtUp();
        return;
    }
    sendFrame(std::exchange(deferred_, QRegion()));
}

bool PanelWindow::handleExpose(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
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

void PanelWindow::surfaceCreated() {
    nativeWindow_ = static_cast<std::uint32_t>(winId());
    xcb_connection_t* connection = xcbConnection();
    if (connection == nullptr) {
        return;
    }
    applyCatchRegion();
    if (!composited_) {
        // So that tools reading the screen window by window take its shape (see ScreenColormap).
        ScreenColormap::use(nativeWindow_);
    }
    gc_ = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, gc_, nativeWindow_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    geometryRequest_ = xcb_get_geometry(connection, nativeWindow_).sequence;
    if (sharing_ == Sharing::unknown) {
        sharingQuestion_ = SharedSegment::askOffered(connection);
        sharing_ = sharingQuestion_ ? Sharing::asking : Sharing::refused;
    }
}

void PanelWindow::surfaceGone() {
    if (xcb_connection_t* connection = xcbConnection()) {
        if (gc_ != 0) {
            xcb_free_gc(connection, gc_);
        }
        for (auto& request : {fences_.front(), fences_.back(), std::exchange(geometryRequest_, {}),
                              std::exchange(sharingQuestion_, {})}) {
            if (request) {
                xcb_discard_reply(connection, *request);
            }
        }
    } else {
        for (auto& segment : segments_) {
            if (segment) {
                segment->forgetServer();
            }
        }
    }
    // A window made again starts with fences of its own: the segments go with the old ones.
    segments_ = {};
    sharingQuestion_.reset();
    if (sharing_ == Sharing::asking) {
        sharing_ = Sharing::unknown;
    }
    nextSegment_ = 0;
    fences_ = {};
    gc_ = 0;
    nativeWindow_ = 0;
    deferred_ = QRegion();
    // No message comes back to a window that is gone.
    askAgain_ = false;
    if (std::exchange(catchingUp_, false) && !paintWaiters_.empty()) {
        QTimer::singleShot(0, this, [this] { runPaintWaiters(); });
    }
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
            surfaceCreated();
        } else {
            surfaceGone();
        }
    }
    if (onHover && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        onHover(event->type() == QEvent::Enter);
    }
    return QWindow::event(event);
}

}  // namespace orvanta
