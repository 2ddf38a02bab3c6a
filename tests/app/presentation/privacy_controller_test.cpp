#include "app/presentation/privacy_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

class PrivacyControllerTest : public ::testing::Test {
protected:
    void make() {
        controller = std::make_unique<PrivacyController>(
            store, watcher, scheduler, [this] { return ++samples, secure; },
            [this] { return ++ownerAsks, holder; }, "com.brindlewick.orvanta",
            [this](const PrivacyState& state) {
                applied.push_back(state);
                events.push_back("apply");
            });
        controller->onChange = [this](const PrivacyState&) { events.push_back("change"); };
        controller->onSecureInputChange = [this](bool on) {
            events.push_back(on ? "secure on" : "secure off");
        };
    }
    void front(std::string bundleID, std::string name) {
        watcher.activated(FrontApp{1, std::move(bundleID), std::move(name), ""});
    }

    testing::MemoryUserDefaults defaults;
    PresentationStore store{defaults};
    ActiveAppWatcher watcher;
    testing::ManualScheduler scheduler;
    bool secure = false;
    int samples = 0;
    int ownerAsks = 0;
    std::optional<std::string> holder;
    std::vector<PrivacyState> applied;
    std::vector<std::string> events;
    std::unique_ptr<PrivacyController> controller;
};

TEST_F(PrivacyControllerTest, FollowsTheFrontApplicationPauseAndSettings) {
    make();
    EXPECT_TRUE(applied.empty());  // the open state is where the coordinator starts too

    front("org.keepassxc.KeePassXC", "KeePassXC");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().typing, TypingVisibility::hidden);
    EXPECT_EQ(applied.back().status, PillStatus::hiddenIn("KeePassXC"));
    EXPECT_EQ(events, (std::vector<std::string>{"apply", "change"}));

    // The program's own windows are never a listed application; letters as dots still apply.
    PresentationSettings value = store.value();
    value.privacy.hideLetters = true;
    store.setValue(value);
    controller->settingsChanged();
    front("com.brindlewick.orvanta", "Orvanta");
    EXPECT_EQ(applied.back(), (PrivacyState{false, TypingVisibility::dots, std::nullopt}));

    // The same application reported twice changes nothing.
    const std::size_t before = applied.size();
    front("com.brindlewick.orvanta", "Orvanta");
    EXPECT_EQ(applied.size(), before);

    controller->togglePause();
    EXPECT_TRUE(applied.back().paused);
    EXPECT_EQ(applied.back().status, PillStatus::paused());
    controller->togglePause();
    EXPECT_EQ(applied.back(), (PrivacyState{false, TypingVisibility::dots, std::nullopt}));
    EXPECT_EQ(applied.size(), before + 2);
}

TEST_F(PrivacyControllerTest, PollsOnlyWhileSomebodyCanSeeOrHearAndSamplesAtOnce) {
    make();
    EXPECT_FALSE(scheduler.isArmed());
    secure = true;
    holder = "firefox-esr";
    controller->overlayShownChanged(true);  // starting samples at once
    EXPECT_EQ(controller->state().status, PillStatus::secureInputIn("firefox-esr"));
    EXPECT_EQ(events, (std::vector<std::string>{"apply", "change", "secure on"}));
    EXPECT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, PrivacyController::pollInterval);

    // A change of holder alone recomputes without telling secure input changed.
    events.clear();
    holder = "chromium";
    scheduler.fire();
    EXPECT_EQ(controller->state().status, PillStatus::secureInputIn("chromium"));
    EXPECT_EQ(events, (std::vector<std::string>{"apply", "change"}));

    controller->overlayShownChanged(false);
    EXPECT_FALSE(scheduler.isArmed());
    controller->soundsPlayWhileHiddenChanged(true);
    EXPECT_TRUE(scheduler.isArmed());
    controller->soundsPlayWhileHiddenChanged(false);
    controller->paneOpenChanged(true);
    EXPECT_TRUE(scheduler.isArmed());
    controller->paneOpenChanged(false);
    EXPECT_FALSE(scheduler.isArmed());
}

// Where secure entry reports its changes, showing the overlay samples it once and arms no timer.
TEST_F(PrivacyControllerTest, ReportedSecureEntryIsSampledWhenShownAndNeverPolled) {
    make();
    controller->setSecureInputReported(true);
    secure = true;
    holder = "firefox-esr";
    controller->overlayShownChanged(true);
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(controller->isPolling());
    EXPECT_EQ(controller->state().status, PillStatus::secureInputIn("firefox-esr"));

    secure = false;
    controller->secureInputChanged();
    EXPECT_EQ(controller->state().status, std::nullopt);
    EXPECT_EQ(events.back(), "secure off");
    controller->paneOpenChanged(true);
    controller->soundsPlayWhileHiddenChanged(true);
    EXPECT_FALSE(scheduler.isArmed());
}

