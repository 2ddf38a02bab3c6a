#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/studio/legibility.h"
#include "core/studio/studio_draft.h"
#include "core/studio/studio_palettes.h"
#include "core/studio/studio_test_support.h"
#include "core/theme/theme_codec.h"

using namespace orvanta;

namespace {

using orvanta::testing::hex;

const Theme& spaceBlack() {
    return BuiltInThemes::spaceBlack();
}

StudioDraft fresh() {
    return StudioDraft(spaceBlack(), "mine-0000abcd", "My theme");
}

// An own theme made from Space Black, with a key painted on it and its picks saved.
Theme ownTheme() {
    StudioDraft draft = fresh();
    draft.edits.setLetters(hex(0xE0E4EA));
    draft.edits.setProfile(CapProfile::sa);
    draft.keyColours[KeyID::keyQ].cap = hex(0x0055AA);
    return draft.build();
}

}  // namespace

TEST(StudioDraft, AnUnchangedDraftBuildsItsBase) {
    const StudioDraft draft = fresh();
    EXPECT_FALSE(draft.isEdited());
    Theme built = draft.build();
    EXPECT_EQ(built.id, "mine-0000abcd");
    EXPECT_EQ(built.name, "My theme");
    EXPECT_EQ(built.family, "Custom");
    EXPECT_EQ(built.basedOn, "space-black");
    built.id = spaceBlack().id;
    built.name = spaceBlack().name;
    built.family = spaceBlack().family;
    built.basedOn = spaceBlack().basedOn;
    EXPECT_EQ(built, spaceBlack());

    // An own theme reopened unchanged writes back its valid picks and keeps its based-on id.
    const Theme own = ownTheme();
    ASSERT_TRUE(own.extras.contains("studio"));
    const StudioDraft reopened = StudioDraft::reopening(own);
    EXPECT_EQ(reopened.id, own.id);
    EXPECT_EQ(reopened.basePicks().saved.letters, hex(0xE0E4EA));
    EXPECT_EQ(reopened.build(), own);
}

TEST(StudioDraft, StatusAndBasedOnName) {
    StudioDraft fromBuiltIn = fresh();
    EXPECT_EQ(fromBuiltIn.status(), "based on Space Black");
    fromBuiltIn.edits.setPill(PillStyle::glass);
    EXPECT_EQ(fromBuiltIn.status(), "edited, based on Space Black");

    Theme own = ownTheme();
    own.basedOn.reset();
    StudioDraft reopened = StudioDraft::reopening(own);
    EXPECT_FALSE(reopened.basedOnName());
    EXPECT_EQ(reopened.status(), "your own theme");
    reopened.name = "Renamed";
    EXPECT_EQ(reopened.status(), "edited");

    StudioDraft onlyUnknown = StudioDraft::reopening(own);
    onlyUnknown.clearsUnknownKeyColours = true;
    EXPECT_TRUE(onlyUnknown.isEdited());

    // Reopened with a built-in origin; a copy of an own theme without one names the own theme.
    EXPECT_EQ(StudioDraft::reopening(ownTheme()).status(), "based on Space Black");
    EXPECT_EQ(StudioDraft(own, "mine-00000002", "Copy").status(), "based on " + own.name);
}

TEST(StudioDraft, NamesAreCleanedWhenBuilt) {
    const struct {
        std::string typed;
        std::string built;
    } cases[] = {
        {"  Sunset  ", "Sunset"},
        {"   ", "Untitled"},
        {"\x01\x02\n", "Untitled"},
        {std::string(70, 'x'), std::string(60, 'x')},
    };
    for (const auto& c : cases) {
        StudioDraft draft = fresh();
        draft.name = c.typed;
        EXPECT_EQ(draft.build().name, c.built) << c.typed;
    }
}

