#include <QCoreApplication>
#include <QLabel>
#include <QWindow>

#include "app/settings/recorder/shortcut_picker.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "app/settings/shortcuts/shortcuts_pane.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/x11_test_env.h"
#include "system/loop/qt_main_loop.h"

namespace orvanta::testing {
namespace {

// The Shortcuts pane on screen over the real hot keys of the X server: a combination another client
// has grabbed still reaches the recorder and is refused, and a free one works as soon as it is recorded.
TEST(X11ShortcutsPane, ARecordedHotKeyWorksAtOnceAndOneAnotherClientHoldsIsRefused) {
    if (!hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    ServerHold hold;
    ASSERT_TRUE(run("setxkbmap -layout us -option ''"));
    QtMainLoop loop;
    auto x11 = X11Connection::open(&loop);
    ASSERT_TRUE(x11);
    auto platform = std::make_shared<X11HotKeyPlatform>(*x11);
    const RegisterHotKey registerHotKey = registerHotKeyWith(platform);

    // Another client holds Ctrl+Shift+Y.
    DisplayHandle other = openDisplay();
    ASSERT_NE(other, nullptr);
    grabKeyAsAnotherClient(other.get(), "y", ControlMask | ShiftMask);

    MemoryUserDefaults defaults;
    AppPreferencesStore preferences(defaults);
    int opened = 0;
    CommandHotKeys hotKeys(preferences, registerHotKey,
                           {{AppCommand::cheatsheetList, [&opened] { ++opened; }}}, nullptr);
    hotKeys.registerAll();
    std::shared_ptr<ShortcutsPaneModel> model;
    ShortcutCollisions::Providers providers;
    providers.all = [&model] { return model ? model->all() : std::vector<OrvantaShortcut>{}; };
    ShortcutCollisions collisions(std::move(providers));
    model = std::make_shared<ShortcutsPaneModel>(hotKeys, preferences, collisions, nullptr, nullptr, nullptr);

    ShortcutsPaneView view(*model);
    view.resize(640, 900);
    view.show();
    ASSERT_TRUE(runEventsUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    ShortcutPicker& picker = *view.picker("command.cheatsheetList");

    picker.recorder().startRecording();
    ASSERT_TRUE(run("xdotool key ctrl+shift+y"));
    EXPECT_TRUE(runEventsUntil([&] { return !picker.recorder().isRecording(); }));
    EXPECT_EQ(model->note("command.cheatsheetList"), "Another app already uses this shortcut. Pick another.");
    EXPECT_FALSE(picker.refusalLabel().isHidden());
    EXPECT_FALSE(preferences.value().shortcuts.combo(AppCommand::cheatsheetList));

    // The releases of the last keys come first.
    runEventsUntil([] { return false; }, 300);
    picker.recorder().startRecording();
    ASSERT_TRUE(run("xdotool key ctrl+shift+u"));
    EXPECT_TRUE(runEventsUntil([&] { return !picker.recorder().isRecording(); }));
    EXPECT_FALSE(model->note("command.cheatsheetList"));
    EXPECT_EQ(preferences.value().shortcuts.combo(AppCommand::cheatsheetList),
              Combo(KeyModifiers::control | KeyModifiers::shift, KeyID::keyU));
    // The keys that ended the recording ran nothing; the next press does, once. Every event of that press
    // has reached this client once a round trip has come back: had the recording's keys run the command
    // too, it would have run twice by then.
    ASSERT_TRUE(run("xdotool key ctrl+shift+u"));
    ASSERT_TRUE(runEventsUntil([&] { return opened >= 1; }));
    XSync((*x11)->display(), False);
    (*x11)->dispatch();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    view.close();
}

}  // namespace
}  // namespace orvanta::testing
