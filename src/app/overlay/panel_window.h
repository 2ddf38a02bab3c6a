#pragma once
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/overlay/screen_geometry.h"
#include "render/gfx/compositor.h"

class QBackingStore;
class QPropertyAnimation;
class QTimer;
struct xcb_connection_t;

namespace orvanta {

class SharedSegment;

// A floating panel of the overlay (board, pill, notice, grip, guides, pointer effects, spotlight):
// a frameless top-level window above every other window, on every workspace, that never takes the
// keyboard focus. It shows a premultiplied picture drawn elsewhere and repaints only the damaged part.
// With a compositing manager the picture's alpha shows through; without one the window's shape
// follows the picture's alpha, so that no black box appears around it. A manager that comes or goes
// while the window is there switches it between the two.
// The system's accent colour: the guides, the interaction ring and an active grip are drawn in it.
QColor accentColour();

class PanelWindow final : public QWindow {
public:
    PanelWindow(const QString& title, bool clickThrough);
    ~PanelWindow() override;

    // Whether a compositing manager runs on the window's screen (someone owns _NET_WM_CM_Sn). While a
    // panel exists, the panels follow the owner from the server's notices; with none, the server is asked.
    static bool compositorActive();

    // Shows `picture`, drawn at `scale` pixels a point, repainting `damage` (device pixels; everything
    // when empty or after a size change). `presented` runs once the frame is handed to the X server.
    // The call never waits for the server: while it is still busy with the last two frames, this one
    // is merged into the next that it can take. The window keeps reading the picture (for exposes, its
    // shape and a merged frame) without copying it: it must live until the next present() or the
    // window's end, as a compositor's picture does.
    // With `scroll`, the picture's pixels of `scroll->from` moved before `damage` was painted: the
    // window's own move likewise where the server holds them all (with a compositing manager), and go
    // again otherwise.
    void present(const QImage& picture, qreal scale, const QRegion& damage,
                 const std::function<void()>& presented = {},
                 const std::optional<gfx::Frame::Scroll>& scroll = std::nullopt);
    // For checks of the way a moved picture takes: how many frames' moves the server made itself.
    int copiedScrolls() const { return copiedScrolls_; }

    // Moves the window so that its frame (in global screen points, origin bottom left) starts at the
    // frame's origin; the size is the picture's.
    void setFrame(const ScreenRect& frame);
    ScreenRect frame() const;

    // Clicks pass to the windows below while this is on.
    void setClickThrough(bool on);
    bool isClickThrough() const { return clickThrough_; }
    // While clicks are not passed, only those inside `region` (window points from the top left) are
    // taken and the rest pass to the windows below; nothing is the whole window. The X server sorts the
    // clicks itself, so a press that comes with the pointer's arrival lands where the pointer is.
    void setCatchRegion(std::optional<QRegion> region);
    const std::optional<QRegion>& catchRegion() const { return catchRegion_; }

    // Fades the whole window to `alpha` over `duration` seconds; a new fade replaces the running one.
    // Without a compositor a window can only be there or not: it is hidden at alpha 0 and shown
    // otherwise, at the end of the fade.
    void fade(double alpha, double duration);
    // The alpha the last fade is going to.
    double targetAlpha() const { return targetAlpha_; }

    // Puts the window on screen above the others at its target alpha (not at all while that is 0
    // without a compositor), or takes it off. An owner that orders its panel in and out fades it with
    // fadeAlpha, which never brings an ordered-out panel on screen.
    void orderFront();
    void orderOut();
    bool isOrderedIn() const { return orderedIn_; }
    // The window stays off screen for a while: the memory its frames went to the server through goes
    // (the server's mapping with it), to be made again by the next frame.
    void dropSharedMemory();
    void fadeAlpha(double alpha, double duration);

    // Mouse events of the panel, in window points from the top left.
    std::function<void(QMouseEvent&)> onMouse;
    // The pointer entered (true) or left the panel.
    std::function<void(bool)> onHover;

    // The shape mask last set from the picture's alpha (empty with a compositor).
    QRegion shape() const { return shape_; }
    // Whether the picture's alpha shows through (a compositing manager draws the window); without, only
    // the shape does. `onComposited` hears when that changes.
    bool composited() const { return composited_; }
    std::function<void(bool)> onComposited;

    // Runs `work` on a later pass of the main loop once the window's picture has been painted on
    // screen: after the next paint while it is waited for, soon when the window is off screen or was
    // painted already, and at the latest after `patienceMs` (a window manager may hold it back).
    void whenPainted(std::function<void()> work, int patienceMs = 250);

