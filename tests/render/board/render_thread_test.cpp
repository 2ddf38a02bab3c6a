#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "keyboard_test_support.h"
#include "render/render_thread.h"

namespace orvanta {
namespace {

// Collects reports instead of the log for one test.
class Reports {
public:
    Reports() {
        previous_ =
            RenderThread::setListener([this](std::string_view message) { lines.emplace_back(message); });
    }
    ~Reports() { RenderThread::setListener(previous_); }
    std::vector<std::string> lines;

private:
    RenderThread::Listener previous_;
};

TEST(RenderThread, MainThreadIsMainNeverOther) {
    const RenderThread here = RenderThread::current();
    EXPECT_TRUE(here.isMain());
    EXPECT_EQ(here, RenderThread::main());
    EXPECT_NE(RenderThread::main(), RenderThread::other(static_cast<std::uintptr_t>(pthread_self())));
    EXPECT_NE(RenderThread::main(), RenderThread::other(0));
}

TEST(RenderThread, BackgroundThreadsAreThemselves) {
    RenderThread first = RenderThread::main();
    RenderThread again = RenderThread::main();
    RenderThread second = RenderThread::main();
    std::thread one([&] {
        first = RenderThread::current();
        again = RenderThread::current();
    });
    one.join();
    // Kept alive together so that the second cannot reuse the first's identifier.
    std::thread two([&] { second = RenderThread::current(); });
    two.join();
    EXPECT_FALSE(first.isMain());
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first.id().has_value());
    EXPECT_FALSE(first.isCurrent());
}

TEST(RenderThread, RequireMakesTheMessageOnlyWhenBroken) {
    Reports reports;
    int made = 0;
    RenderThread::require(true, [&] {
        ++made;
        return std::string("never");
    });
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(reports.lines.empty());
    RenderThread::require(false, [&] {
        ++made;
        return std::string("broken");
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(reports.lines, std::vector<std::string>{"broken"});
}

TEST(RenderThread, BoardUsedOffItsThreadReportsAndStillDraws) {
    using namespace keyboard::testing;
    Reports reports;
    auto renderer = board(BuiltInThemes::silver());
    EXPECT_TRUE(reports.lines.empty());
    KeyStateSnapshot snapshot;
    snapshot.pressed.insert(KeyID::keyA);
    std::thread([&] { renderer->update(snapshot); }).join();
    EXPECT_EQ(reports.lines, std::vector<std::string>{"update (KeyboardRenderer used off its thread)"});
    EXPECT_TRUE(renderer->isLit(KeyID::keyA));

    reports.lines.clear();
    std::unique_ptr<KeyboardRenderer> made;
    std::thread([&] {
        made = std::make_unique<KeyboardRenderer>(macBookANSI(), BuiltInThemes::silver(), LegendSet{},
                                                  options(), RenderThread::main(), gfx::Scene::make());
    }).join();
    EXPECT_EQ(reports.lines,
              std::vector<std::string>{"init (KeyboardRenderer made for the main thread on another)"});

    // A member that asks others of the renderer (a face change lays out and measures) is one misuse.
    reports.lines.clear();
    std::thread([&] { renderer->showNotice("Notice"); }).join();
    EXPECT_EQ(reports.lines, std::vector<std::string>{"showNotice (KeyboardRenderer used off its thread)"});
}

}  // namespace
}  // namespace orvanta