TEST(StudioDraft, ChoosingAProfileReshapesTheCaps) {
    Theme base = spaceBlack();
    // One override traced to a flat colour, one painted again in the draft, one with a legend only.
    base.overrides[KeyID::keyA].cap = Fill::solid(hex(0x336699));
    base.overrides[KeyID::keyB].cap = Fill::solid(hex(0x112233));
    base.overrides[KeyID::keyC].legend = hex(0xFFFFFF);
    StudioDraft draft(base, "mine-00000001", "Dish");
    draft.edits.setProfile(CapProfile::sa);
    draft.keyColours[KeyID::keyB].cap = hex(0x445566);
    const Theme built = draft.build();

    EXPECT_EQ(built.caps.profile, CapProfile::sa);
    EXPECT_EQ(built.caps.alpha, StudioDraft::capFill(CapProfile::sa, hex(0x2C2D31)));
    EXPECT_EQ(built.caps.modifier, StudioDraft::capFill(CapProfile::sa, hex(0x26272B)));
    EXPECT_EQ(built.caps.accent, StudioDraft::capFill(CapProfile::sa, hex(0x26272B)));
    // 0x26 × 0.45 = 17.1, 0x27 × 0.45 = 17.55, 0x2B × 0.45 = 19.35
    EXPECT_EQ(built.caps.side.hex(), "#111213");
    EXPECT_EQ(built.caps.depth, 6);
    EXPECT_EQ(built.caps.radius, 10);
    EXPECT_EQ(built.overrides.at(KeyID::keyA).cap, StudioDraft::capFill(CapProfile::sa, hex(0x336699)));
    EXPECT_EQ(built.overrides.at(KeyID::keyB).cap, StudioDraft::capFill(CapProfile::sa, hex(0x445566)));
    EXPECT_EQ(built.overrides.at(KeyID::keyC), base.overrides.at(KeyID::keyC));
    // The reshaped caps are recorded as picks, so the theme reopens on the same colours.
    EXPECT_EQ(StudioDraft::reopening(built).pickedColours(),
              (StudioDraft::PickedColours{hex(0x2C2D31), hex(0x26272B), hex(0x26272B)}));

    // Only a legend size: the caps stay exactly the base's.
    StudioDraft sized(base, "mine-00000001", "Sized");
    sized.edits.setLegendSize(18);
    Theme plain = sized.build();
    EXPECT_EQ(plain.legends.size, 18);
    EXPECT_EQ(plain.legends.modifierSize, base.legends.modifierSize);
    EXPECT_EQ(plain.caps, base.caps);
}

TEST(StudioDraft, KeyColoursQuestion) {
    const ThemeColor red = hex(0xFF0000);
    const ThemeColor blue = hex(0x0000FF);
    StudioDraft::KeyColoursQuestion question;
    question.profile = CapProfile::oem;
    question.base = {{KeyID::keyA, KeyOverride{Fill::solid(red), std::nullopt, {{"kept", JSONValue(true)}}}},
                     {KeyID::keyB, KeyOverride{Fill::solid(red), blue, {}}},
                     {KeyID::keyC, KeyOverride{std::nullopt, blue, {}}}};
    question.cleared = {KeyID::keyA, KeyID::keyC};
    question.picks = {{KeyID::keyA, {blue, std::nullopt}},           // cleared, then painted: from nothing
                      {KeyID::keyB, {std::nullopt, red}},            // legend only: the cap paint stays
                      {KeyID::keyD, {std::nullopt, std::nullopt}}};  // neither: nothing made
    const auto overrides = question.overrides();
    EXPECT_EQ(overrides,
              (std::map<KeyID, KeyOverride>{
                  {KeyID::keyA, KeyOverride{StudioDraft::capFill(CapProfile::oem, blue), std::nullopt, {}}},
                  {KeyID::keyB, KeyOverride{Fill::solid(red), red, {}}},
              }));
}

TEST(StudioDraft, PressEffects) {
    StudioDraft draft = fresh();
    draft.edits.setAccent(hex(0x2C5BFF));
    draft.edits.setPress(PressChoice::glow);
    Theme built = draft.build();
    EXPECT_EQ(built.press.effect, PressEffect::glow);
    EXPECT_EQ(built.press.fill, Fill::solid({1, 1, 1, 41 / 255.0}));
    EXPECT_EQ(built.press.legend, spaceBlack().legends.alpha);
    EXPECT_EQ(built.press.glow, (Shadow{hex(0x2C5BFF), 16, 0, 0, {}}));
    EXPECT_EQ(built.press.fadeMs, 260);

    draft.edits.setPress(PressChoice::sink);
    built = draft.build();
    EXPECT_EQ(built.press.fill, Fill::solid({0, 0, 0, 36 / 255.0}));
    EXPECT_FALSE(built.press.glow);

    draft.edits.setPress(PressChoice::flash);
    draft.edits.setFadeMs(120);
    built = draft.build();
    EXPECT_EQ(built.press.fill, Fill::solid(hex(0x2C5BFF)));
    EXPECT_EQ(built.press.legend, hex(0xF4F6FA));
    EXPECT_EQ(built.press.fadeMs, 120);

    // A translucent accent: the press uses the fallback, and no accent inks are derived.
    draft.edits.setAccent(ThemeColor{1, 0, 0, 0.5});
    draft.edits.setPress(PressChoice::inkOnly);
    EXPECT_EQ(draft.pressAccent(), StudioDraft::fallbackAccent);
    built = draft.build();
    EXPECT_EQ(built.press.fill, Fill::solid({0, 0, 0, 0}));
    EXPECT_EQ(built.press.legend, StudioDraft::fallbackAccent);
    EXPECT_EQ(built.legends.accent, spaceBlack().legends.accent);
    EXPECT_EQ(built.cheatsheet, spaceBlack().cheatsheet);
}

