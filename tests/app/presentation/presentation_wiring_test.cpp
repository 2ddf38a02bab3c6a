#include "app/presentation/presentation_wiring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/overlay/coordinator_fixture.h"
#include "app/presentation/presentation_copy.h"
#include "support/app_test_support.h"
#include "support/fake_hot_key_platform.h"
#include "support/fake_pointer_aids.h"
#include "support/hand_screen_watch.h"

namespace orvanta {
namespace {

class PresentationWiringTest : public testing::CoordinatorTest {
protected:
    void SetUp() override {
        make();
        attachPill();
    }

    void wire() {
        PresentationParts parts;
        parts.store = &presentation;
        parts.secureInput = [this] { return passwordField; };
        parts.ownerName = [] { return std::optional<std::string>("keepassxc"); };
        parts.passwordFieldsRecognised = [this] { return accessibilityBus; };
        parts.makeScheduler = [this] {
            auto scheduler = std::make_unique<testing::ManualScheduler>();
            schedulers.push_back(scheduler.get());
            return scheduler;
        };
        parts.pointer = &watcher;
        parts.screens = [] { return std::vector<ScreenInfo>{{"one", ScreenRect{0, 0, 800, 600}, 1}}; };
        parts.makeMousePanel = [this](MousePanel::Role) {
            return std::make_unique<testing::OffscreenMousePanel>(mediaClock);
        };
        parts.displayOptions = [] { return AccessibilityDisplayOptions{}; };
        parts.clock = [this] { return now; };
        parts.screenWatcher = screenWatch.watcher();
        parts.raiseOverlay = [this] { ++overlayRaised; };
        parts.registerHoldHotKey = registerHoldHotKeyWith(hotKeys);
        parts.unseenFront = [this] { return unseen; };
        parts.watchUnseenFront = [this](std::function<void()> action) { unseenChanged = std::move(action); };
        wiring = std::make_unique<PresentationWiring>(
            std::move(parts), *coordinator,
            PresentationMenuHost{[this](std::vector<QAction*> items, std::function<void()> onOpen) {
                                     menuItems = std::move(items);
                                     menuOpened = std::move(onOpen);
                                 },
                                 {}},
            registerHotKeyWith(hotKeys));
    }

