#include "audio/player/audio_engine.h"

namespace orvanta {

OfflineEngine::OfflineEngine(RenderCore& core, double sampleRate) : core_(core), sampleRate_(sampleRate) {
    buffers_[0].assign(maxFrames, 0.0f);
    buffers_[1].assign(maxFrames, 0.0f);
}

bool OfflineEngine::start() {
    running_ = true;
    return true;
}

void OfflineEngine::render(int frames, uint64_t hostTime) {
    core_.offlineHostTime = hostTime;
    const std::array<float*, 2> buffers{buffers_[0].data(), buffers_[1].data()};
    core_.render(core_.offlineHostTime.load(), frames, buffers);
}

}  // namespace orvanta
