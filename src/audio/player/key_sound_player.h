#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "audio/player/output_device.h"
#include "audio/player/player_lifecycle.h"
#include "audio/player/render_core.h"
#include "core/keys/percentiles.h"
#include "system/scheduling/thread_task_queue.h"

namespace orvanta {

class AudioEngine;
class OfflineEngine;

// Gets key sounds out of the loudspeaker with as little delay as the output allows. The main thread
// queues sounds, hands over banks and sends lifecycle commands; every slow operation runs on the
// player's serial command queue; the real-time thread only renders.
class KeySoundPlayer final {
public:
    static constexpr uint32_t bufferFrames = OutputBuffer::askedFrames;
    // How long the player's end waits for the command queue, and less once the program ends: a sound
    // backend that hangs must not keep the program from ending.
    static constexpr std::chrono::milliseconds commandWait{2000};

    struct Speakers {
        std::shared_ptr<OutputBufferControl> buffer;
    };
    struct Offline {
        double sampleRate = 0;
        std::shared_ptr<OutputBufferControl> buffer;
    };
    using Output = std::variant<Speakers, Offline>;

    struct Failure {
        enum class Kind { render, notRunning, tooLong };
        Kind kind = Kind::notRunning;
        int status = 0;
        bool operator==(const Failure&) const = default;
    };
    struct Rendered {
        std::span<const float> left;
        std::span<const float> right;
    };

    // The speakers, on a queue labelled with the bundle identifier and ".sounds".
    static std::unique_ptr<KeySoundPlayer> live();

    KeySoundPlayer(Output output, std::string queueLabel, std::function<uint64_t()> hostTime);
    ~KeySoundPlayer();
    KeySoundPlayer(const KeySoundPlayer&) = delete;
    KeySoundPlayer& operator=(const KeySoundPlayer&) = delete;

    // The offline rate, or the current device's rate, or 48000.
    double sampleRate() const;
    float volume();
    // Clamped into 0...1; a value that is not finite mutes.
    void setVolume(double volume);
    std::optional<uint32_t> outputFrames() const;
    bool bufferLags() const;
    void setOnConfigurationChange(std::function<void(double)> handler);

    void load(SoundBank bank);
    void play(const KeySound& sound, int take, float rate);
    // Runs the commands on the queue, then calls done there with false when any failed.
    void perform(PlayerLifecycle::Commands commands, std::function<void(bool)> done);
    // Returns once every command queued before has run, or false after `timeout`.
    bool waitForCommands(std::chrono::milliseconds timeout = commandWait);
    // Key-to-sound latencies in milliseconds; none before the first sound.
    std::optional<Percentiles> latency();

    // Offline output only: at most 4096 frames of what the engine plays.
    std::expected<Rendered, Failure> renderOffline(int frames, uint64_t hostTime = 0);
    void setStartFails(bool fails);
    void setSimulatedOutputRate(std::optional<double> rate);
    PlayerLifecycle::Commands performed() const;

    RenderCore& core() { return *shared_->core_; }
    const ThreadTaskQueue& queue() const { return *queue_; }

private:
    // Everything the command queue's tasks touch, held by each task: a task that hangs in the sound
    // server is left behind at the end (see commandWait) and goes on with what it holds.
    struct Shared {
        bool run(const PlayerLifecycle::Command& command);
        AudioEngine* engine();
        void publishBuffer();
        double actualRate() const;
        void stopEngine();

        Output output_;
        std::unique_ptr<RenderCore> core_;
        bool isOffline_ = false;
        double offlineRate_ = 0;

        mutable std::mutex handlerLock_;
        std::function<void(double)> changeHandler_;

        std::unique_ptr<OfflineEngine> offline_;
        std::unique_ptr<AudioEngine> engine_;  // the speakers, made at the first start
        std::unique_ptr<OutputBuffer> buffer_;

        struct BufferState {
            std::optional<uint32_t> frames;
            bool lags = false;
        };
        mutable std::mutex bufferLock_;
        BufferState bufferState_;
        mutable std::mutex rateLock_;
        double loadedRate_ = 0;

        mutable std::mutex offlineLock_;
        PlayerLifecycle::Commands performed_;
        bool startFails_ = false;
        std::optional<double> simulatedOutputRate_;
    };

    std::function<uint64_t()> hostTime_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<ThreadTaskQueue> queue_;
};

}  // namespace orvanta
