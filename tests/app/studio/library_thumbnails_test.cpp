#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/studio/library_thumbnails.h"
#include "core/catalogue/built_in_themes.h"
#include "core/legends/legend_set.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/fake_thumbnail_maker.h"
#include "support/manual_main_thread_queue.h"
#include "system/scheduling/thread_task_queue.h"

namespace orvanta {
namespace {

using testing::FakeThumbnailMaker;

Theme thumbTheme(const std::string& id, const std::string& name) {
    Theme theme = BuiltInThemes::ink();
    theme.id = id;
    theme.name = name;
    return theme;
}

class LibraryThumbnailsTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeThumbnailMaker> maker_ = std::make_shared<FakeThumbnailMaker>();
    std::shared_ptr<LibraryThumbnails> cache_ =
        std::make_shared<LibraryThumbnails>(maker_, [] { return LegendSet{}; });
};

TEST_F(LibraryThumbnailsTest, CellsInViewComeFirstAndOneJobRunsAtATime) {
    const Theme a = thumbTheme("mine-a", "A"), b = thumbTheme("mine-b", "B");
    cache_->shown("mine-b");
    cache_->request({a, b});
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_EQ(maker_->pending.front().job.theme.id, "mine-b");
    ASSERT_TRUE(maker_->answer());
    EXPECT_EQ(cache_->revision(), 1);
    EXPECT_TRUE(cache_->image(b));
    ASSERT_TRUE(maker_->answer());
    EXPECT_EQ(cache_->revision(), 1) << "a cell out of view is packed, not decoded";
    EXPECT_EQ(cache_->packedCount(), 2u);
    EXPECT_FALSE(cache_->isWaiting());

    // Made and out of view: nothing to do; in view without an image: a decoding job with the PNG.
    cache_->request({a});
    EXPECT_TRUE(maker_->pending.empty());
    cache_->shown("mine-a");
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_TRUE(maker_->pending.front().job.png);
    maker_->answer();
    EXPECT_EQ(maker_->decoded, 1);
    EXPECT_TRUE(cache_->image(a));

    // A changed theme under the same id is not shown until its own picture lands.
    Theme changed = a;
    changed.name = "A2";
    EXPECT_FALSE(cache_->image(changed));
    cache_->invalidate("mine-a");
    cache_->request({changed});
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_FALSE(maker_->pending.front().job.png);
}

TEST_F(LibraryThumbnailsTest, PicturesShowTheOverlaysBoardAndGoWhenItChanges) {
    KeyboardGeometry board = KeyboardGeometry::make(KeyboardModel::pcLaptop, PhysicalStandard::iso);
    cache_->setBoard([&board] { return board; });
    const Theme a = thumbTheme("mine-a", "A");
    cache_->shown("mine-a");
    cache_->request({a});
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_EQ(maker_->pending.front().job.board, board);
    ASSERT_TRUE(maker_->answer());
    EXPECT_TRUE(cache_->image(a));
    cache_->request({a});
    EXPECT_TRUE(maker_->pending.empty()) << "the same board keeps its pictures";

    board = KeyboardGeometry::make(KeyboardModel::pcFullSize, PhysicalStandard::iso);
    cache_->request({a});
    EXPECT_FALSE(cache_->image(a));
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_FALSE(maker_->pending.front().job.png) << "drawn anew, not decoded from the other board's";
    EXPECT_EQ(maker_->pending.front().job.board.model, KeyboardModel::pcFullSize);
}

TEST_F(LibraryThumbnailsTest, RequestsReplaceTheQueueAndKeepTheJobUnderWay) {
    const Theme a = thumbTheme("mine-a", "A");
    const Theme a2 = thumbTheme("mine-a", "A2");
    const Theme c = thumbTheme("mine-c", "C");
    cache_->request({c, a, a2});
    ASSERT_EQ(cache_->waiting().size(), 1u);
    EXPECT_EQ(cache_->waiting().front().name, "A2") << "one job per id, at the first place, the later value";

    // The job under way is not queued again; release keeps it and its PNG, but stores no image.
    cache_->shown("mine-c");
    cache_->request({c});
    EXPECT_TRUE(cache_->waiting().empty());
    cache_->release();
    maker_->answer();
    EXPECT_EQ(cache_->revision(), 0);
    EXPECT_EQ(cache_->packedCount(), 1u);
    EXPECT_EQ(cache_->keptCount(), 0u);

    // A failed picture stores nothing and the next request takes the theme again.
    cache_->request({a});
    maker_->answer(true);
    EXPECT_EQ(cache_->packedCount(), 1u);
    cache_->request({a});
    EXPECT_EQ(maker_->pending.size(), 1u);
    cache_->request({});
    EXPECT_TRUE(cache_->waiting().empty());
    EXPECT_TRUE(cache_->isWaiting()) << "the job under way still lands";
}

TEST(LibraryThumbnailsRender, APictureIsTheThumbnailSizeWithTheBoardCentred) {
    const QImage picture =
        LibraryThumbnails::render(BuiltInThemes::spaceBlack(), LegendSet{},
                                  KeyboardGeometry::make(KeyboardModel::pcFullSize, PhysicalStandard::ansi));
    EXPECT_EQ(picture.width(), 312);
    EXPECT_EQ(picture.height(), 168);
    const auto png = LibraryThumbnails::png(picture);
    ASSERT_TRUE(png);
    const auto decoded = LibraryThumbnails::image(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), picture.size());
    EXPECT_FALSE(LibraryThumbnails::image(QByteArray("not a png")));
}

// The pictures' legends are the US layout's, and nothing of the layout's typing: kept, it would keep the
// compiled keymap, thousands of blocks made as the Studio opened, for the program's life.
TEST(LibraryThumbnailsLegends, AreTheUSLayoutsWithoutItsTyping) {
    const LegendSet& legends = LibraryThumbnails::standardLegends();
    if (legends.legends.empty())
        ORVANTA_CANNOT_RUN_HERE("no XKB data installed");
    EXPECT_EQ(legends.legends.at(KeyID::keyA).base, "a");
    EXPECT_EQ(legends.legends.at(KeyID::digit2).shift, "@");
    EXPECT_EQ(legends.typing, nullptr);
}

// The quit stops the maker while it draws: the render under way is told to give up, the maker's worker
// is gone when stop() returns, and no picture is answered after it.
TEST(QueueThumbnailMakerStop, EndsTheRenderUnderWayAndAnswersNothing) {
    auto main = std::make_shared<testing::ManualMainThreadQueue>();
    std::atomic<bool> started = false;
    std::atomic<bool> ended = false;
    auto maker = std::make_shared<QueueThumbnailMaker>(
        std::make_unique<ThreadTaskQueue>("test.thumbnails"), main,
        [&](const Theme&, const LegendSet&, const KeyboardGeometry&, const std::atomic<bool>* stopped) {
            started = true;
            while (!stopped->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
            return QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
        });
    int answers = 0;
    maker->make(ThumbnailJob{BuiltInThemes::ink(), LegendSet{}, std::nullopt},
                [&](std::optional<ThumbnailPicture>) { ++answers; });
    maker->make(ThumbnailJob{BuiltInThemes::ink(), LegendSet{}, std::nullopt},
                [&](std::optional<ThumbnailPicture>) { ++answers; });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    maker->stop();
    EXPECT_TRUE(ended);
    maker->make(ThumbnailJob{BuiltInThemes::ink(), LegendSet{}, std::nullopt},
                [&](std::optional<ThumbnailPicture>) { ++answers; });
    main->drain();
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace orvanta
