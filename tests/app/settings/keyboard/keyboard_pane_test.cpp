#include "app/settings/keyboard/keyboard_pane.h"

#include <QComboBox>

#include "app/menus/status_menu.h"
#include "render/board/keyboard_renderer.h"

#include "app/settings/frame/settings_fixture.h"

namespace orvanta::testing {
namespace {

class KeyboardPaneTest : public SettingsTest {
protected:
    std::shared_ptr<KeyboardPaneModel> model(std::function<void()> studio = nullptr) {
        return std::make_shared<KeyboardPaneModel>(
            *coordinator, [this] { return themes; }, isLaptop, [this] { return detected; }, std::move(studio),
            [this] { return options; });
    }

    ThemeMenuContent themes = ThemeMenuContent::builtInsOnly();
    AccessibilityDisplayOptions options;
};

TEST_F(KeyboardPaneTest, TheAutomaticRowsNameWhatTheyWouldPick) {
    auto pane = model();
    EXPECT_EQ(pane->modelChoices().front().title, "Automatic (PC Laptop)");
    std::vector<std::string> titles;
    for (const auto& choice : pane->modelChoices())
        titles.push_back(choice.section.empty() ? choice.title : choice.section + ": " + choice.title);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Automatic (PC Laptop)", "PC Keyboards: PC Laptop", "PC Keyboards: PC Tenkeyless",
                          "PC Keyboards: PC Full Size with Numeric Keypad", "Mac Keyboards: MacBook",
                          "Mac Keyboards: Magic Keyboard",
                          "Mac Keyboards: Magic Keyboard with Numeric Keypad", "Mac Keyboards: Tenkeyless"}));
    isLaptop = false;
    make();
    EXPECT_EQ(model()->automaticModelTitle(), "Automatic (PC Tenkeyless)");

    // With a standard chosen, the automatic row names the attached keyboard's; with Automatic chosen,
    // the one the board draws.
    detected = PhysicalStandard::iso;
    make();
    pane = model();
    EXPECT_EQ(pane->automaticStandardTitle(), "Automatic (ISO)");
    pane->setStandard(StandardChoice::jis);
    detected = PhysicalStandard::ansi;
    EXPECT_EQ(pane->standardChoices().front().title, "Automatic (ANSI)");
    EXPECT_EQ(coordinator->geometry().standard, PhysicalStandard::jis);
}

TEST_F(KeyboardPaneTest, TheSizePickerOffersCustomOnlyWhileTheUnitMatchesNoPreset) {
    auto pane = model();
    coordinator->select(OverlayMode::keyboard);
    coordinator->selectUnit(38);
    EXPECT_EQ(pane->sizeIndex(), 1);
    EXPECT_EQ(pane->sizeChoices().size(), 3u);
    EXPECT_EQ(pane->sizeHelp(), std::nullopt);

    coordinator->selectUnit(41);
    EXPECT_EQ(pane->sizeIndex(), std::nullopt);
    ASSERT_EQ(pane->sizeChoices().size(), 4u);
    EXPECT_EQ(pane->sizeChoices().back().title, "Custom");
    EXPECT_EQ(pane->sizeHelp(), std::string(KeyboardCopy::customHelp));

    pane->setSizeIndex(std::nullopt);
    pane->setSizeIndex(3);
    EXPECT_EQ(store->value().unit, 41);
    pane->setSizeIndex(1);
    EXPECT_EQ(store->value().unit, 38);
    EXPECT_EQ(pane->sizeChoices().size(), 3u);

    // In both mode the picker reads and sets the unit of that mode.
    coordinator->select(OverlayMode::both);
    pane->setSizeIndex(2);
    EXPECT_EQ(store->value().bothUnit, 48);
    EXPECT_EQ(store->value().unit, 38);
    EXPECT_EQ(pane->sizeIndex(), 2);
}

TEST_F(KeyboardPaneTest, ThemesComeInFamilySectionsWithTheOwnThemesLast) {
    auto pane = model();
    const auto builtIn = pane->themeSections();
    ASSERT_EQ(builtIn.size(), ThemeMenuContent::familyOrder.size());
    for (std::size_t i = 0; i < builtIn.size(); ++i)
        EXPECT_EQ(builtIn[i].title, ThemeMenuContent::familyOrder[i]);
    themes.mine.push_back({"mine-1", "My Theme"});
    const auto withMine = pane->themeSections();
    ASSERT_EQ(withMine.size(), builtIn.size() + 1);
    EXPECT_EQ(withMine.back().title, "Mine");

    pane->setThemeID("midnight");
    EXPECT_EQ(store->value().themeID, "midnight");
    EXPECT_EQ(pane->themeID(), "midnight");
    EXPECT_EQ(pane->previewTheme().id, "midnight");

    EXPECT_FALSE(pane->canOpenThemeStudio());
    int opened = 0;
    auto withStudio = model([&] { ++opened; });
    withStudio->openThemeStudio();
    EXPECT_EQ(opened, 1);
}

