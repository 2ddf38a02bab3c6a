#include <gtest/gtest.h>

#include "app/profiles/profile_controller.h"
#include "app/profiles/profiles_pane_model.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

namespace orvanta::testing {
namespace {

// Profile hot keys on the X server itself: a combination another client grabbed is refused with the
// sentence every shortcut refusal uses, and a free one switches profiles when pressed anywhere.
TEST(X11ProfileHotKeys, AGrabAnotherClientHoldsIsRefusedAndAFreeOneSwitches) {
    if (!hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    ServerHold hold;
    ASSERT_TRUE(run("setxkbmap -layout us -option ''"));
    QtMainLoop loop;
    auto x11 = X11Connection::open(&loop);
    ASSERT_TRUE(x11);
    auto platform = std::make_shared<X11HotKeyPlatform>(*x11);
    const RegisterHotKey registerHotKey = registerHotKeyWith(platform);

    DisplayHandle other = openDisplay();
    ASSERT_NE(other, nullptr);
    grabKeyAsAnotherClient(other.get(), "y", ControlMask | ShiftMask);

    MemoryUserDefaults defaults;
    SettingsStore settings(defaults);
    ProfileStore store(defaults);
    ProfileHotKeys hotKeys(registerHotKey, [] { return ProfileHotKeys::ownShortcuts(); });
    ProfileController::Parts parts;
    parts.store = &store;
    parts.settings = &settings;
    parts.hotKeys = &hotKeys;
    ProfileController controller(std::move(parts));
    controller.start(true);
    const UUID presenting = controller.set().builtIn(BuiltInProfile::presenting)->id;

    ProfilesPaneModel::Parts paneParts;
    paneParts.controller = &controller;
    ProfilesPaneModel pane(std::move(paneParts));
    pane.select(presenting);
    pane.recordHotKey(Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyY), presenting);
    EXPECT_EQ(pane.shortcutNote(), "Another app already uses this shortcut. Pick another.");
    EXPECT_FALSE(controller.set().profile(presenting)->hotKey);

    const Combo free(KeyModifiers::control | KeyModifiers::shift, KeyID::keyU);
    pane.recordHotKey(free, presenting);
    EXPECT_FALSE(pane.shortcutNote());
    EXPECT_EQ(controller.set().profile(presenting)->hotKey, free);
    ASSERT_TRUE(run("xdotool key ctrl+shift+u"));
    EXPECT_TRUE(runEventsUntil([&] { return controller.activeID() == presenting; }));
    EXPECT_EQ(settings.value().mode, OverlayMode::both);
}

}  // namespace
}  // namespace orvanta::testing
