#include "core/settings/overlay_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "support/fixtures.h"

namespace orvanta {
namespace {

using testing::compactJSON;
using testing::parsedJSON;

OverlaySettings read(std::string_view text) {
    auto settings = overlaySettingsFromJSON(parsedJSON(text));
    EXPECT_TRUE(settings) << text;
    return settings ? *settings : OverlaySettings{};
}

TEST(OverlaySettings, DefaultsWriteTwelveKeysAndReadBack) {
    EXPECT_EQ(read("{}"), OverlaySettings{});

    const JSONValue written = toJSON(OverlaySettings{});
    ASSERT_TRUE(written.isObject());
    EXPECT_EQ(written.asObject()->size(), 12u);
    for (std::string_view absent : {"model", "lastDisplay", "idleFadeSeconds"})
        EXPECT_EQ(written.find(absent), nullptr) << absent;
    EXPECT_EQ(compactJSON(*written.find("bothLayout")), R"({"positions":{}})");
    EXPECT_EQ(overlaySettingsFromJSON(written), OverlaySettings{});
}

TEST(OverlaySettings, EveryFieldSurvivesARoundTrip) {
    OverlaySettings settings;
    settings.visible = false;
    settings.model = KeyboardModel::magicKeyboardNumeric;
    settings.standard = StandardChoice::jis;
    settings.themeID = "no-such-theme";
    settings.unit = 30.5;
    settings.positions = {{"1", {0.5, 0.25}}, {"2", {-0.125, 1.5}}};
    settings.lastDisplay = "2";
    settings.mode = OverlayMode::pill;
    settings.pill = PillSettings(PillFilter::shortcutsAndSpecialKeys, 8, 10, 0.8);
    settings.pillLayout = {{{"1", {0.75, 0.0}}}, "1", {}};
    settings.bothLayout = {{{"3", {0.375, 0.5}}}, std::nullopt, {}};
    settings.bothUnit = 60;
    settings.cheatsheets = CheatsheetSettings(FillMode::visible, OptionHold::shortcuts, 0.8);
    settings.followsActiveDisplay = true;
    settings.idleFadeSeconds = 5;

    auto text = toJSON(settings).write(JSONStyle::compact);
    ASSERT_TRUE(text);
    EXPECT_EQ(read(*text), settings);
}

// Members a newer version keeps inside a surface's layout go back into the file as they were, like
// those of the settings themselves and of the pill.
TEST(OverlaySettings, UnknownMembersInsideTheLayoutsAreWrittenBack) {
    const OverlaySettings settings = read(
        R"({"pillLayout": {"positions": {}, "anchor": "top"}, "bothLayout": {"positions": {}, "gap": [1, 2]},)"
        R"( "pill": {"filter": "everything", "glow": true}, "future": 1})");
    const JSONValue written = toJSON(settings);
    EXPECT_EQ(compactJSON(*written.find("pillLayout")), R"({"anchor":"top","positions":{}})");
    EXPECT_EQ(compactJSON(*written.find("bothLayout")), R"({"gap":[1,2],"positions":{}})");
    EXPECT_EQ(*written.find("pill")->find("glow"), JSONValue(true));
    EXPECT_EQ(*written.find("future"), JSONValue(int64_t{1}));
}

TEST(OverlaySettings, SettingsFromBeforeBothModeKeepTheBoardWhereItWas) {
    const OverlaySettings settings = read(testing::fixture("settings/overlay_before_both_mode.json"));

    EXPECT_EQ(settings.unit, 44);
    EXPECT_EQ(settings.bothUnit, 44);
    EXPECT_EQ(settings.positions.size(), 2u);
    EXPECT_EQ(settings.bothLayout, settings.keyboardLayout());
    EXPECT_EQ(settings.bothLayout.lastDisplay, "69733382");
    EXPECT_EQ(settings.pillLayout, SurfaceLayout{});
    EXPECT_EQ(settings.model, KeyboardModel::tenkeyless);
    EXPECT_EQ(settings.standard, StandardChoice::iso);
    EXPECT_EQ(settings.pill.historyLength(), 6);
    EXPECT_EQ(settings.cheatsheets.fill, FillMode::blank);
    EXPECT_EQ(settings.idleFadeSeconds, 30);
    // Keys that are not fields are written back as they were.
    ASSERT_NE(toJSON(settings).find("legacyFlag"), nullptr);
    EXPECT_EQ(*toJSON(settings).find("legacyFlag"), JSONValue(1.0));
}

TEST(OverlaySettings, PresentButUnusableBothFieldsTakeThePlainDefaults) {
    const OverlaySettings settings = read(
        R"({"unit":44,"positions":{"a":{"centreX":0.5,"bottomY":0.5}},"lastDisplay":"a",
            "bothLayout":null,"bothUnit":null})");
    EXPECT_EQ(settings.bothLayout, SurfaceLayout{});
    EXPECT_EQ(settings.bothUnit, 38);

