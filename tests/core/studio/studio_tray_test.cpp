#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/studio/studio_tray.h"

namespace orvanta {
namespace {

TEST(StudioTray, SlidersSnapToTheirGridAndRange) {
    const struct {
        TraySlider slider;
        double value;
        std::optional<double> snapped;
    } cases[] = {
        {TraySlider::fadeOut, 10, 20},
        {TraySlider::fadeOut, 9.99, 0},
        {TraySlider::fadeOut, 30, 40},
        {TraySlider::fadeOut, 1210, 1200},
        {TraySlider::fadeOut, -15, 0},
        {TraySlider::legendSize, 16.5, 17},
        {TraySlider::legendSize, 10.4, 11},
        {TraySlider::legendSize, 30, 22},
        {TraySlider::corners, 0.5, 1},
        {TraySlider::corners, -0.5, 0},
        {TraySlider::caseCorners, 31, 30},
        {TraySlider::depth, std::nan(""), std::nullopt},
        {TraySlider::corners, std::numeric_limits<double>::infinity(), std::nullopt},
        {TraySlider::corners, -std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapped(c.slider, c.value), c.snapped) << rawValue(c.slider) << " " << c.value;
}

TEST(StudioTray, ValuesShowRoundedWithTheirUnit) {
    EXPECT_EQ(shownValue(TraySlider::corners, 12), "12 pt");
    EXPECT_EQ(shownValue(TraySlider::corners, 2.5), "3 pt");
    EXPECT_EQ(shownValue(TraySlider::fadeOut, 400), "400 ms");
    EXPECT_EQ(shownValue(TraySlider::depth, std::nan("")), "0 pt");
}

TEST(StudioTray, TabsOfferTheirTilesSlidersAndWells) {
    EXPECT_EQ(tabTiles(StudioTab::caps).size(), 4u);
    EXPECT_EQ(tabTiles(StudioTab::legends).size(), 9u);
    EXPECT_EQ(tabTiles(StudioTab::pill).size(), 3u);
    const auto sound = tabTiles(StudioTab::sound);
    ASSERT_EQ(sound.size(), SoundPackID::all.size() + 1);
    EXPECT_EQ(sound.back(), TrayTile::sound(std::nullopt));
    EXPECT_NE(TrayTile::sound(std::nullopt), TrayTile::sound(std::string("linear")));
    EXPECT_NE(TrayTile::font(FontChoice::named(LegendFont::system)), TrayTile::otherFont());
    const auto light = tabTiles(StudioTab::light);
    EXPECT_EQ(light[2], TrayTile::light(BacklightMode::wave));
    EXPECT_EQ(light.size(), 3 + StudioPalettes::lightSwatches().size());

    for (StudioTab tab : {StudioTab::pill, StudioTab::sound, StudioTab::colours, StudioTab::light})
        EXPECT_TRUE(tabSliders(tab).empty()) << rawValue(tab);
    for (StudioTab tab :
         {StudioTab::caps, StudioTab::press, StudioTab::plate, StudioTab::pill, StudioTab::sound})
        EXPECT_TRUE(tabWells(tab).empty()) << rawValue(tab);
    EXPECT_EQ(tabWells(StudioTab::colours),
              (std::vector<TrayWell>{TrayWell::letters, TrayWell::modifiers, TrayWell::accent}));
}

TEST(StudioTray, RawValuesReadBackExactly) {
    EXPECT_EQ(studioTabFromRawValue("case"), StudioTab::plate);
    for (std::string_view text : {"plate", "Caps", ""})
        EXPECT_FALSE(studioTabFromRawValue(text)) << text;
    for (StudioTab tab : allStudioTabs())
        EXPECT_EQ(studioTabFromRawValue(rawValue(tab)), tab);
    EXPECT_EQ(studioPreviewFromRawValue("both"), StudioPreview::both);
    EXPECT_EQ(keyColourPartFromRawValue("legend"), KeyColourPart::legend);
    EXPECT_FALSE(trayWellFromRawValue("Letters"));
}

}  // namespace
}  // namespace orvanta
