#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>

#include "app/settings/pickers/app_list_picker.h"
#include "app/settings/pickers/mini_board_view.h"
#include "app/settings/pickers/symbol_picker.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layers_copy.h"
#include "support/app_test_support.h"

namespace orvanta::testing {
namespace {

AppCandidate app(std::string id, std::string name) {
    return {std::move(id), std::move(name), std::nullopt, std::nullopt};
}

std::vector<std::string> names(const std::vector<AppPickerModel::Section>& sections) {
    std::vector<std::string> out;
    for (const auto& section : sections) {
        out.push_back(section.title + ":");
        for (const AppCandidate& each : section.apps)
            out.push_back(each.name);
    }
    return out;
}

TEST(AppListPicker, TheSearchNarrowsSectionsByNameOrIdentifier) {
    const std::vector<AppPickerModel::Section> sections{
        {"Running", {app("org.example.cafe", "Café"), app("org.gnome.Terminal", "Terminal")}},
        {"Installed", {app("com.example.Notes", "Notes")}},
    };
    const struct {
        std::string query;
        std::vector<std::string> shown;
    } cases[] = {
        {" \n ", {"Running:", "Café", "Terminal", "Installed:", "Notes"}},
        {"CAFE", {"Running:", "Café"}},
        {"org.gnome", {"Running:", "Terminal"}},
        {"not", {"Installed:", "Notes"}},
        {"nothing like it", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(AppListPicker::visibleSections(sections, c.query)), c.shown) << c.query;
}

TEST(AppListPicker, ARowPicksOnceAndATakenRowNever) {
    std::vector<AppCandidate> running{app("org.example.cafe", "Café"), app("org.gnome.Terminal", "Terminal")};
    AppPickerModel::Parts parts;
    parts.running = [&] { return running; };
    auto model = AppPickerModel::make(std::move(parts));
    model->refresh();
    AppListPicker picker(model, "Pick the app this key opens.");
    picker.setSelection(std::string("org.example.gone"));
    EXPECT_EQ(picker.choiceLabel().text(), QStringLiteral("Pick the app this key opens."));
    picker.setListed({"org.gnome.Terminal"});
    std::vector<std::string> picked;
    picker.onPick = [&](const AppCandidate& chosen) { picked.push_back(chosen.bundleID); };
    ASSERT_EQ(picker.list().count(), 3);  // the header and two rows
    Q_EMIT picker.list().itemClicked(picker.list().item(1));
    Q_EMIT picker.list().itemClicked(picker.list().item(2));
    EXPECT_EQ(picked, std::vector<std::string>{"org.example.cafe"});
    picker.setSelection(std::string("org.example.cafe"));
    EXPECT_EQ(picker.choiceLabel().text(), QStringLiteral("Café"));
    picker.searchField().setText("zzz");
    ASSERT_EQ(picker.list().count(), 1);
    EXPECT_EQ(picker.list().item(0)->text().toStdString(), LayersCopy::noApps);
}

TEST(ShortcutPicker, TogglesKeepTheKeyAndNoneDropsEverything) {
    const RecordedShortcut shiftK{KeyModifiers::shift, KeyID::keyK};
    EXPECT_EQ(ShortcutPicker::toggled(shiftK, KeyModifiers::command, true),
              (RecordedShortcut{KeyModifiers::shift | KeyModifiers::command, KeyID::keyK}));
    EXPECT_EQ(
        ShortcutPicker::toggled(RecordedShortcut{KeyModifiers::shift | KeyModifiers::command, KeyID::keyK},
                                KeyModifiers::command, false),
        shiftK);
    EXPECT_EQ(ShortcutPicker::toggled(std::nullopt, KeyModifiers::command, true), std::nullopt);
    EXPECT_EQ(ShortcutPicker::withKey(std::nullopt, KeyID::keyA),
              (RecordedShortcut{KeyModifiers{}, KeyID::keyA}));
    EXPECT_EQ(ShortcutPicker::withKey(shiftK, KeyID::keyA),
              (RecordedShortcut{KeyModifiers::shift, KeyID::keyA}));
    EXPECT_EQ(ShortcutPicker::withKey(shiftK, std::nullopt), std::nullopt);
}

TEST(ShortcutPicker, TheDisclosureBuildsACombinationFromNothing) {
    ShortcutPicker picker("Shortcut", {{KeyID::keyA, "A"}, {KeyID::keyB, "B"}}, LegendSet{});
    std::vector<std::optional<RecordedShortcut>> changes;
    picker.onChange = [&](const std::optional<RecordedShortcut>& value) { changes.push_back(value); };
    EXPECT_FALSE(picker.disclosure().isChecked());
    for (QToolButton* toggle : picker.toggleButtons())
        EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(picker.keyPicker().currentText(), QStringLiteral("None"));
    Q_EMIT picker.keyPicker().activated(2);
    EXPECT_TRUE(picker.toggleButtons()[0]->isEnabled());
    picker.toggleButtons()[0]->click();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), (RecordedShortcut{KeyModifiers::control, KeyID::keyB}));
    // A recorded key outside the list still shows and keeps working with the toggles.
    picker.setShortcut(RecordedShortcut{KeyModifiers::shift, KeyID::f5});
    EXPECT_EQ(picker.keyPicker().currentText(), QStringLiteral("F5"));
    picker.setVerdict(std::string("Taken"), false, std::string("Careful"));
    EXPECT_FALSE(picker.refusalLabel().isHidden());
    EXPECT_FALSE(picker.warningLabel().isHidden());
}

TEST(SymbolPicker, TheSearchKeepsGroupsAndTheirOrder) {
    const auto all = SymbolPicker::groups("", SymbolCatalog::groups());
    EXPECT_EQ(all, SymbolCatalog::groups());
    const auto money = SymbolPicker::groups("money", SymbolCatalog::groups());
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money.front().title, "Work and money");
    EXPECT_TRUE(SymbolPicker::groups("no such symbol anywhere", SymbolCatalog::groups()).empty());
    // Only symbols that can be drawn are offered.
    EXPECT_FALSE(SymbolPicker::available().empty());
}

