#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/player/output_device.h"
#include "audio/player/render_core.h"

namespace orvanta {

// An output that pulls frames from the render core: the sound card, or a render into memory.
// Driven only from the player's command queue.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual bool isRunning() const = 0;
    // Prepares and starts; false when the output could not be started.
    virtual bool start() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // The rate the output runs at; 0 when not known yet.
    virtual double outputRate() const = 0;
    // The stream whose device buffer can be asked for; none for a render into memory.
    virtual const OutputStream* stream() const = 0;
};

// Renders into memory on request, through the same render core as the sound card.
class OfflineEngine final : public AudioEngine {
public:
    static constexpr int maxFrames = 4096;

    OfflineEngine(RenderCore& core, double sampleRate);

    bool isRunning() const override { return running_.load(); }
    bool start() override;
    void pause() override { running_ = false; }
    void stop() override { running_ = false; }
    double outputRate() const override { return sampleRate_; }
    const OutputStream* stream() const override { return nullptr; }

    // frames at most maxFrames; the engine must be running.
    void render(int frames, uint64_t hostTime);
    const std::array<std::vector<float>, 2>& buffers() const { return buffers_; }

private:
    RenderCore& core_;
    double sampleRate_;
    std::atomic<bool> running_{false};
    std::array<std::vector<float>, 2> buffers_;
};

// The sound card through PortAudio's ALSA host API: float32 stereo, 128-frame buffers asked for.
std::unique_ptr<AudioEngine> makePortAudioEngine(RenderCore& core);
// The buffer control over a PortAudio stream: the I/O buffer is the stream's reported output latency,
// and a stream's own buffer size is asked for when it opens, so nothing needs restoring afterwards.
std::shared_ptr<OutputBufferControl> makeStreamBufferControl();

}  // namespace orvanta