    // For checks that an expose repaints only what the server lost: how many exposes of the shown
    // window came in, and the picture's pixels the last one repainted.
    int exposes() const { return exposes_; }
    QRegion lastExposeRepaint() const { return lastExposeRepaint_; }
    // For checks that frames merge while the server is busy: how many present() handed over.
    int framesSent() const { return framesSent_; }
    // For checks of the way pixels take: whether the last frame reached the server in shared memory
    // rather than through the connection.
    bool sharedPixels() const { return sharedLast_; }
    // For checks that pixels sent through the connection leave nothing behind but what frames sent that
    // way use again: the bytes kept for the rows copied.
    std::size_t rowBytesKept() const { return rows_.capacity(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    class ServerEvents;
    // A frame handed to the server: its pixels, and the last request sent before them. An expose the
    // server made before it had that request finds those pixels already current.
    struct Painted {
        std::uint32_t before = 0;
        QRegion region;
    };

    bool handleEvent(const void* event);
    // A compositing manager came or went: the picture is shown the other way, whole.
    // `newOwner`: a compositing manager has just taken the screen, in place of none or of another.
    void compositorChanged(bool newOwner);
    bool handleExpose(const void* event);
    QRect toPicture(const QRect& native) const;
    void sendFrame(QRegion area, const std::optional<gfx::Frame::Scroll>& scroll = std::nullopt);
    // Has the server move the window's pixels as the picture's moved; false where it cannot.
    bool copyScroll(const gfx::Frame::Scroll& scroll);
    // A frame of present() is fenced, so that the next knows whether the server has taken it; the
    // repaint of an expose, which the server asked for, is not.
    void paint(const QRegion& region, bool frame = false);
    bool putPixels(const QRegion& region, bool frame);
    bool putShared(xcb_connection_t* connection, const QRegion& region);
    void putThroughConnection(xcb_connection_t* connection, const QRegion& region);
    // The picture's rows in `rect` as the window shows them, laid end to end at `to`.
    void copyRows(const QRect& rect, unsigned char* to);
    void paintThroughStore(const QRegion& region);
    void updateShape(const QRegion& damage);
    void applyCatchRegion();
    bool serverBehind();
    void askWhenServerCaughtUp();
    void askForWaiters();
    void serverCaughtUp();
    void surfaceCreated();
    void surfaceGone();
    void runPaintWaiters();

    // Pixels go to the window in image requests of our own. Qt's backing store, which waits for the server
    // before every frame, is only there for what those cannot do: a window whose pixels are not laid
    // out as the picture's (another pixel size, another scale), or no X server at all.
    std::unique_ptr<QBackingStore> store_;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    // The reply to the window's geometry, asked for when it was made and read at the first paint.
    std::optional<unsigned> geometryRequest_;
    // Rows of a rectangle laid end to end, as a request carries them.
    std::vector<unsigned char> rows_;
    // Frames go to a server on this machine in memory it maps too, each frame's rectangles packed one
    // after another, in one segment and the next frame in the other: a frame is sent only once the
    // server has taken the one before the last, so the segment written is one it has done reading.
    // Exposes, which come rarely, and a server that cannot map our memory take the connection.
    enum class Sharing { unknown, asking, offered, refused };
    Sharing sharing_ = Sharing::unknown;
    // The question whether the server can map our memory, until its answer is in.
    std::optional<unsigned> sharingQuestion_;
    std::array<std::unique_ptr<SharedSegment>, 2> segments_;
    std::size_t nextSegment_ = 0;
    bool sharedLast_ = false;
    // A request with a reply sent after each of the last two frames' pixels, older first: until its
    // reply is in, the server is still busy with that frame. One frame may be on its way while the
    // next is made; later ones merge until one of them is answered.
    std::array<std::optional<unsigned>, 2> fences_;
    // A message to the window itself is on its way: it comes back once the server has done everything
    // sent before it.
    bool catchingUp_ = false;
    // Work waits for pixels sent after the message on its way: another follows it.
    bool askAgain_ = false;
    std::uint32_t catchUpType_ = 0;
    // Damage the server was too busy to take, and who waits for it to be handed over.
    QRegion deferred_;
    int copiedScrolls_ = 0;
    std::vector<std::function<void()>> deferredPresented_;
    const QImage* picture_ = nullptr;
    qreal scale_ = 1;
    QSize pictureSize_;
    QRegion shape_;
    bool clickThrough_ = false;
    std::optional<QRegion> catchRegion_;
    bool composited_ = false;
    // The window was made with an alpha channel, which shows through only while a manager composites.
    bool alphaVisual_ = false;
    double targetAlpha_ = 1;
    bool orderedIn_ = false;
    std::unique_ptr<QPropertyAnimation> fade_;
    std::unique_ptr<QTimer> visibility_;
    bool painted_ = false;
    std::vector<std::function<void()>> paintWaiters_;
    std::unique_ptr<QTimer> paintPatience_;
    std::uint32_t nativeWindow_ = 0;
    std::unique_ptr<ServerEvents> serverEvents_;
    // The last few frames, newest last: the exposes a shape change makes come in after it was painted.
    std::array<Painted, 4> recent_;
    std::size_t next_ = 0;
    QRegion exposed_;
    int exposes_ = 0;
    QRegion lastExposeRepaint_;
    int framesSent_ = 0;
};

}  // namespace orvanta