// The first characters typed into a password field must already be hidden: a key press samples secure
// entry even while nothing polls, and the lock screen is named as the login window.
TEST_F(PrivacyControllerTest, AKeyPressSamplesSecureEntryBeforeItIsShown) {
    make();
    secure = true;
    controller->keyArriving(KeyUp{KeyID::keyA, 0, 0});
    controller->keyArriving(MediaKeyEvent{MediaKey::play, false, 0});
    EXPECT_EQ(controller->state(), PrivacyState::open());
    // A password that begins with a capital begins with Shift.
    controller->keyArriving(FlagsChanged{KeyID::shiftLeft, 0x20002, 0});
    EXPECT_EQ(controller->state().typing, TypingVisibility::hidden);
    EXPECT_EQ(controller->state().status, PillStatus::secureInput());

    holder = std::string(PrivacyController::loginWindow);
    controller->secureInputChanged();
    ASSERT_TRUE(controller->state().status);
    EXPECT_EQ(controller->state().status->text(), "Typing hidden in the login window");
    EXPECT_EQ(controller->secureInputOwner(), "loginwindow");

    // While it stays on, key presses ask nobody who holds it (that reads a file).
    const int asks = ownerAsks;
    for (KeyID key : {KeyID::keyC, KeyID::keyD, KeyID::keyE})
        controller->keyArriving(KeyDown{key, false, 0, 0});
    EXPECT_EQ(ownerAsks, asks);

    secure = false;
    controller->keyArriving(KeyDown{KeyID::keyB, false, 0, 0});
    EXPECT_EQ(controller->state(), PrivacyState::open());
    EXPECT_EQ(controller->secureInputOwner(), std::nullopt);
}

// The key that ends a password may end secure entry before this program hears it: it still belongs to
// the password, to its release.
TEST_F(PrivacyControllerTest, TheKeyThatEndsSecureEntryBelongsToIt) {
    const struct {
        const char* name;
        KeyDown down;
        bool hidden;
    } keys[] = {
        {"Enter", {KeyID::enter, false, 0, 0}, true},
        {"the keypad's Enter", {KeyID::numpadEnter, false, 0, 0}, true},
        {"Escape", {KeyID::escape, false, 0, 0}, true},
        {"Tab", {KeyID::tab, false, 0, 0}, true},
        {"Ctrl+C", {KeyID::keyC, false, EventFlags::control, 0}, true},
        {"a letter after the prompt ended by itself", {KeyID::keyL, false, 0, 0}, false},
    };
    for (const auto& k : keys) {
        make();
        secure = true;
        controller->keyArriving(KeyDown{KeyID::keyA, false, 0, 0});
        ASSERT_EQ(controller->state().typing, TypingVisibility::hidden) << k.name;
        secure = false;
        controller->keyArriving(k.down);
        EXPECT_EQ(controller->state().typing == TypingVisibility::hidden, k.hidden) << k.name;
        controller->keyArriving(KeyUp{k.down.key, 0, 0});
        EXPECT_EQ(controller->state(), PrivacyState::open()) << k.name;
    }
}

TEST(PrivacyOwnerName, LockScreenFirstThenThePasswordFieldsProcess) {
    testing::TemporaryFolder proc;
    std::filesystem::create_directories(proc.path() / "4242");
    std::ofstream(proc.path() / "4242" / "comm") << "keepassxc\n";

    struct Secure final : SecureInput {
        bool isOn() const override { return pid.has_value(); }
        std::optional<int32_t> ownerPID() const override { return pid; }
        std::optional<int32_t> pid;
    };
    auto secure = std::make_shared<Secure>();
    bool locked = false;
    auto name = PrivacyController::liveOwnerName(
        secure, [&] { return locked; },
        [&](int32_t pid) { return PrivacyController::processCommandName(pid, proc.path().string()); });

    EXPECT_EQ(name(), std::nullopt);
    secure->pid = 4242;
    EXPECT_EQ(name(), "keepassxc");
    secure->pid = 7;  // a process that has gone
    EXPECT_EQ(name(), std::nullopt);
    locked = true;
    EXPECT_EQ(name(), "loginwindow");

    // The front application's own process is named as the application, as its cheatsheet names it.
    std::filesystem::create_directories(proc.path() / "5151");
    std::ofstream(proc.path() / "5151" / "comm") << "soffice.bin\n";
    const FrontApp writer{5151, "libreoffice-writer", "LibreOffice Writer", ""};
    EXPECT_EQ(PrivacyController::applicationName(5151, writer, proc.path().string()), "LibreOffice Writer");
    EXPECT_EQ(PrivacyController::applicationName(4242, writer, proc.path().string()), "keepassxc");
    EXPECT_EQ(PrivacyController::applicationName(5151, std::nullopt, proc.path().string()), "soffice.bin");
}

}  // namespace
}  // namespace orvanta
