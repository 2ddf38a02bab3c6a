#include "app/studio/library_thumbnails.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_provider.h"
#include "input/xkb/xkb_layout.h"
#include "render/board/backdrops.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/scene.h"
#include "render/render_thread.h"

namespace orvanta {

QueueThumbnailMaker::QueueThumbnailMaker(std::unique_ptr<TaskQueue> queue,
                                         std::shared_ptr<MainThreadQueue> main, Render render)
    : queue_(std::move(queue)), main_(std::move(main)), render_(std::move(render)) {}

void QueueThumbnailMaker::make(ThumbnailJob job, Done done) {
    if (stopped_->load() || !queue_)
        return;
    queue_->async([job = std::move(job), done = std::move(done), main = main_, render = render_,
                   stopped = stopped_]() mutable {
        std::optional<ThumbnailPicture> picture;
        if (job.png) {
            if (auto decoded = LibraryThumbnails::image(*job.png))
                picture = ThumbnailPicture{*decoded, *job.png};
        }
        if (!picture && !stopped->load()) {
            QImage drawn = render(job.theme, job.legends, job.board, stopped.get());
            if (stopped->load())
                return;
            if (auto encoded = LibraryThumbnails::png(drawn))
                picture = ThumbnailPicture{std::move(drawn), *encoded};
        }
        if (stopped->load())
            return;
        main->post(
            [done = std::move(done), picture = std::move(picture)]() mutable { done(std::move(picture)); });
    });
}

void QueueThumbnailMaker::stop() {
    stopped_->store(true);
    // Its end waits for the job under way, which gives up at its next check.
    queue_.reset();
}

LibraryThumbnails::LibraryThumbnails(std::shared_ptr<ThumbnailMaking> maker,
                                     std::function<LegendSet()> legends)
    : maker_(std::move(maker)), legends_(std::move(legends)) {
    if (!legends_)
        legends_ = [] { return standardLegends(); };
}

void LibraryThumbnails::setBoard(std::function<KeyboardGeometry()> board) {
    board_ = std::move(board);
}

KeyboardGeometry LibraryThumbnails::board() const {
    return board_ ? board_() : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
}

bool LibraryThumbnails::isMade(const Theme& theme) const {
    const auto found = packed_.find(theme.id);
    return found != packed_.end() && found->second.theme == theme;
}

void LibraryThumbnails::request(const std::vector<Theme>& themes) {
    KeyboardGeometry geometry = board();
    const std::pair<KeyboardModel, PhysicalStandard> pictured{geometry.model, geometry.standard};
    if (pictured_ != pictured) {
        drawn_.clear();
        packed_.clear();
        pictured_ = pictured;
    }
    std::vector<Theme> list;
    for (const Theme& theme : themes) {
        // The job under way answers for its id, even when the theme changed since it started.
        if (making_ == theme.id)
            continue;
        if (isMade(theme)) {
            if (!inView_.contains(theme.id))
                continue;
            const auto drawn = drawn_.find(theme.id);
            if (drawn != drawn_.end() && drawn->second.theme == theme)
                continue;
        }
        const auto same =
            std::find_if(list.begin(), list.end(), [&](const Theme& t) { return t.id == theme.id; });
        if (same != list.end())
            *same = theme;
        else
            list.push_back(theme);
    }
    waiting_ = std::move(list);
    makeNext();
}

std::optional<QImage> LibraryThumbnails::image(const Theme& theme) const {
    const auto found = drawn_.find(theme.id);
    if (found == drawn_.end() || !(found->second.theme == theme))
        return std::nullopt;
    return found->second.image;
}

void LibraryThumbnails::shown(const std::string& id) {
    inView_.insert(id);
    if (drawn_.contains(id))
        return;
    const auto packed = packed_.find(id);
    if (packed == packed_.end())
        return;
    if (making_ == id ||
        std::any_of(waiting_.begin(), waiting_.end(), [&](const Theme& t) { return t.id == id; }))
        return;
    waiting_.insert(waiting_.begin(), packed->second.theme);
    makeNext();
}

void LibraryThumbnails::hidden(const std::string& id) {
    inView_.erase(id);
    drawn_.erase(id);
}

void LibraryThumbnails::release() {
    waiting_.clear();
    drawn_.clear();
    inView_.clear();
}

void LibraryThumbnails::stop() {
    release();
    maker_->stop();
}

void LibraryThumbnails::invalidate(const std::string& id) {
    drawn_.erase(id);
    packed_.erase(id);
}

void LibraryThumbnails::makeNext() {
    if (making_ || waiting_.empty())
        return;
    auto chosen = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Theme& t) { return inView_.contains(t.id); });
    if (chosen == waiting_.end())
        chosen = waiting_.begin();
    Theme theme = *chosen;
    waiting_.erase(chosen);
    std::optional<QByteArray> reuse;
    if (isMade(theme))
        reuse = packed_.at(theme.id).png;
    making_ = theme.id;
    ThumbnailJob job{theme, legends_(), std::move(reuse), board()};
    std::weak_ptr<LibraryThumbnails> weak = weak_from_this();
    maker_->make(std::move(job), [weak, theme](std::optional<ThumbnailPicture> picture) {
        if (auto self = weak.lock())
            self->landed(theme, std::move(picture));
    });
}