    const OverlaySettings typed = read(R"({"unit":44,"bothLayout":[1],"bothUnit":"big"})");
    EXPECT_EQ(typed.bothLayout, SurfaceLayout{});
    EXPECT_EQ(typed.bothUnit, 38);
}

TEST(OverlaySettings, AnUnusableMemberFallsBackAloneAndSilently) {
    const struct {
        std::string_view stored;
        bool (*holds)(const OverlaySettings&);
    } cases[] = {
        {R"({"idleFadeSeconds":7})", [](const OverlaySettings& s) { return !s.idleFadeSeconds; }},
        {R"({"idleFadeSeconds":10})", [](const OverlaySettings& s) { return s.idleFadeSeconds == 10.0; }},
        {R"({"idleFadeSeconds":"10"})", [](const OverlaySettings& s) { return !s.idleFadeSeconds; }},
        {R"({"idleFadeSeconds":null})", [](const OverlaySettings& s) { return !s.idleFadeSeconds; }},
        {R"({"mode":"Both"})", [](const OverlaySettings& s) { return s.mode == OverlayMode::both; }},
        {R"({"mode":"keyboard"})", [](const OverlaySettings& s) { return s.mode == OverlayMode::keyboard; }},
        {R"({"model":"laptop"})", [](const OverlaySettings& s) { return !s.model; }},
        {R"({"standard":"ISO"})",
         [](const OverlaySettings& s) { return s.standard == StandardChoice::automatic; }},
        {R"({"visible":"no"})", [](const OverlaySettings& s) { return s.visible; }},
        {R"({"themeID":7})", [](const OverlaySettings& s) { return s.themeID == "space-black"; }},
        {R"({"unit":"44"})", [](const OverlaySettings& s) { return s.unit == 38; }},
        {R"({"lastDisplay":3})", [](const OverlaySettings& s) { return !s.lastDisplay; }},
        {R"({"pill":"big"})", [](const OverlaySettings& s) { return s.pill == PillSettings{}; }},
        {R"({"pill":{"historyLength":2}})",
         [](const OverlaySettings& s) { return s.pill.historyLength() == 2; }},
        {R"({"cheatsheets":[]})",
         [](const OverlaySettings& s) { return s.cheatsheets == CheatsheetSettings{}; }},
        {R"({"pillLayout":{"positions":5,"lastDisplay":"x"}})",
         [](const OverlaySettings& s) {
             return s.pillLayout == SurfaceLayout{{}, "x", {}};
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(read(c.stored))) << c.stored;
}

TEST(OverlaySettings, OneBadPositionEmptiesTheWholeMap) {
    for (std::string_view bad :
         {R"({"centreX":0.5})", R"({"centreX":0.5,"bottomY":"0"})", "[0.5,0.5]", "null"}) {
        const std::string entries =
            std::string(R"({"a":{"centreX":0.5,"bottomY":0.5},"b":)") + std::string(bad) + "}";
        const OverlaySettings settings =
            read(R"({"positions":)" + entries + R"(,"pillLayout":{"positions":)" + entries + "}}");
        EXPECT_TRUE(settings.positions.empty()) << bad;
        EXPECT_TRUE(settings.pillLayout.positions.empty()) << bad;
    }
}

TEST(OverlaySettings, OnlyAnObjectReads) {
    for (std::string_view stored : {"[]", R"("overlay")", "3", "null", "true"}) {
        auto settings = overlaySettingsFromJSON(parsedJSON(stored));
        ASSERT_FALSE(settings) << stored;
        EXPECT_EQ(settings.error().description, "overlay.v1 is not a JSON object");
    }
    EXPECT_FALSE(surfaceLayoutFromJSON(parsedJSON("[]")));
    EXPECT_FALSE(displayPositionFromJSON(parsedJSON(R"({"centreX":1})")));
}

TEST(OverlaySettings, BothModeHasItsOwnBoardPlaceAndSize) {
    OverlaySettings settings;
    const SurfaceLayout here{{{"d", {0.5, 0.5}}}, "d", {}};
    settings.setBoardLayout(here, OverlayMode::pill);
    settings.setBoardUnit(50, OverlayMode::pill);
    EXPECT_EQ(settings.keyboardLayout(), here);
    EXPECT_EQ(settings.boardLayout(OverlayMode::keyboard), here);
    EXPECT_EQ(settings.unit, 50);
    EXPECT_EQ(settings.boardUnit(OverlayMode::keyboard), 50);
    EXPECT_EQ(settings.bothLayout, SurfaceLayout{});
    EXPECT_EQ(settings.boardUnit(OverlayMode::both), 38);

    settings.setBoardLayout(SurfaceLayout{{}, "e", {}}, OverlayMode::both);
    settings.setBoardUnit(30, OverlayMode::both);
    EXPECT_EQ(settings.boardLayout(OverlayMode::both).lastDisplay, "e");
    EXPECT_EQ(settings.bothUnit, 30);
    EXPECT_EQ(settings.boardLayout(OverlayMode::pill), here);
    EXPECT_EQ(settings.unit, 50);
}

// A stored size is kept as it was, but no size outside the range can reach a renderer, however the
// value got there.
TEST(OverlaySettings, KeySizesReachTheBoardOnlyInsideTheRange) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double stored, drawn;
    } cases[] = {
        {26, 26}, {64, 64}, {38.5, 38.5},   {100, 64},       {25.75, 26},
        {-5, 26}, {0, 26},  {infinity, 38}, {-infinity, 38}, {std::numeric_limits<double>::quiet_NaN(), 38},
    };
    for (const auto& c : cases) {
        OverlaySettings settings;
        settings.unit = c.stored;
        settings.bothUnit = c.stored;
        EXPECT_EQ(settings.boardUnit(OverlayMode::keyboard), c.drawn) << c.stored;
        EXPECT_EQ(settings.boardUnit(OverlayMode::both), c.drawn) << c.stored;
        settings.setBoardUnit(c.stored, OverlayMode::pill);
        EXPECT_EQ(settings.unit, c.drawn) << c.stored;
    }

    const OverlaySettings big = read(R"({"unit":100,"bothUnit":1e300})");
    EXPECT_EQ(big.unit, 100);
    EXPECT_EQ(big.boardUnit(OverlayMode::keyboard), 64);
    EXPECT_EQ(big.boardUnit(OverlayMode::both), 64);
    EXPECT_EQ(compactJSON(*toJSON(big).find("unit")), "100");
}

TEST(OverlaySettings, ANonFiniteSizeRefusesToBeWritten) {
    OverlaySettings settings;
    settings.unit = std::numeric_limits<double>::infinity();
    auto text = toJSON(settings).write(JSONStyle::compact);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), JSONError::nonFiniteNumber);
}

TEST(OverlaySettings, RawValues) {
    for (StandardChoice choice : allStandardChoices())
        EXPECT_EQ(standardChoiceFromRawValue(rawValue(choice)), choice);
    for (OverlayMode mode : allOverlayModes())
        EXPECT_EQ(overlayModeFromRawValue(rawValue(mode)), mode);
    EXPECT_EQ(rawValue(StandardChoice::automatic), "automatic");
    EXPECT_EQ(rawValue(OverlayMode::keyboard), "keyboard");
    EXPECT_EQ(allOverlayModes()[2], OverlayMode::both);
}

}  // namespace
}  // namespace orvanta
