#include <gtest/gtest.h>

#include "audio/synth/sound_recipes.h"

namespace orvanta {
namespace {

using Noise = SoundComponent::Noise;
using Tone = SoundComponent::Tone;

TEST(PackRecipes, TypewriterEnterScalesFiltersAndAppendsTheBell) {
    const SoundRecipe enter =
        PackRecipes::recipe(SoundPack::typewriter, KeyStroke::down, KeySoundVariant::enter);
    ASSERT_EQ(enter.components.size(), 3u);
    const auto& strike = std::get<Noise>(enter.components[0].kind);
    EXPECT_DOUBLE_EQ(strike.filter.frequency(), 1080);
    EXPECT_EQ(std::get<BandpassFilter>(strike.filter.kind).q, 0.9);
    EXPECT_DOUBLE_EQ(std::get<Noise>(enter.components[1].kind).filter.frequency(), 270);
    EXPECT_EQ(enter.components[2], SoundComponent::tone(1760, 0.35, 40, 660));
    EXPECT_EQ(enter.durationMs(), 700);
    // Only typewriter has a bell, and only on enter.
    EXPECT_EQ(PackRecipes::recipe(SoundPack::typewriter, KeyStroke::down, KeySoundVariant::delete_)
                  .components.size(),
              2u);
    EXPECT_EQ(
        PackRecipes::recipe(SoundPack::laptop, KeyStroke::down, KeySoundVariant::enter).components.size(),
        2u);
}

TEST(PackRecipes, ReleaseVariantsLowerTheFiltersButNeverRetuneTones) {
    for (KeySoundVariant variant :
         {KeySoundVariant::space, KeySoundVariant::enter, KeySoundVariant::delete_}) {
        const SoundRecipe up = PackRecipes::recipe(SoundPack::thock, KeyStroke::up, variant);
        ASSERT_EQ(up.components.size(), 2u);
        EXPECT_DOUBLE_EQ(std::get<Noise>(up.components[0].kind).filter.frequency(), 880);
        EXPECT_EQ(std::get<Tone>(up.components[1].kind).frequency, 190);
    }
    const SoundRecipe normal = PackRecipes::recipe(SoundPack::thock, KeyStroke::up, KeySoundVariant::normal);
    EXPECT_EQ(std::get<Noise>(normal.components[0].kind).filter.frequency(), 1100);
}

TEST(PackRecipes, DerivedSoundsOfEveryPack) {
    for (SoundPack pack : allSoundPacks()) {
        const SoundRecipe big = PackRecipes::recipe(pack, KeyStroke::down, KeySoundVariant::space);
        const SoundRecipe del = PackRecipes::recipe(pack, KeyStroke::down, KeySoundVariant::delete_);
        EXPECT_EQ(del, big.scalingFilters(1.1)) << rawValue(pack);
        EXPECT_NE(PackRecipes::recipe(pack, KeyStroke::down, KeySoundVariant::normal), big) << rawValue(pack);
    }
}

TEST(SoundRecipe, DurationIsTheLatestEnd) {
    EXPECT_EQ(PackRecipes::recipe(SoundPack::clicky, KeyStroke::down, KeySoundVariant::normal).durationMs(),
              60);
    EXPECT_EQ(SoundRecipe{}.durationMs(), 0);
}

TEST(KeySoundVariant, RawValues) {
    EXPECT_EQ(keySoundVariantFromRawValue(3), KeySoundVariant::delete_);
    EXPECT_EQ(keySoundVariantFromRawValue(4), std::nullopt);
    EXPECT_EQ(keySoundVariantFromRawValue(-1), std::nullopt);
}

}  // namespace
}  // namespace orvanta
