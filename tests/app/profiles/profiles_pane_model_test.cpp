#include "app/profiles/profiles_pane_model.h"

#include <gtest/gtest.h>

#include "profiles_fixture.h"
#include "support/fake_settings_host.h"

namespace orvanta::testing {
namespace {

class PaneModelTest : public ProfilesFixture {
protected:
    void SetUp() override {
        make();
        controller->start(true);
        ProfilesPaneModel::Parts parts;
        parts.controller = controller.get();
        parts.host = &host;
        model = std::make_unique<ProfilesPaneModel>(std::move(parts));
        model->observe([this] { ++announced; });
    }

    FakeSettingsHost host;
    std::unique_ptr<ProfilesPaneModel> model;
    int announced = 0;
};

TEST_F(PaneModelTest, RowsAndRefusalsBelongToTheSelectedProfile) {
    const UUID presenting = idOf(BuiltInProfile::presenting);
    const UUID learning = idOf(BuiltInProfile::learning);
    EXPECT_EQ(model->selected(), idOf(BuiltInProfile::recording));
    auto rows = model->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].isOn);
    EXPECT_EQ(rows[1].shortcut, "None");
    EXPECT_EQ(rows[1].apps, "None");

    // A taken name is refused with a note and the field springs back.
    model->select(learning);
    model->nameTyped(learning, "presenting");
    EXPECT_EQ(model->nameEditEnded(learning), "Learning");
    EXPECT_EQ(model->nameNote(), "Another profile is called presenting. Pick another name.");
    model->nameTyped(learning, "Teaching");
    EXPECT_FALSE(model->nameNote());
    EXPECT_EQ(model->nameEditEnded(learning), "Teaching");

    // A hot key another profile has is refused by its name; the note goes with the selection.
    const Combo ctrlAltP(KeyModifiers::control | KeyModifiers::option, KeyID::keyP);
    model->select(presenting);
    model->recordHotKey(ctrlAltP, presenting);
    EXPECT_FALSE(model->shortcutNote());
    model->select(learning);
    model->recordHotKey(ctrlAltP, learning);
    EXPECT_EQ(model->shortcutNote(), "Presenting already uses this shortcut. Pick another.");
    model->select(presenting);
    EXPECT_FALSE(model->shortcutNote());

    // An application another profile lists is refused; one switched to by rule says so.
    model->addApp({"xterm", "XTerm", std::nullopt, std::nullopt}, presenting);
    model->select(learning);
    model->addApp({"xterm", "XTerm", std::nullopt, std::nullopt}, learning);
    EXPECT_EQ(model->appsNote(),
              "XTerm already switches to Presenting. Remove it there first to use it here.");
    controller->frontAppChanged(FrontApp{1, "xterm", "XTerm", ""});
    EXPECT_EQ(model->autoNote(),
              "Presenting is on because XTerm is in front. Orvanta goes back to Recording when "
              "you switch to an app without a rule.");
    rows = model->rows();
    EXPECT_TRUE(rows[1].isOn);
    EXPECT_EQ(rows[1].apps, "XTerm");
    EXPECT_GT(announced, 0);
}

TEST_F(PaneModelTest, DeletingAsksAndKeepsTheBuiltIns) {
    model->remove(idOf(BuiltInProfile::learning));
    EXPECT_TRUE(host.questions.empty());
    const UUID mine = model->add();
    EXPECT_EQ(model->selected(), mine);
    host.answers = {false, true};
    model->remove(mine);
    EXPECT_TRUE(controller->set().profile(mine));
    model->remove(mine);
    EXPECT_FALSE(controller->set().profile(mine));
    EXPECT_EQ(model->selected(), idOf(BuiltInProfile::recording));
    EXPECT_EQ(host.questions.size(), 2u);
}

}  // namespace
}  // namespace orvanta::testing
