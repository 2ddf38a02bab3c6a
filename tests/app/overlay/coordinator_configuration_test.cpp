#include "coordinator_fixture.h"

#include <limits>

#include "support/recording_log_sink.h"

namespace orvanta::testing {
namespace {

using Configuration = CoordinatorTest;

Theme edited(Theme theme, std::string name) {
    theme.name = std::move(name);
    return theme;
}

TEST_F(Configuration, TheModelFollowsTheKindOfComputerUnlessStored) {
    // Automatic pictures the PC on the desk: a laptop's own keyboard, else a tenkeyless one.
    isLaptop = true;
    make();
    EXPECT_EQ(coordinator->geometry().model, KeyboardModel::pcLaptop);
    isLaptop = false;
    make();
    EXPECT_EQ(coordinator->geometry().model, KeyboardModel::pcTenkeyless);
    OverlaySettings stored;
    stored.model = KeyboardModel::tenkeyless;
    make(stored);
    EXPECT_EQ(coordinator->geometry().model, KeyboardModel::tenkeyless);
}

TEST_F(Configuration, BoardChangesAreAnnouncedOnlyWhenTheBoardChanges) {
    make();
    int boardChanges = 0, settingsChanges = 0;
    coordinator->onBoardChanged = [&] { ++boardChanges; };
    coordinator->onSettingsChanged = [&] { ++settingsChanges; };

    coordinator->select(std::optional<KeyboardModel>(KeyboardModel::pcLaptop));  // the model in force
    EXPECT_EQ(boardChanges, 0);
    EXPECT_EQ(settingsChanges, 1);

    // With the standard automatic, every application asks the detector again.
    const int asks = standardAsks;
    detected = PhysicalStandard::iso;
    coordinator->select(std::string("space-black"));
    EXPECT_EQ(standardAsks, asks + 1);
    EXPECT_EQ(boardChanges, 1);
    EXPECT_EQ(coordinator->geometry().standard, PhysicalStandard::iso);

    coordinator->select(StandardChoice::jis);
    EXPECT_EQ(boardChanges, 2);
    EXPECT_EQ(board->looks.back().standard, PhysicalStandard::jis);
}

TEST_F(Configuration, AMissingThemeFallsBackWithoutForgettingTheStoredId) {
    OverlaySettings stored;
    stored.themeID = "my-own";
    make(stored);
    std::vector<std::string> announced;
    int settingsChanges = 0;
    coordinator->onThemeChanged = [&](const Theme& theme) { announced.push_back(theme.id); };
    coordinator->onSettingsChanged = [&] { ++settingsChanges; };
    EXPECT_EQ(coordinator->currentThemeID(), "space-black");
    EXPECT_EQ(coordinator->savedThemeID(), "space-black");
    EXPECT_EQ(coordinator->settings().themeID, "my-own");

    coordinator->themesChanged();  // nothing new in the library
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(settingsChanges, 0);

    Theme mine = BuiltInThemes::spaceBlack();
    mine.id = "my-own";
    library["my-own"] = mine;
    coordinator->themesChanged();
    EXPECT_EQ(announced, std::vector<std::string>{"my-own"});
    EXPECT_EQ(board->looks.back().themeID, "my-own");

    library["my-own"] = edited(mine, "Renamed");
    coordinator->themesChanged();
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_EQ(coordinator->savedTheme().name, "Renamed");
    EXPECT_EQ(settingsChanges, 2);
}

TEST_F(Configuration, TemporaryThemesAreShownButNeverSavedOrAnnounced) {
    make();
    std::vector<std::string> announced;
    int settingsChanges = 0;
    coordinator->onThemeChanged = [&](const Theme& theme) { announced.push_back(theme.id); };
    coordinator->onSettingsChanged = [&] { ++settingsChanges; };
    const Theme& frosted = *BuiltInThemes::theme("frosted");

    coordinator->setTemporaryTheme(std::nullopt);
    EXPECT_EQ(settingsChanges, 0);
    const std::size_t looks = board->looks.size();
    coordinator->setTemporaryTheme(frosted);
    coordinator->setTemporaryTheme(frosted);
    EXPECT_EQ(board->looks.size(), looks + 1);
    EXPECT_EQ(settingsChanges, 1);
    EXPECT_EQ(coordinator->currentThemeID(), "frosted");
    EXPECT_EQ(coordinator->savedThemeID(), "space-black");

    // It stays through other choices and library changes; the saved theme's edit is announced as saved.
    coordinator->selectSize(2);
    EXPECT_EQ(board->looks.back().themeID, "frosted");
    library["space-black"] = edited(BuiltInThemes::spaceBlack(), "Edited");
    coordinator->themesChanged();
    EXPECT_EQ(announced, std::vector<std::string>{"space-black"});
    EXPECT_EQ(board->looks.back().themeID, "frosted");

    coordinator->setTemporaryTheme(std::nullopt);
    EXPECT_EQ(board->looks.back().themeID, "space-black");
    EXPECT_EQ(announced.size(), 1u);

    // A choice ends the temporary theme.
    coordinator->setTemporaryTheme(frosted);
    coordinator->select(std::string("space-black"));
    EXPECT_FALSE(coordinator->temporaryTheme());
    EXPECT_EQ(coordinator->currentThemeID(), "space-black");
}

TEST_F(Configuration, SizesFollowTheMode) {
    OverlaySettings keyboard;
    keyboard.mode = OverlayMode::keyboard;
    keyboard.unit = 30;
    keyboard.bothUnit = 48;
    make(keyboard);
    EXPECT_EQ(board->looks.back().unit, 30);
    EXPECT_EQ(coordinator->boardSizeIndex(), 0);

    coordinator->select(OverlayMode::both);
    EXPECT_EQ(board->looks.back().unit, 48);
    EXPECT_EQ(coordinator->selectedSize(), 2);
    coordinator->selectSize(1);
    EXPECT_EQ(store->value().bothUnit, 38);
    EXPECT_EQ(store->value().unit, 30);
    EXPECT_EQ(store->value().pill.scale(), 1.0);

    coordinator->select(OverlayMode::keyboard);
    EXPECT_EQ(board->looks.back().unit, 30);

    coordinator->select(OverlayMode::pill);
    PillSettings pill = store->value().pill;
    pill.filter = PillFilter::shortcutsOnly;
    coordinator->select(pill);
    coordinator->selectSize(0);
    EXPECT_EQ(store->value().pill.scale(), 0.8);
    EXPECT_EQ(store->value().pill.filter, PillFilter::shortcutsOnly);
    EXPECT_EQ(store->value().unit, 30);
    EXPECT_EQ(coordinator->selectedSize(), 0);

    int changes = 0;
    coordinator->onSettingsChanged = [&] { ++changes; };
    coordinator->selectSize(3);
    coordinator->selectSize(-1);
    EXPECT_EQ(changes, 0);
}

TEST_F(Configuration, KeySizesStayInTheBoardsRangeSoSavingNeverStops) {
    ScopedRecordingLog log;
    make();
    coordinator->selectUnit(41);
    EXPECT_EQ(store->value().bothUnit, 41);
    EXPECT_EQ(coordinator->boardSizeIndex(), std::nullopt);
    EXPECT_EQ(coordinator->selectedSize(), std::nullopt);

    const struct {
        double asked, stored;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), OverlaySettings::defaultUnit},
        {std::numeric_limits<double>::infinity(), OverlaySettings::defaultUnit},
        {1000, OverlaySettings::unitRange.upper},
        {2, OverlaySettings::unitRange.lower},
    };
    for (const auto& c : cases) {
        coordinator->selectUnit(c.asked);
        EXPECT_EQ(store->value().bothUnit, c.stored) << c.asked;
        EXPECT_EQ(board->looks.back().unit, c.stored) << c.asked;
        EXPECT_EQ(SettingsStore(defaults).value().bothUnit, c.stored) << c.asked;  // saved, not only held
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(Configuration, ModeSelectionAndItsListeners) {
    make();
    attachPill();
    std::vector<LookPick> picks;
    int settingsChanges = 0;
    coordinator->onLookPicked = [&](const LookPick& pick) { picks.push_back(pick); };
    coordinator->onSettingsChanged = [&] { ++settingsChanges; };
    type(KeyID::keyA);
    ASSERT_FALSE(pill->last.empty());

    coordinator->select(OverlayMode::both);  // already stored: only the pick
    EXPECT_EQ(picks, std::vector<LookPick>{LookPick::mode(OverlayMode::both)});
    EXPECT_EQ(settingsChanges, 0);
    EXPECT_FALSE(pill->last.empty());

    coordinator->select(std::string("frosted"));
    EXPECT_EQ(picks.back(), LookPick::theme("frosted"));
    EXPECT_EQ(settingsChanges, 1);
    EXPECT_EQ(pill->look.style, BuiltInThemes::theme("frosted")->pill);
}

TEST_F(Configuration, PillScaleReappliesTheBoardOnlyInBothMode) {
    make();
    attachPill();
    const std::size_t looks = board->looks.size();
    PillSettings bigger = store->value().pill;
    bigger.setScale(1.25);
    coordinator->select(bigger);
    EXPECT_EQ(board->looks.size(), looks + 1);
    EXPECT_EQ(pill->look.scale, 1.25);

    coordinator->select(OverlayMode::pill);
    const std::size_t pillLooks = board->looks.size();
    bigger.setScale(0.8);
    coordinator->select(bigger);
    EXPECT_EQ(board->looks.size(), pillLooks);
    EXPECT_EQ(pill->look.scale, 0.8);
}

TEST_F(Configuration, ALayoutChangeShowsTheNewLegends) {
    make();
    legends.sourceName = "German";
    coordinator->inputSourceChanged();
    EXPECT_EQ(board->looks.back().legendSource, "German");
}

TEST_F(Configuration, ReloadTakesOverAWholeNewValue) {
    make();
    attachPill();
    coordinator->setTemporaryLayer(
        Layer(UUID::random(), "L", true, LayerKind::custom, LayerTrigger::hyper()));
    type(KeyID::keyA);
    std::vector<bool> announced;
    coordinator->onShownChange = [&](bool shown) { announced.push_back(shown); };

    OverlaySettings replaced = store->value();
    replaced.visible = false;
    store->setValue(replaced);
    coordinator->reloadSettings();
    EXPECT_TRUE(pill->last.empty());
    EXPECT_FALSE(board->shown);
    EXPECT_FALSE(coordinator->temporaryLayer());
    EXPECT_EQ(announced, std::vector<bool>{false});
}

}  // namespace
}  // namespace orvanta::testing