    testing::MemoryUserDefaults presentationDefaults;
    PresentationStore presentation{presentationDefaults};
    std::shared_ptr<testing::HandMediaClock> mediaClock = std::make_shared<testing::HandMediaClock>();
    testing::HandPointerMonitors hand;
    PointerWatcher watcher{hand.monitors(), [this] { return now; }};
    std::vector<testing::ManualScheduler*> schedulers;
    testing::HandScreenWatch screenWatch;
    bool passwordField = false;
    bool accessibilityBus = true;
    std::optional<UnseenFront> unseen;
    std::function<void()> unseenChanged;
    int overlayRaised = 0;
    std::vector<QAction*> menuItems;
    std::function<void()> menuOpened;
    std::shared_ptr<testing::FakeHotKeyPlatform> hotKeys = std::make_shared<testing::FakeHotKeyPlatform>();
    std::unique_ptr<PresentationWiring> wiring;
};

TEST_F(PresentationWiringTest, PausingFromTheMenuReachesTheCoordinatorFirstThenTheMenuAndTheAids) {
    wire();
    wiring->start();
    ASSERT_EQ(menuItems.size(), 1u);
    EXPECT_EQ(menuItems[0]->text(), "Pause");
    EXPECT_TRUE(hand.watched().contains(PointerNeeds::clicks));  // ripples are on by default

    menuItems[0]->trigger();
    EXPECT_TRUE(coordinator->privacy().paused);
    EXPECT_EQ(menuItems[0]->text(), "Resume");
    EXPECT_EQ(menuItems[0]->toolTip(), "Shows and plays what you type and click again.");
    EXPECT_FALSE(hand.watched().contains(PointerNeeds::clicks));
    down(KeyID::keyA);
    EXPECT_FALSE(coordinator->shows(KeyID::keyA));
    up(KeyID::keyA);

    menuItems[0]->trigger();
    EXPECT_FALSE(coordinator->privacy().paused);
    EXPECT_EQ(menuItems[0]->text(), "Pause");
    down(KeyID::keyA);
    EXPECT_TRUE(coordinator->shows(KeyID::keyA));
}

// Pause and Spotlight write their hot keys as the status menu writes its own: after a tab, in the
// program's order of modifiers, with no toolkit shortcut that a menu would write in another form and place.
TEST_F(PresentationWiringTest, ThePauseAndSpotlightHotKeysShowInTheirTitlesAsTheMenusOtherKeys) {
    const auto ctrlAltSuper = KeyModifiers::control | KeyModifiers::option | KeyModifiers::command;
    PresentationSettings value = presentation.value();
    value.privacy.pauseShortcut = Combo(ctrlAltSuper, KeyID::keyP);
    value.mouse.spotlightShortcut = Combo(ctrlAltSuper, KeyID::keyS);
    presentation.setValue(value);
    wire();
    wiring->start();
    ASSERT_EQ(menuItems.size(), 1u);
    QAction* pause = menuItems[0];
    QAction* spotlight = wiring->menu().spotlightItem();
    EXPECT_EQ(pause->text(), "Pause\tCtrl+Alt+Super+P");
    EXPECT_EQ(spotlight->text(), "Spotlight\tCtrl+Alt+Super+S");
    pause->trigger();
    EXPECT_EQ(pause->text(), "Resume\tCtrl+Alt+Super+P");
    for (const QAction* item : {pause, spotlight})
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
}

TEST_F(PresentationWiringTest, TheSpotlightFromTheMenuLiesUnderTheBoardAndIsChecked) {
    wire();
    wiring->start();
    QAction* item = wiring->menu().spotlightItem();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(wiring->spotlight().isOn());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(overlayRaised, 1);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(overlayRaised, 1);
}

// The first key typed into a password field is already hidden, although no poll has run since focus
// moved there.
TEST_F(PresentationWiringTest, APasswordFieldHidesTheVeryFirstKey) {
    wire();
    wiring->start();
    type(KeyID::keyA);
    EXPECT_EQ(pillText(), "a");

    passwordField = true;
    down(KeyID::keyB);
    EXPECT_EQ(coordinator->privacy().typing, TypingVisibility::hidden);
    EXPECT_FALSE(coordinator->shows(KeyID::keyB));
    up(KeyID::keyB);
    EXPECT_EQ(pillText().find('b'), std::string::npos);

    passwordField = false;
    type(KeyID::keyC);
    EXPECT_EQ(coordinator->privacy().typing, TypingVisibility::shown);
    EXPECT_TRUE(wiring->privacyNote() == std::nullopt);
    accessibilityBus = false;
    EXPECT_EQ(wiring->privacyNote(), std::string(PresentationCopy::Privacy::passwordFieldsUnrecognised));
}

// A browser window whose page cannot be read hides its typing while it is in front, as a listed app's;
// the board says why once for the browser, once asking it is over, and not again.
TEST_F(PresentationWiringTest, AWindowWeCannotSeeIntoHidesTypingAndTheBoardSaysWhyOnce) {
    wire();
    wiring->start();
    const FrontApp browser{412, "chromium", "Chromium", ""};
    const FrontApp editor{300, "org.example.editor", "Editor", ""};
    const auto saidWhy = [this] {
        const std::string why = PresentationCopy::Privacy::unseenFront("Chromium", UnseenReason::pageUnread);
        return std::count_if(board->notices.begin(), board->notices.end(),
                             [&](const auto& notice) { return notice.first == why; });
    };
    wiring->frontAppChanged(browser);
    unseen = UnseenFront{412, UnseenReason::pageUnread, false};
    unseenChanged();
    type(KeyID::keyA);
    EXPECT_EQ(pillText(), "");
    EXPECT_EQ(coordinator->privacy().typing, TypingVisibility::hidden);
    // Hidden as in a listed app: shortcuts still show.
    ASSERT_TRUE(coordinator->privacy().status);
    EXPECT_EQ(coordinator->privacy().status->text(), "Typing hidden in Chromium");
    EXPECT_EQ(saidWhy(), 0) << "said while the browser may still show its page";

    unseen->settled = true;
    unseenChanged();
    unseenChanged();
    EXPECT_EQ(saidWhy(), 1);

    // Another window in front: what was found of the browser says nothing of it.
    wiring->frontAppChanged(editor);
    type(KeyID::keyB);
    EXPECT_EQ(pillText(), "b");
    wiring->frontAppChanged(browser);
    unseenChanged();
    EXPECT_EQ(coordinator->privacy().typing, TypingVisibility::hidden);
    EXPECT_EQ(saidWhy(), 1);
}

TEST_F(PresentationWiringTest, ShownChangesReachTheAidsOnlyWhileStarted) {
    wire();
    coordinator->toggleVisible();
    coordinator->toggleVisible();
    EXPECT_FALSE(wiring->privacy().isPolling());
    EXPECT_TRUE(hand.live.empty());
    wiring->start();
    EXPECT_TRUE(wiring->privacy().isPolling());
    coordinator->toggleVisible();  // hidden
    EXPECT_FALSE(wiring->privacy().isPolling());
    EXPECT_TRUE(hand.live.empty());
    coordinator->toggleVisible();
    wiring->stop();
    EXPECT_FALSE(wiring->privacy().isPolling());
    EXPECT_TRUE(hand.live.empty());
    coordinator->toggleVisible();
    coordinator->toggleVisible();
    EXPECT_TRUE(hand.live.empty());
}

TEST_F(PresentationWiringTest, AThemeChangesThePackOnlyOfSoundsThatAreOn) {
    wire();
    wiring->start();
    Theme loud = coordinator->savedTheme();
    loud.id = "loud";
    loud.sound = "clicky";
    coordinator->onThemeChanged(loud);
    EXPECT_EQ(presentation.value().sounds.pack, std::nullopt);

    PresentationSettings value = presentation.value();
    value.sounds.pack = SoundPack::thock;
    presentation.setValue(value);
    loud.id = "louder";
    coordinator->onThemeChanged(loud);
    EXPECT_EQ(presentation.value().sounds.pack, SoundPack::clicky);

    // The same theme announced again does not override what the person picked since.
    value = presentation.value();
    value.sounds.pack = SoundPack::linear;
    presentation.setValue(value);
    coordinator->onThemeChanged(loud);
    EXPECT_EQ(presentation.value().sounds.pack, SoundPack::linear);
}

// An idle overlay costs nothing: with every aid off nothing is listened to and no timer is armed.
TEST_F(PresentationWiringTest, EveryAidOffListensToNothingAndArmsNoTimer) {
    PresentationSettings value = presentation.value();
    value.mouse.ripples = value.mouse.trail = value.mouse.halo = value.mouse.clicksInPill = false;
    value.recording.showWhenRecording = false;
    value.sounds.pack.reset();
    presentation.setValue(value);
    wire();
    coordinator->toggleVisible();  // hidden
    wiring->start();
    EXPECT_TRUE(hand.live.empty());
    EXPECT_EQ(hand.installs, 0);
    EXPECT_EQ(screenWatch.started(), 0u);
    for (const auto* scheduler : schedulers)
        EXPECT_FALSE(scheduler->isArmed());
    EXPECT_FALSE(scheduler.isArmed());  // the coordinator's own

    // Showing the overlay polls secure entry; the effects that are off still listen to nothing.
    coordinator->toggleVisible();
    EXPECT_TRUE(wiring->privacy().isPolling());
    EXPECT_TRUE(hand.live.empty());
}

}  // namespace
}  // namespace orvanta