// The key size fits the width in whole points between 12 and 26, with 8 points of room all round.
TEST_F(KeyboardPaneTest, ThePreviewFitsTheWidthBetweenTheLargestAndTheSmallestKey) {
    const KeyboardGeometry& geometry = coordinator->geometry();
    const Theme& theme = coordinator->savedTheme();
    const double across = geometry.size.width + 2 * theme.plate.padding / Theme::referenceUnit;
    EXPECT_EQ(KeyboardPreview::unit(std::nullopt, geometry, theme), 26);
    EXPECT_EQ(KeyboardPreview::unit(std::numeric_limits<double>::infinity(), geometry, theme), 26);
    EXPECT_EQ(KeyboardPreview::unit(5000, geometry, theme), 26);
    EXPECT_EQ(KeyboardPreview::unit(16 + 20 * across + 0.25, geometry, theme), 20);
    EXPECT_EQ(KeyboardPreview::unit(16 + 20 * across - 0.5, geometry, theme), 19);
    EXPECT_EQ(KeyboardPreview::unit(100, geometry, theme), 12);

    const QSizeF largest = KeyboardPreview::size(std::nullopt, geometry, theme);
    const double margin = 26 * theme.plate.padding / Theme::referenceUnit;
    EXPECT_EQ(largest.width(), std::ceil(26 * geometry.size.width + 2 * margin + 16));
    EXPECT_EQ(largest.height(), std::ceil(26 * geometry.size.height + 2 * margin + 16));
}

TEST_F(KeyboardPaneTest, ThePaneWritesThroughTheCoordinatorAndItsPreviewFollowsChangesMadeElsewhere) {
    auto pane = model();
    settings->attach(SettingsPane::keyboard, pane);
    controller().show(SettingsPane::keyboard);
    QWidget* view = controller().view(SettingsPane::keyboard);
    ASSERT_NE(view, nullptr);
    auto* preview = dynamic_cast<KeyboardPreview*>(view->findChild<QWidget*>("keyboardPreview"));
    ASSERT_NE(preview, nullptr);
    const auto boxes = view->findChildren<QComboBox*>();
    ASSERT_EQ(boxes.size(), 4);
    QComboBox* keyboard = boxes[0];
    QComboBox* theme = boxes[3];

    // The boards are listed under their group's heading, which cannot be chosen.
    std::vector<std::string> rows;
    for (int row = 0; row < keyboard->count(); ++row) {
        const bool heading = !keyboard->itemData(row).isValid();
        EXPECT_EQ(heading, !(keyboard->model()->flags(keyboard->model()->index(row, 0)) & Qt::ItemIsEnabled));
        rows.push_back((heading ? "# " : "") + keyboard->itemText(row).trimmed().toStdString());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Automatic (PC Laptop)", "# PC Keyboards", "PC Laptop",
                                              "PC Tenkeyless", "PC Full Size with Numeric Keypad",
                                              "# Mac Keyboards", "MacBook", "Magic Keyboard",
                                              "Magic Keyboard with Numeric Keypad", "Tenkeyless"}));
    Q_EMIT keyboard->activated(1);  // a heading
    EXPECT_EQ(store->value().model, std::nullopt);

    // The full-size board is wider than the laptop's, on the preview too.
    preview->resize(2000, preview->heightForWidth(2000));
    const int compactWidth = preview->image().width();
    const int fullSize = keyboard->findData(QStringLiteral("pcFullSize"));
    keyboard->setCurrentIndex(fullSize);
    Q_EMIT keyboard->activated(fullSize);
    EXPECT_EQ(store->value().model, KeyboardModel::pcFullSize);
    EXPECT_EQ(preview->renderer().geometry().model, KeyboardModel::pcFullSize);
    EXPECT_GT(preview->image().width(), compactWidth);

    const int midnight = theme->findData(QStringLiteral("midnight"));
    ASSERT_GE(midnight, 0);
    theme->setCurrentIndex(midnight);
    Q_EMIT theme->activated(midnight);
    EXPECT_EQ(coordinator->savedThemeID(), "midnight");

    // A change made from the menu shows on the pane.
    coordinator->select(std::optional<KeyboardModel>(KeyboardModel::tenkeyless));
    EXPECT_EQ(keyboard->currentIndex(), keyboard->findData(QStringLiteral("tenkeyless")));
    EXPECT_EQ(preview->renderer().geometry().model, KeyboardModel::tenkeyless);
    coordinator->select(std::string("space-black"));
    EXPECT_EQ(theme->currentData().toString(), "space-black");

    // A narrow pane draws smaller keys; the contrast setting reaches the picture at the next redraw.
    preview->resize(200, preview->heightForWidth(200));
    options.increaseContrast = true;
    settings->refresh();
    EXPECT_EQ(preview->drawnUnit(), 12);
    EXPECT_TRUE(preview->renderer().options().increaseContrast);
    EXPECT_TRUE(preview->renderer().options().reduceMotion);
    EXPECT_TRUE(preview->renderer().looks().empty() || !preview->renderer().isLit(KeyID::keyA));
}

}  // namespace
}  // namespace orvanta::testing
