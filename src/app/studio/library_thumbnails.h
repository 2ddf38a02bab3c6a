#pragma once
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"
#include "system/loop/main_thread_queue.h"
#include "system/scheduling/task_queue.h"

class QPainter;

namespace orvanta {

// One request to a thumbnail maker: the theme and legends to draw, or PNG bytes made earlier for exactly
// this theme, which are decoded instead of drawing.
struct ThumbnailJob {
    Theme theme;
    LegendSet legends;
    std::optional<QByteArray> png;
    KeyboardGeometry board = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
};

// One made picture: the decoded image and its PNG encoding.
struct ThumbnailPicture {
    QImage image;
    QByteArray png;
};

// Draws or decodes thumbnails away from the main thread. `done` is called exactly once, on the main
// thread, never inside make(); none means no picture could be made.
class ThumbnailMaking {
public:
    using Done = std::function<void(std::optional<ThumbnailPicture>)>;
    virtual ~ThumbnailMaking() = default;
    virtual void make(ThumbnailJob job, Done done) = 0;
    // For good, at quit: a job under way ends at its next check, no answer comes after, and the work is
    // over when this returns, since it lays out with the toolkit the quit then takes apart.
    virtual void stop() {}
};

// The live maker: renders or decodes on a serial queue of its own and answers through the main queue.
class QueueThumbnailMaker final : public ThumbnailMaking {
public:
    // The last argument is set when the render should give up.
    using Render = std::function<QImage(const Theme&, const LegendSet&, const KeyboardGeometry&,
                                        const std::atomic<bool>*)>;
    // The maker owns its queue: stop() ends it, which waits for its worker.
    QueueThumbnailMaker(std::unique_ptr<TaskQueue> queue, std::shared_ptr<MainThreadQueue> main,
                        Render render);
    void make(ThumbnailJob job, Done done) override;
    void stop() override;

private:
    std::unique_ptr<TaskQueue> queue_;
    std::shared_ptr<MainThreadQueue> main_;
    Render render_;
    std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
};

// The pictures of the Studio's library column: one job with the maker at a time, cells in view first,
// PNG bytes kept for every theme made and decoded images only for the cells on screen. Main thread only.
// Made with std::make_shared: a maker's answer holds the cache weakly.
class LibraryThumbnails final : public std::enable_shared_from_this<LibraryThumbnails> {
public:
    static constexpr double width = 156;
    static constexpr double height = 84;
    static constexpr double scale = 2;
    static constexpr double boardShare = 0.9;

    // Without a legends closure every job takes standardLegends().
    LibraryThumbnails(std::shared_ptr<ThumbnailMaking> maker, std::function<LegendSet()> legends = {});

    // The board every thumbnail pictures: the overlay's. Pictures of another board are dropped when it
    // changes. Without one, the laptop board in ANSI.
    void setBoard(std::function<KeyboardGeometry()> board);
    KeyboardGeometry board() const;

    // Replaces the work queue with what these themes need, then starts the next job.
    void request(const std::vector<Theme>& themes);
    // The decoded image for the theme's id, only when it was made from exactly this theme.
    std::optional<QImage> image(const Theme& theme) const;
    void shown(const std::string& id);
    void hidden(const std::string& id);
    // The window closed: the queue and decoded images go, the PNGs and a job under way stay.
    void release();
    // The program quits: nothing more is made, and the maker's work is over when this returns.
    void stop();
    // A theme was deleted: its pictures go.
    void invalidate(const std::string& id);

    bool isWaiting() const { return !waiting_.empty() || making_.has_value(); }
    std::size_t keptCount() const { return drawn_.size(); }
    std::size_t packedCount() const { return packed_.size(); }
    // Grows by one each time a decoded image is stored for a cell in view.
    int revision() const { return revision_; }
    // Told after every rise of revision().
    std::function<void()> onChange;
    const std::vector<Theme>& waiting() const { return waiting_; }
    const std::optional<std::string>& making() const { return making_; }

    // The legends every thumbnail is drawn with: those of the US layout, the system's plain Latin one,
    // made once on first use, without the layout's typing (a picture types nothing).
    static const LegendSet& standardLegends();
    // One thumbnail: the board, plate included, 0.9 of the width and centred over the Studio's wall. A
    // null picture when `stopped` is set before it is done.
    static QImage render(const Theme& theme, const LegendSet& legends, const KeyboardGeometry& board,
                         const std::atomic<bool>* stopped = nullptr);
    // The plain wall every thumbnail stands on, over `area`.
    static void paintWall(QPainter& painter, const QRectF& area);
    static std::optional<QByteArray> png(const QImage& image);
    static std::optional<QImage> image(const QByteArray& png);

private:
    struct Drawn {
        Theme theme;
        QImage image;
    };
    struct Packed {
        Theme theme;
        QByteArray png;
    };
    bool isMade(const Theme& theme) const;
    void makeNext();
    void landed(const Theme& theme, std::optional<ThumbnailPicture> picture);

    std::shared_ptr<ThumbnailMaking> maker_;
    std::function<LegendSet()> legends_;
    std::function<KeyboardGeometry()> board_;
    // The model and standard of the pictures kept.
    std::optional<std::pair<KeyboardModel, PhysicalStandard>> pictured_;
    std::map<std::string, Drawn> drawn_;
    std::map<std::string, Packed> packed_;
    std::vector<Theme> waiting_;
    std::set<std::string> inView_;
    std::optional<std::string> making_;
    int revision_ = 0;
};

}  // namespace orvanta