void LibraryThumbnails::landed(const Theme& theme, std::optional<ThumbnailPicture> picture) {
    making_.reset();
    if (picture) {
        // Copied here, to its size, into the main thread's heap: the worker's bytes (a buffer grown as
        // the encoder wrote) would stay for the program's life in the arena its thread used, and a
        // worker's arena holding a few such blocks here and there keeps pages around them that the trim
        // cannot give back once the worker has gone.
        packed_[theme.id] = Packed{theme, QByteArray(picture->png.constData(), picture->png.size())};
        if (inView_.contains(theme.id)) {
            drawn_[theme.id] = Drawn{theme, picture->image};
            ++revision_;
            if (onChange)
                onChange();
        }
    }
    makeNext();
}

const LegendSet& LibraryThumbnails::standardLegends() {
    static const LegendSet legends = [] {
        const auto layout = XkbLayout::fromID("xkb:us");
        LegendSet set = layout ? LegendProvider::legends(layout) : LegendSet{};
        // A picture types nothing. Kept, the typing would keep the compiled keymap for the program's
        // life: thousands of small blocks made while the Studio opens, among the window's own, which
        // would hold the heap's pages when the window has gone.
        set.typing = nullptr;
        return set;
    }();
    return legends;
}

std::optional<QByteArray> LibraryThumbnails::png(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

std::optional<QImage> LibraryThumbnails::image(const QByteArray& png) {
    QImage decoded;
    if (!decoded.loadFromData(png, "PNG") || decoded.isNull())
        return std::nullopt;
    return decoded;
}

void LibraryThumbnails::paintWall(QPainter& painter, const QRectF& area) {
    // A quiet desktop-like gradient.
    QLinearGradient wall(area.topLeft(), area.bottomLeft());
    wall.setColorAt(0, QColor(0x8A, 0x96, 0xA8));
    wall.setColorAt(1, QColor(0x5E, 0x68, 0x78));
    painter.fillRect(area, wall);
}

QImage LibraryThumbnails::render(const Theme& theme, const LegendSet& legends,
                                 const KeyboardGeometry& geometry, const std::atomic<bool>* stopped) {
    RenderOptions options;
    options.unit =
        width * boardShare / (geometry.size.width + 2 * theme.plate.padding / Theme::referenceUnit);
    options.reduceMotion = false;
    options.increaseContrast = false;
    options.contentsScale = scale;
    options.reduceTransparency = false;
    options.backdrop = Backdrops::desktop;
    const auto scene = gfx::Scene::make();
    KeyboardRenderer renderer(geometry, theme, legends, options, RenderThread::current(), scene);
    // Laying out every cap's legends is most of the work; painting is the rest.
    if (stopped && stopped->load())
        return {};
    const QSizeF board = renderer.boardSize();

    QImage picture(static_cast<int>(std::lround(width * scale)),
                   static_cast<int>(std::lround(height * scale)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    paintWall(painter, QRectF(0, 0, width, height));
    const double x = std::round((width - board.width()) * 0.5);
    const double y = std::round((height - board.height()) * 0.5);
    const QImage drawn = gfx::renderImage(*renderer.layer(), board, scale);
    painter.drawImage(QRectF(x, y, board.width(), board.height()), drawn);
    painter.end();
    return picture;
}

}  // namespace orvanta
