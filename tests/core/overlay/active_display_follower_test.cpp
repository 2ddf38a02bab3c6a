#include "core/overlay/active_display_follower.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

class FakeWorkspace final : public WorkspaceEvents {
public:
    int observe(WorkspaceEvent event, std::function<void()> handler) override {
        observers[next] = {event, std::move(handler)};
        return next++;
    }
    void removeObserver(int token) override { observers.erase(token); }
    void post(WorkspaceEvent event) {
        for (auto& [token, observer] : std::map(observers))
            if (observer.first == event)
                observer.second();
    }
    std::map<int, std::pair<WorkspaceEvent, std::function<void()>>> observers;
    int next = 1;
};

// Two displays side by side, 1000 x 800 and 600 x 400 points, tops aligned on the primary's top.
const std::vector<DisplayInfo> displays{{"left", {0, 0, 1000, 800}, true, 1},
                                        {"right", {1000, 400, 600, 400}, false, 1}};

class FollowerTest : public ::testing::Test {
protected:
    DisplayFollowSources sources() {
        return {[this] { return front; },
                [this](int32_t pid) { return ActiveDisplayFollower::frontWindowBounds(pid, windows); },
                [] { return displays; }, [] { return 800.0; }};
    }
    void follow(const std::optional<std::string>& id) { applied.push_back(id); }

    FakeWorkspace workspace;
    std::optional<int32_t> front;
    std::vector<WindowListEntry> windows;
    std::vector<std::optional<std::string>> applied;
    static constexpr int32_t ownPID = 77;
};

TEST_F(FollowerTest, SwitchingOnChecksAtOnceAndOffEndsFollowing) {
    front = 10;
    windows = {{10, 0, ScreenRect{1100, 50, 200, 100}}};
    ActiveDisplayFollower follower(workspace, sources(), ownPID, [this](auto id) { follow(id); });
    follower.setOn(true);
    follower.setOn(true);
    EXPECT_EQ(workspace.observers.size(), 2u);
    EXPECT_EQ(applied, (std::vector<std::optional<std::string>>{"right"}));

    // Each activation checks again; the same display may be applied again.
    windows = {{10, 0, ScreenRect{100, 50, 200, 100}}};
    workspace.post(WorkspaceEvent::applicationActivated);
    workspace.post(WorkspaceEvent::activeSpaceChanged);
    EXPECT_EQ(applied, (std::vector<std::optional<std::string>>{"right", "left", "left"}));

    follower.setOn(false);
    follower.setOn(false);
    EXPECT_TRUE(workspace.observers.empty());
    EXPECT_EQ(applied.back(), std::nullopt);
    EXPECT_EQ(applied.size(), 4u);
    workspace.post(WorkspaceEvent::applicationActivated);
    EXPECT_EQ(applied.size(), 4u);
}

TEST_F(FollowerTest, ChecksThatChangeNothing) {
    const struct {
        const char* what;
        std::optional<int32_t> front;
        std::vector<WindowListEntry> windows;
    } cases[] = {
        {"no front application", std::nullopt, {{10, 0, ScreenRect{1100, 50, 200, 100}}}},
        {"the program's own window", ownPID, {{ownPID, 0, ScreenRect{1100, 50, 200, 100}}}},
        {"no normal window", 10, {{10, 3, ScreenRect{1100, 50, 200, 100}}}},
        {"a window on no display", 10, {{10, 0, ScreenRect{3000, 50, 200, 100}}}},
        {"a window only touching a display's edge", 10, {{10, 0, ScreenRect{1600, 50, 200, 100}}}},
    };
    for (const auto& c : cases) {
        front = c.front;
        windows = c.windows;
        applied.clear();
        ActiveDisplayFollower follower(workspace, sources(), ownPID, [this](auto id) { follow(id); });
        follower.setOn(true);
        workspace.post(WorkspaceEvent::applicationActivated);
        EXPECT_TRUE(applied.empty()) << c.what;
    }
}

TEST_F(FollowerTest, HalfOnEachDisplayFollowsTheEarlierOne) {
    front = 10;
    windows = {{10, 0, ScreenRect{900, 50, 200, 100}}};
    ActiveDisplayFollower follower(workspace, sources(), ownPID, [this](auto id) { follow(id); });
    follower.setOn(true);
    EXPECT_EQ(applied, (std::vector<std::optional<std::string>>{"left"}));
}

TEST(ActiveDisplayFollower, FrontWindowIsTheFirstNormalReadableWindowOfTheProcess) {
    const ScreenRect panel{0, 0, 10, 10}, normal{5, 5, 300, 200}, behind{50, 50, 300, 200};
    const std::vector<WindowListEntry> windows{
        {20, 0, ScreenRect{1, 1, 1, 1}},  // another process
        {10, 3, panel},                   // a panel in front
        {10, 0, std::nullopt},            // bounds unreadable: skipped
        {std::nullopt, 0, normal},        // no owner
        {10, 0, normal},
        {10, 0, behind},
    };
    EXPECT_EQ(ActiveDisplayFollower::frontWindowBounds(10, windows), normal);
    EXPECT_EQ(ActiveDisplayFollower::frontWindowBounds(30, windows), std::nullopt);
}

TEST(ActiveDisplayFollower, WithNoSourcesNothingIsAppliedButTheEnd) {
    FakeWorkspace workspace;
    std::vector<std::optional<std::string>> applied;
    ActiveDisplayFollower follower(workspace, DisplayFollowSources::none(), 1,
                                   [&](auto id) { applied.push_back(id); });
    follower.setOn(true);
    workspace.post(WorkspaceEvent::applicationActivated);
    follower.setOn(false);
    EXPECT_EQ(applied, (std::vector<std::optional<std::string>>{std::nullopt}));
}

}  // namespace
}  // namespace orvanta
