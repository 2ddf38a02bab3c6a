#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "audio/synth/sound_bank.h"

namespace orvanta {

// Mixes key sounds from a bank into a stereo pair of buffers on the audio device's real-time thread:
// it never allocates, locks or waits. Each voice reads one sound at a slightly varied speed, panned by
// the key's place on the board; when every voice is busy the oldest is stolen and faded out.
class VoiceMixer {
public:
    static constexpr int maxVoices = 16;
    static constexpr int fadingVoices = 4;
    static constexpr int stealFadeFrames = 64;
    static constexpr int chunkFrames = 256;
    static constexpr float minRate = 0.96f;
    static constexpr float maxRate = 1.04f;

    // 50 ms in host-time ticks: a key sound later than that is not played at all.
    static uint64_t staleAfterTicks();

    struct Voice {
        bool active = false;
        bool pending = false;
        int64_t offset = 0;
        int64_t count = 0;
        double position = 0;
        double rate = 1.0;
        float left = 0;
        float right = 0;
        uint64_t hostTime = 0;
        uint64_t order = 0;
        int fade = 0;
    };

    explicit VoiceMixer(std::unique_ptr<const SoundBank> bank);
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Every voice stops at once; nothing of the old bank is read afterwards. The old bank is handed
    // back so the caller decides where it is freed (never on the real-time thread).
    std::unique_ptr<const SoundBank> load(std::unique_ptr<const SoundBank> bank);
    void trigger(const KeySound& sound, int take, float rate, uint64_t hostTime);
    void render(int frames, uint64_t hostTime, float volume, float* left, float* right);

    int activeVoices() const;
    const SoundBank& bank() const { return *bank_; }
    const Voice& voice(int index) const { return voices_[static_cast<std::size_t>(index)]; }
    const Voice& fadingVoice(int index) const { return fading_[static_cast<std::size_t>(index)]; }

private:
    // Mixes one voice; answers whether it is still sounding.
    bool mix(Voice& voice, bool isFading, int frames, float gain, float* left, float* right);

    std::unique_ptr<const SoundBank> bank_;
    std::array<Voice, maxVoices> voices_{};
    std::array<Voice, fadingVoices> fading_{};
    std::array<float, chunkFrames> positions_{};
    std::array<float, chunkFrames> read_{};
    uint64_t triggers_ = 0;
    uint64_t staleTicks_;
};

}  // namespace orvanta
