#include "audio/mixer/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "audio/player/host_time.h"

namespace orvanta {
namespace {

constexpr float pi32 = 3.14159265f;

}  // namespace

uint64_t VoiceMixer::staleAfterTicks() {
    static const uint64_t ticks = [] {
        const HostTime::TimeBase base = HostTime::timeBase();
        return static_cast<uint64_t>(std::llround(50'000'000.0 * static_cast<double>(base.denominator) /
                                                  static_cast<double>(base.numerator)));
    }();
    return ticks;
}

VoiceMixer::VoiceMixer(std::unique_ptr<const SoundBank> bank)
    : bank_(std::move(bank)), staleTicks_(staleAfterTicks()) {}

std::unique_ptr<const SoundBank> VoiceMixer::load(std::unique_ptr<const SoundBank> bank) {
    for (Voice& voice : voices_) {
        voice.active = false;
    }
    for (Voice& voice : fading_) {
        voice.active = false;
    }
    std::swap(bank_, bank);
    return bank;
}

void VoiceMixer::trigger(const KeySound& sound, int take, float rate, uint64_t hostTime) {
    const int slot = SoundBank::slotIndex(sound.stroke, sound.variant, SoundBank::reducedTake(take));
    if (slot < 0 || slot >= static_cast<int>(bank_->slots.size())) {
        return;
    }
    const SoundBank::Slot& where = bank_->slots[static_cast<std::size_t>(slot)];
    const float speed = std::isfinite(rate) ? std::clamp(rate, minRate, maxRate) : 1.0f;

    Voice* chosen = nullptr;
    for (Voice& voice : voices_) {
        if (!voice.active) {
            chosen = &voice;
            break;
        }
    }
    if (chosen == nullptr) {
        chosen = &*std::min_element(voices_.begin(), voices_.end(),
                                    [](const Voice& a, const Voice& b) { return a.order < b.order; });
        if (!chosen->pending) {
            // It has already sounded: let it fade out instead of cutting it.
            Voice* target = nullptr;
            for (Voice& voice : fading_) {
                if (!voice.active) {
                    target = &voice;
                    break;
                }
            }
            if (target == nullptr) {
                target = &*std::min_element(fading_.begin(), fading_.end(),
                                            [](const Voice& a, const Voice& b) { return a.fade < b.fade; });
            }
            *target = *chosen;
            target->fade = stealFadeFrames;
        }
    }

    const float p = sound.pan;
    float angle;
    if (!std::isfinite(p)) {
        angle = pi32 / 4;
    } else if (p < -1) {
        angle = 0;
    } else {
        angle = (std::min(p, 1.0f) + 1) * pi32 / 4;
    }
    *chosen = Voice{
        .active = true,
        .pending = true,
        .offset = where.offset,
        .count = where.count,
        .position = 0,
        .rate = speed,
        .left = std::cos(angle),
        .right = std::sin(angle),
        .hostTime = hostTime,
        .order = triggers_,
        .fade = 0,
    };
    ++triggers_;
}

bool VoiceMixer::mix(Voice& voice, bool isFading, int frames, float gain, float* left, float* right) {
    const float* sound = bank_->storage.data() + voice.offset;
    const double last = static_cast<double>(voice.count - 1);
    const float leftGain = voice.left * gain;
    const float rightGain = voice.right * gain;
    const int wanted = isFading ? std::min(voice.fade, frames) : frames;
    int produced = 0;
    while (produced < wanted && voice.position <= last) {
        const double steps = std::floor((last - voice.position) / voice.rate) + 1;
        const int n = static_cast<int>(std::min<double>(
            {steps, static_cast<double>(wanted - produced), static_cast<double>(chunkFrames)}));
        const double whole = std::floor(voice.position);
        const auto i = static_cast<int64_t>(whole);
        const auto f = static_cast<float>(voice.position - whole);
        const auto rate = static_cast<float>(voice.rate);
        const int64_t lastIndex = voice.count - 1;
        for (int k = 0; k < n; ++k) {
            positions_[static_cast<std::size_t>(k)] = f + static_cast<float>(k) * rate;
        }
        for (int k = 0; k < n; ++k) {
            const float at = positions_[static_cast<std::size_t>(k)];
            const float step = std::floor(at);
            const int64_t index = std::min(i + static_cast<int64_t>(step), lastIndex);
            const float frac = at - step;
            const float a = sound[index];
            // At the very last sample the next one is weighted by 0: never read past the sound.
            const float b = index < lastIndex ? sound[index + 1] : a;
            read_[static_cast<std::size_t>(k)] = a + frac * (b - a);
        }
        if (isFading) {
            for (int k = 0; k < n; ++k) {
                read_[static_cast<std::size_t>(k)] *=
                    static_cast<float>(voice.fade - k) / static_cast<float>(stealFadeFrames);
            }
            voice.fade -= n;
        }
        float* outLeft = left + produced;
        float* outRight = right + produced;
        for (int k = 0; k < n; ++k) {
            outLeft[k] += read_[static_cast<std::size_t>(k)] * leftGain;
            outRight[k] += read_[static_cast<std::size_t>(k)] * rightGain;
        }
        produced += n;
        voice.position += static_cast<double>(n) * voice.rate;
        if (isFading && voice.fade <= 0) {
            break;
        }
    }
    return !(voice.position > last || (isFading && voice.fade <= 0));
}

void VoiceMixer::render(int frames, uint64_t hostTime, float volume, float* left, float* right) {
    if (frames < 1) {
        return;
    }
    const float gain = std::isfinite(volume) && volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.active) {
            continue;
        }
        if (voice.pending) {
            voice.pending = false;
            if (hostTime != 0 && voice.hostTime != 0 && hostTime > voice.hostTime &&
                hostTime - voice.hostTime > staleTicks_) {
                voice.active = false;
                continue;
            }
        }
        voice.active = mix(voice, false, frames, gain, left, right);
    }
    for (Voice& voice : fading_) {
        if (voice.active) {
            voice.active = mix(voice, true, frames, gain, left, right);
        }
    }
    for (int k = 0; k < frames; ++k) {
        left[k] = std::clamp(left[k], -1.0f, 1.0f);
        right[k] = std::clamp(right[k], -1.0f, 1.0f);
    }
}

int VoiceMixer::activeVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

}  // namespace orvanta
