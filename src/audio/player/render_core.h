#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "audio/mixer/voice_mixer.h"

namespace orvanta {

// A lock the real-time thread only ever tries; the other side holds it for a few field copies.
class SpinLock {
public:
    void lock() {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            while (locked_.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    bool try_lock() {
        return !locked_.load(std::memory_order_relaxed) && !locked_.exchange(true, std::memory_order_acquire);
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

// What the player shares with the real-time thread. Everything is allocated when the core is made;
// the render path allocates nothing, frees nothing and never waits.
class RenderCore {
public:
    static constexpr int ringSize = 64;
    static constexpr int latencySize = 500;

    struct PendingTrigger {
        KeySound sound;
        int take = 0;
        float rate = 1;
        uint64_t hostTime = 0;
    };

    RenderCore();

    // The real-time render: `frames` frames into the first two buffers (left, right). Always succeeds.
    bool render(uint64_t hostTime, int frames, std::span<float* const> buffers);

    // Main thread and command queue; each holds the lock only for a few copies.
    void enqueue(const PendingTrigger& trigger);
    // The new bank waits for the next cycle; the banks it replaces are handed back to be freed here.
    std::array<std::unique_ptr<const SoundBank>, 2> hand(std::unique_ptr<const SoundBank> bank);
    std::unique_ptr<const SoundBank> takeRetired();
    void setVolume(float volume);
    float volume();
    std::vector<uint64_t> latencies();

    // Milliseconds per host tick.
    static double msPerTick();

    std::atomic<uint64_t> offlineHostTime{0};
    SpinLock& lock() { return lock_; }
    const VoiceMixer& mixer() const { return mixer_; }

private:
    struct SharedState {
        int ringHead = 0;
        int ringCount = 0;
        std::unique_ptr<const SoundBank> pending;
        std::unique_ptr<const SoundBank> retired;
        float volume = 1.0f;
        int latencyNext = 0;
        int latencyCount = 0;
    };

    SpinLock lock_;
    SharedState shared_;
    VoiceMixer mixer_;
    std::array<PendingTrigger, ringSize> ring_{};
    std::array<PendingTrigger, ringSize> drained_{};
    std::array<uint64_t, latencySize> latencies_{};
    float volume_ = 1.0f;
    uint64_t staleTicks_;
};

}  // namespace orvanta
