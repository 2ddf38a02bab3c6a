#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "app/profiles/profiles_pane.h"
#include "profiles_fixture.h"
#include "support/cannot_run.h"
#include "support/fake_settings_host.h"
#include "support/qt_event_loop.h"
#include "support/x11_test_env.h"

namespace orvanta::testing {
namespace {

class X11ProfilesPane : public ProfilesFixture {};

// Stored profiles that could not be read are noted above the list with a button that drops them after
// asking; a load problem alone is noted without the button.
TEST_F(X11ProfilesPane, UnreadableProfilesCanBeRemovedFromThePane) {
    if (!hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    defaults.set(
        ProfileStore::key,
        DefaultsData{
            R"({"version": 1, "profiles": [{"id": "nope"}, {"id": "00000000-0000-4000-8000-000000000001", "name": "Mine"}]})"});
    make();
    controller->start(true);
    FakeSettingsHost host;
    ProfilesPaneModel::Parts parts;
    parts.controller = controller.get();
    parts.host = &host;
    ProfilesPaneModel model(std::move(parts));
    ProfilesPaneView view(model, nullptr, {});
    view.resize(640, 1000);
    view.show();
    ASSERT_TRUE(runEventsUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));

    QPushButton& remove = view.removeUnreadableButton();
    EXPECT_TRUE(remove.isVisible());
    EXPECT_EQ(remove.text(), "Remove Unreadable Profile");
    const auto* note = view.findChild<QLabel*>(QStringLiteral("profilesProblemNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());

    // Cancelled, nothing goes; confirmed, the unreadable one goes and the readable ones stay.
    host.answers = {false, true};
    remove.click();
    EXPECT_EQ(controller->unreadableCount(), 1);
    remove.click();
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(controller->unreadableCount(), 0);
    EXPECT_FALSE(remove.isVisible());
    EXPECT_FALSE(note->isVisible());
    ASSERT_EQ(controller->set().profiles.front().name, "Mine");
}

// A refused recording stays in the pane's hot-key field, where the person recorded it, and the refusal
// says that the profile's own hot key still works.
TEST_F(X11ProfilesPane, ARefusedHotKeyStaysInTheField) {
    if (!hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    make();
    controller->start(true);
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const UUID learning = idOf(BuiltInProfile::learning);
    const Combo ctrlAltP(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    const Combo ctrlAltL(KeyModifiers::control | KeyModifiers::option, KeyID::keyL);
    ProfilesPaneModel::Parts parts;
    parts.controller = controller.get();
    ProfilesPaneModel model(std::move(parts));
    model.recordHotKey(ctrlAltP, presenting);
    model.recordHotKey(ctrlAltL, learning);
    ProfilesPaneView view(model, nullptr, {});
    view.resize(640, 1000);
    view.show();
    ASSERT_TRUE(runEventsUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    model.select(learning);

    ASSERT_TRUE(view.picker().onChange);
    view.picker().onChange(RecordedShortcut{ctrlAltP.modifiers, ctrlAltP.key});
    EXPECT_EQ(view.picker().shortcut(), (RecordedShortcut{ctrlAltP.modifiers, ctrlAltP.key}));
    EXPECT_EQ(controller->set().profile(learning)->hotKey, ctrlAltL);
    ASSERT_TRUE(model.shortcutNote());
    EXPECT_NE(model.shortcutNote()->find(" Your shortcut stays "), std::string::npos);
}

}  // namespace
}  // namespace orvanta::testing
