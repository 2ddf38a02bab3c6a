#include "app/wiring/app_delegate.h"

#include <gtest/gtest.h>

#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

class DelegateTest : public WiringTest {
protected:
    AppDelegate::Launch launch() {
        return [this](LaunchReason reason) {
            reasons.push_back(reason);
            AppDelegate::Launched launched;
            launched.wiring = std::make_unique<AppWiring>(parts());
            if (withProduct)
                launched.openLinks = [this](const std::vector<QUrl>& urls) { batches.push_back(urls); };
            if (boardShowsLater)
                launched.afterBoardShows = [this](std::function<void()> rest) {
                    restOfStart = std::move(rest);
                };
            return launched;
        };
    }

    bool withProduct = true;
    bool boardShowsLater = false;
    std::function<void()> restOfStart;
    std::vector<LaunchReason> reasons;
    std::vector<std::vector<QUrl>> batches;
};

TEST_F(DelegateTest, LinksBeforeTheLaunchArePerformedOnceInOrderAfterTheStart) {
    AppDelegate delegate(launch(), {});
    delegate.open({QUrl("orvanta://show"), QUrl("https://example.com/"), QUrl("ORVANTA://hide")});
    delegate.open({QUrl::fromLocalFile("/tmp/a.orvantatheme"), QUrl("mailto:someone@example.com")});
    EXPECT_TRUE(batches.empty());
    EXPECT_FALSE(delegate.reopen());  // nothing to reopen yet

    delegate.didFinishLaunching();
    EXPECT_EQ(reasons, std::vector<LaunchReason>{LaunchReason::link});
    ASSERT_TRUE(delegate.wiring() && delegate.wiring()->isStarted());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (std::vector<QUrl>{QUrl("orvanta://show"), QUrl("ORVANTA://hide"),
                                             QUrl::fromLocalFile("/tmp/a.orvantatheme")}));
    EXPECT_TRUE(delegate.pendingLinks().empty());

    // Once running, links go through at once; a batch of strangers changes nothing.
    delegate.open({QUrl("orvanta://toggle")});
    delegate.open({QUrl("http://orvanta/")});
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], std::vector<QUrl>{QUrl("orvanta://toggle")});
}

TEST_F(DelegateTest, TheRestStartsOnceTheBoardShows) {
    boardShowsLater = true;
    AppDelegate delegate(launch(), {});
    // What waits for the board (the launch's heap going back to small pages) runs once, before the rest.
    std::vector<bool> startedWhenFinishing;
    delegate.onFinishingStart = [&] { startedWhenFinishing.push_back(delegate.wiring()->isStarted()); };
    delegate.open({QUrl("orvanta://show")});
    delegate.didFinishLaunching();
    ASSERT_TRUE(delegate.wiring());
    EXPECT_FALSE(delegate.wiring()->isStarted());
    EXPECT_TRUE(startedWhenFinishing.empty());
    EXPECT_TRUE(batches.empty());
    // Keys are heard from the board's first moment on screen.
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->starts, 1);
    EXPECT_TRUE(delegate.wiring()->isListening());

    ASSERT_TRUE(restOfStart);
    restOfStart();
    EXPECT_TRUE(delegate.wiring()->isStarted());
    EXPECT_EQ(batches, (std::vector<std::vector<QUrl>>{{QUrl("orvanta://show")}}));
    EXPECT_EQ(startedWhenFinishing, std::vector<bool>{false});
    restOfStart();  // a second call changes nothing
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(startedWhenFinishing.size(), 1u);
}

TEST_F(DelegateTest, ALinkBeforeTheBoardShowsStartsTheRestAtOnce) {
    boardShowsLater = true;
    AppDelegate delegate(launch(), {});
    delegate.didFinishLaunching();
    delegate.open({QUrl("orvanta://hide")});
    EXPECT_TRUE(delegate.wiring()->isStarted());
    EXPECT_EQ(batches, (std::vector<std::vector<QUrl>>{{QUrl("orvanta://hide")}}));
    restOfStart();
    EXPECT_EQ(batches.size(), 1u);
}

TEST_F(DelegateTest, WithNothingToPerformLinksStayQueued) {
    withProduct = false;
    AppDelegate delegate(launch(), {});
    delegate.didFinishLaunching();
    delegate.open({QUrl("orvanta://show")});
    EXPECT_EQ(delegate.pendingLinks(), std::vector<QUrl>{QUrl("orvanta://show")});
}

TEST_F(DelegateTest, TheLaunchReasonComesFromLinksThenFlags) {
    const struct {
        QStringList arguments;
        bool link;
        LaunchReason reason;
    } cases[] = {
        {{}, false, LaunchReason::opened},
        {{"--opened-by-installer"}, false, LaunchReason::installer},
        {{"--opened-by-installer"}, true, LaunchReason::link},
        {{"--opened-at-login"}, false, LaunchReason::loginItem},
        {{"--opened-at-login", "--opened-by-installer"}, false, LaunchReason::installer},
        {{"--opened-by-installer=1"}, false, LaunchReason::opened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(LaunchReasons::from(c.arguments, c.link), c.reason);
    }
}

TEST_F(DelegateTest, ASecondStartsArgumentsAreLinksOrAReopen) {
    AppDelegate delegate(launch(), {});
    delegate.didFinishLaunching();
    delegate.wiring()->toggleOverlay();
    ASSERT_FALSE(board->shown);

    delegate.received({});
    EXPECT_TRUE(board->shown);
    EXPECT_TRUE(batches.empty());

    delegate.received({"orvanta://profile?name=Demo", "file:///tmp/b.orvantasheet"});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (std::vector<QUrl>{QUrl("orvanta://profile?name=Demo"), QUrl("file:///tmp/b.orvantasheet")}));
}

TEST(AppDelegate, HandOverResolvesPathsWhereTheSecondStartRuns) {
    const struct {
        QStringList arguments;
        QStringList handed;
    } cases[] = {
        {{"orvanta://show"}, {"orvanta://show"}},
        {{"--verbose", "", "-x"}, {}},
        {{"Themes/mine.orvantatheme"}, {"file:///home/p/Themes/mine.orvantatheme"}},
        {{"../up.orvantalayer"}, {"file:///home/up.orvantalayer"}},
        {{"/abs/with space.orvantasheet"}, {"file:///abs/with%20space.orvantasheet"}},
        {{"file:///tmp/x.orvantatheme"}, {"file:///tmp/x.orvantatheme"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(AppDelegate::handOverArguments(c.arguments, "/home/p"), c.handed);
    }
}

}  // namespace
}  // namespace orvanta::testing
