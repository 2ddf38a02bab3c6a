#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "core/settings/presentation_settings.h"

namespace orvanta {

enum class KeyStroke : uint8_t { down = 0, up = 1 };

std::span<const KeyStroke, 2> allKeyStrokes();

enum class KeySoundVariant : uint8_t { normal = 0, space = 1, enter = 2, delete_ = 3 };

std::span<const KeySoundVariant, 4> allKeySoundVariants();
// Nothing for 4 and above or below 0.
std::optional<KeySoundVariant> keySoundVariantFromRawValue(int raw);

inline constexpr int rawValue(KeyStroke stroke) {
    return static_cast<int>(stroke);
}
inline constexpr int rawValue(KeySoundVariant variant) {
    return static_cast<int>(variant);
}

// One sound to play: which stroke, which variant, and where in the stereo field (-1 left ... +1 right).
struct KeySound {
    KeyStroke stroke = KeyStroke::down;
    KeySoundVariant variant = KeySoundVariant::normal;
    float pan = 0;

    bool operator==(const KeySound&) const = default;
};

struct LowpassFilter {
    double frequency = 0;
    bool operator==(const LowpassFilter&) const = default;
};

struct BandpassFilter {
    double frequency = 0;
    double q = 0;
    bool operator==(const BandpassFilter&) const = default;
};

struct SoundFilter {
    std::variant<LowpassFilter, BandpassFilter> kind;

    static SoundFilter lowpass(double frequency) { return {LowpassFilter{frequency}}; }
    static SoundFilter bandpass(double frequency, double q) { return {BandpassFilter{frequency, q}}; }

    double frequency() const;
    // The same filter with its frequency multiplied by factor; a band-pass keeps its q.
    SoundFilter scaled(double factor) const;

    bool operator==(const SoundFilter&) const = default;
};

struct Envelope;

// Filtered noise or a sine tone, with a linear gain; start and decay in milliseconds.
struct SoundComponent {
    struct Noise {
        SoundFilter filter;
        double gain = 0;
        double start = 0;
        double decay = 0;
        bool operator==(const Noise&) const = default;
    };
    struct Tone {
        double frequency = 0;
        double gain = 0;
        double start = 0;
        double decay = 0;
        bool operator==(const Tone&) const = default;
    };

    std::variant<Noise, Tone> kind;

    static SoundComponent noise(SoundFilter filter, double gain, double start, double decay) {
        return {Noise{filter, gain, start, decay}};
    }
    static SoundComponent tone(double frequency, double gain, double start, double decay) {
        return {Tone{frequency, gain, start, decay}};
    }

    Envelope envelope() const;
    // Tones are never retuned: only a noise component's filter moves.
    SoundComponent scalingFilter(double factor) const;

    bool operator==(const SoundComponent&) const = default;
};

// The order of the components matters: the renderer draws noise for them in this order.
struct SoundRecipe {
    std::vector<SoundComponent> components;

    double durationMs() const;
    SoundRecipe scalingFilters(double factor) const;

    bool operator==(const SoundRecipe&) const = default;
};

namespace PackRecipes {
SoundRecipe recipe(SoundPack pack, KeyStroke stroke, KeySoundVariant variant);
}  // namespace PackRecipes

}  // namespace orvanta

template <>
struct std::hash<orvanta::KeySound> {
    std::size_t operator()(const orvanta::KeySound& sound) const noexcept {
        float pan = sound.pan == 0 ? 0.0f : sound.pan;  // -0 and +0 are equal
        return std::hash<float>{}(pan)*31 + static_cast<std::size_t>(sound.stroke) * 7 +
               static_cast<std::size_t>(sound.variant);
    }
};