TEST(StudioDraft, AccentInksFollowAnOpaqueAccent) {
    const struct {
        ThemeColor accent;
        ThemeColor ink;  // where the accent legend's search starts
    } cases[] = {{hex(0x9FD9C0), hex(0x1D2128)}, {hex(0x3D60E6), hex(0xF4F6FA)}};
    for (const auto& c : cases) {
        StudioDraft draft = fresh();
        draft.edits.setAccent(c.accent);
        const Theme built = draft.build();
        const auto surfaces = Legibility::span(built.caps.accent, Legibility::plateSpan(built));
        EXPECT_EQ(built.legends.accent,
                  StudioPalettes::workedOutReadable(c.ink, built.legends.alpha, surfaces, 3.0));
        const ThemeColor tint = StudioPalettes::shade(c.accent, 0.82);
        EXPECT_EQ(built.cheatsheet.fill, Fill::solid(tint));
        EXPECT_EQ(built.cheatsheet.label,
                  StudioPalettes::workedOutReadable(c.accent, built.legends.alpha, {tint}, 4.5));
        EXPECT_GE(Legibility::contrast(built.legends.accent, built.caps.accent, built), 3.0);
        EXPECT_GE(ThemeColor::contrast(built.cheatsheet.label, tint), 4.5);
    }
    // The build leaves its questions in the memos: building again answers without computing.
    StudioDraft draft = fresh();
    draft.edits.setAccent(hex(0x3D60E6));
    const Theme built = draft.build();
    const StudioDraft::AccentInkQuestion asked{hex(0x3D60E6), built.legends.alpha, built.caps.accent};
    bool computed = false;
    const auto ink = StudioDraft::lastAccentInk().answer(asked, [&](const auto&) {
        computed = true;
        return StudioDraft::AccentInk{};
    });
    EXPECT_FALSE(computed);
    EXPECT_EQ(ink.legend, built.legends.accent);
}

TEST(StudioDraft, LegendsAndTypefaces) {
    StudioDraft draft = fresh();
    draft.edits.setFont(FontChoice::installed("Fira Sans"));
    Theme built = draft.build();
    EXPECT_EQ(built.legends.font, LegendFont::system);
    EXPECT_EQ(built.legends.family, "Fira Sans");
    EXPECT_EQ(built.legends.weight, 600);
    EXPECT_EQ(built.legends.size, 15);

    draft.edits.setFont(FontChoice::named(LegendFont::pixel));
    draft.edits.setLegendSize(13);
    draft.edits.setPlacement(LegendPlacement::topLeft);
    built = draft.build();
    EXPECT_EQ(built.legends.font, LegendFont::pixel);
    EXPECT_FALSE(built.legends.family);
    EXPECT_EQ(built.legends.weight, 400);
    EXPECT_EQ(built.legends.size, 13);
    EXPECT_EQ(built.legends.modifierSize, 7);
    EXPECT_EQ(built.legends.placement, LegendPlacement::topLeft);

    // A legend colour reaches the modifiers too, unless they were picked; a picked opaque modifier
    // colour gets the ink that reads on it.
    draft.edits.setLegend(hex(0x102030));
    EXPECT_EQ(draft.build().legends.modifier, hex(0x102030));
    draft.edits.setModifiers(hex(0xF0F0F0));
    built = draft.build();
    EXPECT_EQ(built.legends.alpha, hex(0x102030));
    EXPECT_EQ(built.legends.modifier, hex(0x1D2128));
}