TEST(SymbolPicker, ACellClickHandsItsNameOverAndNoMatchSaysSo) {
    SymbolPicker picker;
    picker.resize(320, 220);
    picker.show();
    std::vector<std::string> picked;
    picker.onPick = [&](const std::string& name) { picked.push_back(name); };
    const std::string first = SymbolPicker::available().front().names.front();
    const auto frame = picker.grid().cellFrame(first);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(picker.grid().nameAt(frame->center()), first);
    picker.grid().onPick(first);
    EXPECT_EQ(picked, std::vector<std::string>{first});
    picker.setSelection("not.a.symbol");
    picker.searchField().setText("no such symbol anywhere");
    EXPECT_FALSE(picker.noMatch().isHidden());
    EXPECT_TRUE(picker.grid().groups().empty());
}

TEST(MiniBoardView, SizeAndUnitFollowTheBoard) {
    EXPECT_EQ(MiniBoardView::sizeAround(QSizeF(100.5, 40), true), QSize(117, 82));
    EXPECT_EQ(MiniBoardView::sizeAround(QSizeF(100.5, 40), false), QSize(117, 56));
    EXPECT_EQ(MiniBoardView::fittedUnit(400, 15, 26), 25);
    EXPECT_EQ(MiniBoardView::fittedUnit(1000, 15, 26), 26);
    EXPECT_EQ(MiniBoardView::fittedUnit(100, 15, 26), 12);
    EXPECT_EQ(MiniBoardView::fittedUnit(100, 0, 26), 26);
}

TEST(MiniBoardView, AppliesAFaceOnceAndReportsClicksOnKeysALayerTakes) {
    const Theme& theme = *BuiltInThemes::theme(BuiltInThemes::defaultID);
    const auto geometry = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    MiniBoardView board(theme, geometry, LegendSet{}, false, 26, "Keys");
    board.resize(board.sizeHint());
    FaceLabels face;
    face.face = BoardFace::layer(UUID::random());
    face.caps.emplace(KeyID::keyK, CapFace::label("Hi"));
    const KeySet held{KeyID::metaRight};
    const auto update = [&](std::optional<KeyID> selected, int iconVersion) {
        board.update(face, held, theme, geometry, LegendSet{}, false, selected, nullptr, iconVersion);
    };
    update(std::nullopt, 0);
    update(std::nullopt, 0);
    EXPECT_EQ(board.faceApplications(), 1);
    EXPECT_EQ(board.triggerUpdates(), 1);
    update(std::nullopt, 1);
    EXPECT_EQ(board.faceApplications(), 2);
    EXPECT_FALSE(board.ringFrame().has_value());
    update(KeyID::keyK, 1);
    ASSERT_TRUE(board.ringFrame().has_value());
    update(KeyID::numpad5, 1);  // not on this board
    EXPECT_FALSE(board.ringFrame().has_value());

    std::vector<KeyID> clicked;
    board.onSelect = [&](KeyID key) { clicked.push_back(key); };
    const auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, board.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&board, &press);
    };
    click(board.capFrame(KeyID::keyK)->center());
    click(board.capFrame(KeyID::metaLeft)->center());
    click(QPointF(1, 1));
    EXPECT_EQ(clicked, std::vector<KeyID>{KeyID::keyK});
}

}  // namespace
}  // namespace orvanta::testing
