#include "audio/synth/sound_recipes.h"

#include <algorithm>
#include <array>

#include "audio/synth/sound_synthesis.h"

namespace orvanta {
namespace {

constexpr std::array<KeyStroke, 2> strokes{KeyStroke::down, KeyStroke::up};
constexpr std::array<KeySoundVariant, 4> variants{KeySoundVariant::normal, KeySoundVariant::space,
                                                  KeySoundVariant::enter, KeySoundVariant::delete_};

struct BaseRecipes {
    SoundRecipe press;
    SoundRecipe bigPress;
    SoundRecipe release;
};

SoundComponent lowNoise(double frequency, double gain, double start, double decay) {
    return SoundComponent::noise(SoundFilter::lowpass(frequency), gain, start, decay);
}

SoundComponent bandNoise(double frequency, double q, double gain, double start, double decay) {
    return SoundComponent::noise(SoundFilter::bandpass(frequency, q), gain, start, decay);
}

SoundComponent tone(double frequency, double gain, double start, double decay) {
    return SoundComponent::tone(frequency, gain, start, decay);
}

const BaseRecipes& baseRecipes(SoundPack pack) {
    static const std::array<BaseRecipes, 6> table{
        // linear: soft, low and round
        BaseRecipes{
            {{lowNoise(1400, 0.9, 0, 35), tone(180, 0.35, 0, 40)}},
            {{lowNoise(900, 0.9, 0, 50), tone(120, 0.35, 0, 50)}},
            {{lowNoise(1800, 0.4, 0, 20)}},
        },
        // fennick: a bright tick, then the bottom-out
        BaseRecipes{
            {{bandNoise(2400, 1.2, 0.7, 0, 15), lowNoise(1100, 1.0, 12, 45)}},
            {{bandNoise(2400, 1.2, 0.7, 0, 15), lowNoise(750, 1.0, 12, 60), tone(110, 0.3, 12, 50)}},
            {{bandNoise(2800, 1.2, 0.4, 0, 18)}},
        },
        // clicky: click, then the slider landing
        BaseRecipes{
            {{bandNoise(3200, 1.6, 1.4, 0, 25), bandNoise(2200, 1.0, 0.9, 28, 32)}},
            {{bandNoise(2400, 1.4, 1.4, 0, 35), bandNoise(1600, 1.0, 0.9, 30, 40),
              lowNoise(600, 0.5, 0, 50)}},
            {{bandNoise(3800, 1.6, 0.6, 0, 15)}},
        },
        // thock: deep and damped
        BaseRecipes{
            {{lowNoise(820, 1.0, 0, 60), tone(140, 0.6, 0, 70)}},
            {{lowNoise(520, 1.0, 0, 90), tone(95, 0.6, 0, 70)}},
            {{lowNoise(1100, 0.45, 0, 30), tone(190, 0.25, 0, 35)}},
        },
        // typewriter: type bar strike; the bell comes with enter only
        BaseRecipes{
            {{bandNoise(1700, 0.9, 1.3, 0, 50)}},
            {{bandNoise(1200, 0.9, 1.3, 0, 70), lowNoise(300, 0.4, 0, 60)}},
            {{bandNoise(2600, 1.0, 0.35, 0, 20)}},
        },
        // laptop: short and shallow
        BaseRecipes{
            {{bandNoise(2800, 0.8, 0.8, 0, 18)}},
            {{bandNoise(1800, 0.8, 0.8, 0, 28), lowNoise(900, 0.6, 0, 30)}},
            {{bandNoise(3400, 0.8, 0.35, 0, 10)}},
        },
    };
    return table[static_cast<std::size_t>(pack)];
}

}  // namespace

std::span<const KeyStroke, 2> allKeyStrokes() {
    return strokes;
}

std::span<const KeySoundVariant, 4> allKeySoundVariants() {
    return variants;
}

std::optional<KeySoundVariant> keySoundVariantFromRawValue(int raw) {
    if (raw < 0 || raw >= static_cast<int>(variants.size())) {
        return std::nullopt;
    }
    return variants[static_cast<std::size_t>(raw)];
}

double SoundFilter::frequency() const {
    return std::visit([](const auto& filter) { return filter.frequency; }, kind);
}

SoundFilter SoundFilter::scaled(double factor) const {
    return std::visit(
        [factor](auto filter) {
            filter.frequency *= factor;
            return SoundFilter{filter};
        },
        kind);
}

Envelope SoundComponent::envelope() const {
    return std::visit([](const auto& c) { return Envelope{c.gain, c.start, c.decay}; }, kind);
}

SoundComponent SoundComponent::scalingFilter(double factor) const {
    if (const auto* noise = std::get_if<Noise>(&kind)) {
        Noise scaled = *noise;
        scaled.filter = noise->filter.scaled(factor);
        return {scaled};
    }
    return *this;
}

double SoundRecipe::durationMs() const {
    double longest = 0;
    for (const auto& component : components) {
        longest =
            std::max(longest, std::visit([](const auto& c) { return c.start + c.decay; }, component.kind));
    }
    return longest;
}

SoundRecipe SoundRecipe::scalingFilters(double factor) const {
    SoundRecipe scaled;
    scaled.components.reserve(components.size());
    for (const auto& component : components) {
        scaled.components.push_back(component.scalingFilter(factor));
    }
    return scaled;
}

SoundRecipe PackRecipes::recipe(SoundPack pack, KeyStroke stroke, KeySoundVariant variant) {
    const BaseRecipes& base = baseRecipes(pack);
    if (stroke == KeyStroke::up) {
        return variant == KeySoundVariant::normal ? base.release : base.release.scalingFilters(0.8);
    }
    switch (variant) {
        case KeySoundVariant::normal:
            return base.press;
        case KeySoundVariant::space:
            return base.bigPress;
        case KeySoundVariant::enter: {
            SoundRecipe enter = base.bigPress.scalingFilters(0.9);
            if (pack == SoundPack::typewriter) {
                enter.components.push_back(tone(1760, 0.35, 40, 660));  // the carriage bell
            }
            return enter;
        }
        case KeySoundVariant::delete_:
            return base.bigPress.scalingFilters(1.1);
    }
    return base.press;
}

}  // namespace orvanta