TEST(StudioDraft, CaseAndBacklight) {
    Theme base = spaceBlack();
    base.plate.corners = CornerRadii{1, 2, 3, 4};
    StudioDraft draft(base, "mine-00000001", "Case");
    draft.edits.setCaseChoice(CaseChoice::frostedGlass);
    Theme built = draft.build();
    EXPECT_EQ(built.plate.material, PlateMaterial::frosted);
    EXPECT_EQ(built.plate.fill, Fill::solid(ThemeColor::rgba(0xFFFFFF2E)));
    EXPECT_EQ(built.plate.radius, base.plate.radius);
    EXPECT_EQ(built.plate.corners, base.plate.corners);
    draft.edits.setCaseCorners(9);
    built = draft.build();
    EXPECT_EQ(built.plate.radius, 9);
    EXPECT_FALSE(built.plate.corners);

    // A light colour on a board whose backlight is off turns it on, unless the mode is chosen too.
    draft.edits.setLightColour(hex(0x2CC6DC));
    built = draft.build();
    EXPECT_EQ(built.backlight.mode, BacklightMode::underglow);
    EXPECT_EQ(built.backlight.colour, hex(0x2CC6DC));
    draft.edits.setLight(BacklightMode::off);
    EXPECT_EQ(draft.build().backlight.mode, BacklightMode::off);

    draft.edits.setPill(PillStyle::glass);
    draft.edits.setSound(std::optional<std::string>());
    built = draft.build();
    EXPECT_EQ(built.pill, PillStyle::glass);
    EXPECT_FALSE(built.sound);
    draft.edits.setSound(std::optional<std::string>("thock"));
    EXPECT_EQ(draft.build().sound, "thock");
}

TEST(StudioDraft, WrittenPicksDropReplacedAndClearedKeys) {
    Theme own = ownTheme();
    own.overrides[KeyID::keyW].cap = StudioDraft::capFill(CapProfile::sa, hex(0x00AA55));
    StudioPicks saved = StudioPicks::fromPart(own.extras.at("studio"));
    saved.keys[KeyID::keyQ] = hex(0x0055AA);
    saved.keys[KeyID::keyW] = hex(0x00AA55);
    own.extras.insert_or_assign("studio", *saved.part());

    StudioDraft draft = StudioDraft::reopening(own);
    ASSERT_EQ(draft.basePicks().saved.keys.size(), 2u);
    draft.keyColours[KeyID::keyQ].cap = hex(0x777777);  // a new pick replaces the saved colour
    draft.clearedKeys.insert(KeyID::keyW);              // the override is gone
    const Theme built = draft.build();
    const StudioPicks written = StudioPicks::fromPart(built.extras.at("studio"));
    EXPECT_TRUE(written.keys.empty());
    EXPECT_EQ(written.letters, hex(0xE0E4EA));
    // The new key colour is found again from its paint when the theme is reopened.
    EXPECT_EQ(StudioDraft::reopening(built).basePicks().keys.at(KeyID::keyQ), hex(0x777777));

    // Not reshaped and no usable picks: whatever "studio" part the base had stays untouched.
    Theme odd = spaceBlack();
    odd.extras.insert_or_assign("studio", JSONValue("not picks"));
    StudioDraft untouched(odd, "mine-00000003", "Odd");
    untouched.edits.setFadeMs(100);
    EXPECT_EQ(untouched.build().extras.at("studio"), JSONValue("not picks"));
}

// A colour whose channels are not finite still gives a theme that can be written.
TEST(StudioDraft, NonFiniteKeyColoursStillEncode) {
    StudioDraft draft = fresh();
    const double nan = std::nan("");
    draft.keyColours[KeyID::keyA] =
        ColourOverride{ThemeColor{nan, 0.5, 0.5, 1}, ThemeColor{nan, nan, nan, nan}};
    draft.edits.setProfile(CapProfile::oem);
    const Theme built = draft.build();
    EXPECT_TRUE(ThemeCodec::encode(built));
    EXPECT_EQ(built.overrides.at(KeyID::keyA).cap->json(),
              StudioDraft::capFill(CapProfile::oem, hex(0x008080)).json());
}

// The build's memos are shared by every thread (the stage on one, thumbnails on another): drafts built
// at once from many threads, each asking different questions, must each get their own theme.
TEST(StudioDraft, BuildsFromManyThreadsAtOnce) {
    std::vector<StudioDraft> drafts;
    for (std::uint32_t i = 0; i < 6; ++i) {
        StudioDraft draft = fresh();
        draft.name = "Theme " + std::to_string(i);
        draft.edits.setAccent(ThemeColor::rgb(0x204080 + i * 0x0A0B0C));
        draft.edits.setProfile(i % 2 == 0 ? CapProfile::sa : CapProfile::oem);
        draft.keyColours[KeyID::keyA].cap = ThemeColor::rgb(0x102030 * (i + 1));
        drafts.push_back(std::move(draft));
    }
    std::vector<Theme> expected;
    for (const StudioDraft& draft : drafts) {
        expected.push_back(draft.build());
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 40; ++round) {
                const std::size_t k = (t + round) % drafts.size();
                if (!(drafts[k].build() == expected[k])) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
