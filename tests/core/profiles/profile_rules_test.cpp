#include "core/profiles/profile_rules.h"

#include <clocale>

#include <gtest/gtest.h>

#include "core/profiles/profile_codec.h"
#include "core/profiles/profiles_copy.h"
#include "support/cannot_run.h"

namespace orvanta {
namespace {

UUID numbered(int n) {
    UUID id;
    id.bytes[15] = static_cast<uint8_t>(n);
    return id;
}

ProfileSet named(std::initializer_list<std::string> names) {
    ProfileSet set;
    int n = 0;
    for (const std::string& name : names) {
        Profile profile;
        profile.id = numbered(++n);
        profile.name = name;
        set.profiles.push_back(std::move(profile));
    }
    return set;
}

TEST(ProfileRules, SeedTakesThreeIdsInOrder) {
    int calls = 0;
    OverlaySettings settings;
    settings.mode = OverlayMode::keyboard;
    const ProfileSet set = ProfileRules::seed(settings, [&] { return numbered(++calls); });
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(set.profiles.size(), 3u);
    EXPECT_EQ(set.profiles[0].id, numbered(1));
    EXPECT_EQ(set.profiles[2].id, numbered(3));
    EXPECT_EQ(set.chosen, numbered(1));
    EXPECT_EQ(set.active, numbered(1));
    EXPECT_EQ(set.profiles[0].look.mode, OverlayMode::keyboard);
    EXPECT_EQ(set.profiles[2].look.mode, OverlayMode::both);
    EXPECT_EQ(set.profiles[2].look.pill, PillSettings(PillFilter::shortcutsOnly, 6, 6.0, 1.0));
    EXPECT_EQ(set.profiles[2].look.unit, set.profiles[0].look.unit);
}

TEST(ProfileRules, TargetAndClaimantFollowListOrderAndExactIds) {
    ProfileSet set = named({"A", "B", "C"});
    set.profiles[1].apps = {{"xterm", "XTerm", std::nullopt, std::nullopt}};
    set.profiles[2].apps = {{"xterm", "XTerm", std::nullopt, std::nullopt}};
    EXPECT_FALSE(ProfileRules::target("xterm", ProfileSet{}));
    set.chosen = numbered(1);
    EXPECT_EQ(ProfileRules::target("xterm", set), numbered(2));
    EXPECT_EQ(ProfileRules::target("XTerm", set), numbered(1));
    EXPECT_EQ(ProfileRules::target(std::nullopt, set), numbered(1));
    EXPECT_FALSE(ProfileRules::refusal("xterm", "XTerm", numbered(2), named({"B"})));
    EXPECT_EQ(ProfileRules::refusal("xterm", "XTerm", numbered(1), set),
              "XTerm already switches to B. Remove it there first to use it here.");
}

TEST(ProfileRules, UniqueNamesFitTheStoredLength) {
    const std::string forty(40, 'x');
    const struct {
        ProfileSet set;
        std::string name, unique;
    } cases[] = {
        {named({"Recording"}), "recording", "recording 2"},
        {named({"My Profile", "my profile 2"}), "My Profile", "My Profile 3"},
        {named({"Other"}), "Mine", "Mine"},
        // Name and suffix together stay within 40 characters, so the next start reads the same name.
        {named({forty}), forty, std::string(38, 'x') + " 2"},
        {named({"é" + std::string(39, 'y')}), "é" + std::string(39, 'y'), "é" + std::string(37, 'y') + " 2"},
    };
    for (const auto& c : cases) {
        const std::string unique = ProfileRules::uniqueName(c.name, c.set);
        EXPECT_EQ(unique, c.unique) << c.name;
        EXPECT_EQ(ProfileRules::cleanName(unique), unique) << c.name;
    }
}

TEST(ProfileWords, LinesAndNumbers) {
    EXPECT_EQ(ProfileWords::pillLine(PillSettings(PillFilter::everything, 1, 1.0, 1.0)),
              "Everything, 1 chip, fades after 1 second");
    EXPECT_EQ(ProfileWords::pillLine(PillSettings(PillFilter::shortcutsOnly, 6, 3.0, 1.0)),
              "Shortcuts only, 6 chips, fades after 3 seconds");
    EXPECT_EQ(ProfileWords::pillLine(PillSettings(PillFilter::everything, 2, 2.5, 1.0)),
              "Everything, 2 chips, fades after 2.5 seconds");
    EXPECT_EQ(ProfileSectionWords::sound("Linear", 0.005, true), "Linear at 1%, always");
    EXPECT_EQ(ProfileSectionWords::sound("Thock", 0.5, false), "Thock at 50%, while the overlay shows");
    EXPECT_FALSE(ProfilesCopy::unreadable(0));
    EXPECT_EQ(ProfilesCopy::removeUnreadable(0), "Remove Unreadable Profiles");

    const std::vector<ProfileWords::SizePreset> presets{
        {"Small", 30, 0.8}, {"Medium", 38, 1.0}, {"Large", 48, 1.25}};
    ProfileLook look;
    look.mode = OverlayMode::both;
    look.unit = 38;
    look.bothUnit = 30;
    EXPECT_EQ(ProfileWords::sizeOf(look, presets), "Small");
    look.mode = OverlayMode::pill;
    look.pill.setScale(1.1);
    EXPECT_EQ(ProfileWords::sizeOf(look, presets), "Custom");
}

// A locale with a decimal comma, as the toolkit sets one from the person's environment, must not
// reach a summary.
TEST(ProfileWords, NumbersIgnoreThePersonsLocale) {
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (!comma)
        ORVANTA_CANNOT_RUN_HERE("no locale with a decimal comma is installed");
    EXPECT_EQ(ProfileWords::number(2.5), "2.5");
    EXPECT_EQ(ProfileWords::number(0.75), "0.75");
    EXPECT_EQ(ProfileWords::number(4), "4");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace orvanta
