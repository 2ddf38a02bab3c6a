#include <gtest/gtest.h>

#include "core/profiles/profile.h"

namespace orvanta {
namespace {

UUID uuid(std::string_view text) {
    return UUID::parse(text).value_or(UUID{});
}

Profile profile(std::string_view id, std::string name, std::optional<BuiltInProfile> kind = std::nullopt) {
    Profile p;
    p.id = uuid(id);
    p.name = std::move(name);
    p.builtIn = kind;
    return p;
}

// Every field away from its default, so that a field copied from the wrong side shows.
OverlaySettings settings(double base, std::string theme, OverlayMode mode, std::string display) {
    OverlaySettings s;
    s.visible = base < 40;
    s.model = base < 40 ? KeyboardModel::macBook : KeyboardModel::tenkeyless;
    s.standard = base < 40 ? StandardChoice::iso : StandardChoice::jis;
    s.themeID = std::move(theme);
    s.unit = base;
    s.positions = {{display, DisplayPosition{0.25, 0.5}}};
    s.lastDisplay = display;
    s.mode = mode;
    s.pill = PillSettings(PillFilter::shortcutsOnly, base < 40 ? 2 : 6, 1.5, 1.125);
    s.pillLayout = SurfaceLayout{{{display, DisplayPosition{0.75, 0.125}}}, std::nullopt, {}};
    s.bothLayout = SurfaceLayout{{}, display, {}};
    s.bothUnit = base + 2;
    s.cheatsheets = CheatsheetSettings(FillMode::blank, OptionHold::shortcuts, base < 40 ? 0.2 : 0.8);
    s.followsActiveDisplay = base < 40;
    s.idleFadeSeconds = base < 40 ? 3.0 : 30.0;
    return s;
}

TEST(ProfileLook, ApplyingChangesExactlyTheCoveredFields) {
    const OverlaySettings from = settings(30, "mine-dusk", OverlayMode::pill, "DP-1");
    const OverlaySettings onto = settings(50, "space-black", OverlayMode::keyboard, "HDMI-2");
    OverlaySettings expected = onto;
    expected.mode = from.mode;
    expected.themeID = from.themeID;
    expected.unit = from.unit;
    expected.bothUnit = from.bothUnit;
    expected.pill = from.pill;
    expected.positions = from.positions;
    expected.lastDisplay = from.lastDisplay;
    expected.bothLayout = from.bothLayout;
    expected.pillLayout = from.pillLayout;
    EXPECT_EQ(ProfileLook(from).applied(onto), expected);
    EXPECT_EQ(ProfileLook(onto).applied(onto), onto);
    EXPECT_EQ(ProfileLook(), ProfileLook(OverlaySettings{}));
}

// Leaving a profile captures its look anew from the settings; what this version does not read of the
// stored look, in its pill and its layouts too, stays with the profile.
TEST(ProfileLook, ARecaptureKeepsWhatThisVersionDoesNotRead) {
    ProfileLook stored;
    stored.extras["future"] = JSONValue(int64_t{1});
    stored.pill.extras["glow"] = JSONValue(true);
    stored.keyboardLayout.extras["anchor"] = JSONValue("top");
    stored.bothLayout.extras["gap"] = JSONValue(int64_t{2});
    stored.pillLayout.extras["anchor"] = JSONValue("bottom");
    OverlaySettings now = settings(30, "mine-dusk", OverlayMode::pill, "DP-1");
    now.pill.extras["glow"] = JSONValue(false);  // the settings' own value wins

    const ProfileLook look = stored.recaptured(now);
    ProfileLook expected(now);
    expected.extras = stored.extras;
    expected.keyboardLayout.extras = stored.keyboardLayout.extras;
    expected.bothLayout.extras = stored.bothLayout.extras;
    expected.pillLayout.extras = stored.pillLayout.extras;
    EXPECT_EQ(look, expected);
    EXPECT_EQ(look.pill.extras.at("glow"), JSONValue(false));
}

TEST(ProfileLook, AppliesSizesOutsideTheRangeUnchanged) {
    ProfileLook look;
    look.unit = 100;
    look.bothUnit = 12;
    OverlaySettings applied = look.applied(OverlaySettings{});
    EXPECT_EQ(applied.unit, 100);
    EXPECT_EQ(applied.bothUnit, 12);
}

TEST(ProfileSet, FindsTheFirstProfileByIdAndByKind) {
    ProfileSet set;
    set.profiles = {profile("00000000-0000-4000-8000-000000000001", "Talk", BuiltInProfile::presenting),
                    profile("00000000-0000-4000-8000-000000000002", "Class", BuiltInProfile::learning),
                    profile("00000000-0000-4000-8000-000000000003", "Demo", BuiltInProfile::presenting)};
    ASSERT_NE(set.profile(uuid("00000000-0000-4000-8000-000000000002")), nullptr);
    EXPECT_EQ(set.profile(uuid("00000000-0000-4000-8000-000000000002"))->name, "Class");
    EXPECT_EQ(set.profile(uuid("00000000-0000-4000-8000-000000000009")), nullptr);
    ASSERT_NE(set.builtIn(BuiltInProfile::presenting), nullptr);
    EXPECT_EQ(set.builtIn(BuiltInProfile::presenting)->name, "Talk");
    EXPECT_EQ(set.builtIn(BuiltInProfile::recording), nullptr);
}

TEST(BuiltInProfile, OnlyTheLowerCaseRawValuesAreKinds) {
    for (BuiltInProfile kind : allBuiltInProfiles())
        EXPECT_EQ(builtInProfileFromRawValue(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(BuiltInProfile::recording), "recording");
    EXPECT_EQ(name(BuiltInProfile::learning), "Learning");
    EXPECT_FALSE(builtInProfileFromRawValue("Recording"));
    EXPECT_FALSE(builtInProfileFromRawValue(""));
    EXPECT_EQ(allBuiltInProfiles()[0], BuiltInProfile::recording);
}

}  // namespace
}  // namespace orvanta
