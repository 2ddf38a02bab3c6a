#include "audio/player/key_sound_player.h"

#include <cmath>

#include "audio/player/audio_engine.h"
#include "audio/player/host_time.h"
#include "core/brand.h"

namespace orvanta {

std::unique_ptr<KeySoundPlayer> KeySoundPlayer::live() {
    return std::make_unique<KeySoundPlayer>(Speakers{makeStreamBufferControl()},
                                            std::string(Brand::bundleIdentifier) + ".sounds", HostTime::now);
}

KeySoundPlayer::KeySoundPlayer(Output output, std::string queueLabel, std::function<uint64_t()> hostTime)
    : hostTime_(std::move(hostTime)), shared_(std::make_shared<Shared>()) {
    Shared& s = *shared_;
    s.output_ = std::move(output);
    s.core_ = std::make_unique<RenderCore>();
    std::shared_ptr<OutputBufferControl> control;
    if (const auto* offline = std::get_if<Offline>(&s.output_)) {
        s.isOffline_ = true;
        s.offlineRate_ = offline->sampleRate;
        control = offline->buffer;
        if (s.offlineRate_ > 0 && std::isfinite(s.offlineRate_)) {
            s.offline_ = std::make_unique<OfflineEngine>(*s.core_, s.offlineRate_);
        }
    } else {
        control = std::get<Speakers>(s.output_).buffer;
    }
    if (control) {
        s.buffer_ = std::make_unique<OutputBuffer>(control);
    }
    queue_ = std::make_unique<ThreadTaskQueue>(std::move(queueLabel), commandWait);
    // The stream is stopped on the queue as its last task, however the queue ends (with the player, or
    // with the program), where a sound server that does not answer holds up no one.
    queue_->atEnd([shared = shared_] { shared->stopEngine(); });
}

KeySoundPlayer::~KeySoundPlayer() {
    queue_.reset();
}

void KeySoundPlayer::Shared::stopEngine() {
    if (engine_) {
        engine_->stop();
    }
    engine_.reset();
}

double KeySoundPlayer::sampleRate() const {
    if (shared_->isOffline_) {
        return shared_->offlineRate_;
    }
    return OutputDevice::rate(OutputDevice::current());
}

float KeySoundPlayer::volume() {
    return shared_->core_->volume();
}

void KeySoundPlayer::setVolume(double volume) {
    const double clamped = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    shared_->core_->setVolume(static_cast<float>(clamped));
}

std::optional<uint32_t> KeySoundPlayer::outputFrames() const {
    std::lock_guard lock(shared_->bufferLock_);
    return shared_->bufferState_.frames;
}

bool KeySoundPlayer::bufferLags() const {
    std::lock_guard lock(shared_->bufferLock_);
    return shared_->bufferState_.lags;
}

void KeySoundPlayer::setOnConfigurationChange(std::function<void(double)> handler) {
    std::lock_guard lock(shared_->handlerLock_);
    shared_->changeHandler_ = std::move(handler);
}

void KeySoundPlayer::load(SoundBank bank) {
    {
        std::lock_guard lock(shared_->rateLock_);
        shared_->loadedRate_ = bank.sampleRate;
    }
    auto old = shared_->core_->hand(std::make_unique<const SoundBank>(std::move(bank)));
    old = {};  // released here, on the caller's thread
}

void KeySoundPlayer::play(const KeySound& sound, int take, float rate) {
    shared_->core_->enqueue({sound, take, rate, hostTime_()});
}

void KeySoundPlayer::perform(PlayerLifecycle::Commands commands, std::function<void(bool)> done) {
    queue_->async([shared = shared_, commands = std::move(commands), done = std::move(done)] {
        shared->core_->takeRetired()
            .reset();  // retired banks are freed here and in load, never in the render
        bool ok = true;
        for (const auto& command : commands) {
            if (shared->isOffline_) {
                std::lock_guard lock(shared->offlineLock_);
                shared->performed_.push_back(command);
            }
            ok = shared->run(command) && ok;
        }
        if (done) {
            done(ok);
        }
    });
}

bool KeySoundPlayer::waitForCommands(std::chrono::milliseconds timeout) {
    return queue_->waitForQueued(timeout);
}

AudioEngine* KeySoundPlayer::Shared::engine() {
    if (isOffline_) {
        return offline_.get();
    }
    if (!engine_) {
        engine_ = makePortAudioEngine(*core_);
    }
    return engine_.get();
}

void KeySoundPlayer::Shared::publishBuffer() {
    std::lock_guard lock(bufferLock_);
    bufferState_ = buffer_ ? BufferState{buffer_->frames(), buffer_->lags()} : BufferState{};
}

double KeySoundPlayer::Shared::actualRate() const {
    if (isOffline_) {
        std::lock_guard lock(offlineLock_);
        return simulatedOutputRate_.value_or(offlineRate_);
    }
    return engine_ ? engine_->outputRate() : 0;
}

bool KeySoundPlayer::Shared::run(const PlayerLifecycle::Command& command) {
    using L = PlayerLifecycle;
    if (std::holds_alternative<L::MakeBank>(command)) {
        return true;  // banks are made by the sound controller
    }
    if (std::holds_alternative<L::RequestBuffer>(command)) {
        if (!buffer_) {
            return true;
        }
        const OutputStream* stream = isOffline_ ? nullptr : engine() ? engine()->stream() : nullptr;
        const std::optional<uint32_t> device = buffer_->control().device(stream);
        if (!device) {
            return true;
        }
        buffer_->request(*device);
        publishBuffer();
        return true;
    }
    if (std::holds_alternative<L::Start>(command)) {
        bool fails = false;
        if (isOffline_) {
            std::lock_guard lock(offlineLock_);
            fails = startFails_;
        }
        AudioEngine* running = fails ? nullptr : engine();
        if (running == nullptr) {
            return false;
        }
        if (!running->isRunning() && !running->start()) {
            return false;
        }
        if (buffer_) {
            // The stream exists only now on this platform: a request made before it had no device.
            if (!buffer_->held() && !buffer_->asked()) {
                if (const std::optional<uint32_t> device = buffer_->control().device(running->stream())) {
                    buffer_->request(*device);
                }
            } else {
                buffer_->measure();
            }
            publishBuffer();
        }
        const double actual = actualRate();
        double loaded = 0;
        {
            std::lock_guard lock(rateLock_);
            loaded = loadedRate_;
        }
        if (actual > 0 && loaded > 0 && std::abs(actual - loaded) > 0.5) {
            std::function<void(double)> handler;
            {
                std::lock_guard lock(handlerLock_);
                handler = changeHandler_;
            }
            if (handler) {
                handler(actual);
            }
        }
        return true;
    }
    if (std::holds_alternative<L::Pause>(command)) {
        if (AudioEngine* made = isOffline_ ? offline_.get() : engine_.get()) {
            made->pause();
        }
        return true;
    }
    if (std::holds_alternative<L::Stop>(command)) {
        if (AudioEngine* made = isOffline_ ? offline_.get() : engine_.get()) {
            made->stop();
        }
        return true;
    }
    // releaseBuffer
    if (buffer_) {
        buffer_->release();
        publishBuffer();
    }
    return true;
}

std::optional<Percentiles> KeySoundPlayer::latency() {
    const std::vector<uint64_t> ticks = shared_->core_->latencies();
    std::vector<double> ms;
    ms.reserve(ticks.size());
    for (uint64_t tick : ticks) {
        ms.push_back(static_cast<double>(tick) * RenderCore::msPerTick());
    }
    return Percentiles::of(std::move(ms));
}

std::expected<KeySoundPlayer::Rendered, KeySoundPlayer::Failure> KeySoundPlayer::renderOffline(
    int frames, uint64_t hostTime) {
    if (!shared_->offline_ || !shared_->offline_->isRunning()) {
        return std::unexpected(Failure{Failure::Kind::notRunning});
    }
    if (frames > OfflineEngine::maxFrames) {
        return std::unexpected(Failure{Failure::Kind::tooLong});
    }
    if (frames < 0) {
        return std::unexpected(Failure{Failure::Kind::render, -1});
    }
    shared_->offline_->render(frames, hostTime);
    const auto count = static_cast<std::size_t>(frames);
    return Rendered{std::span<const float>(shared_->offline_->buffers()[0]).first(count),
                    std::span<const float>(shared_->offline_->buffers()[1]).first(count)};
}

void KeySoundPlayer::setStartFails(bool fails) {
    std::lock_guard lock(shared_->offlineLock_);
    shared_->startFails_ = fails;
}

void KeySoundPlayer::setSimulatedOutputRate(std::optional<double> rate) {
    std::lock_guard lock(shared_->offlineLock_);
    shared_->simulatedOutputRate_ = rate;
}

PlayerLifecycle::Commands KeySoundPlayer::performed() const {
    std::lock_guard lock(shared_->offlineLock_);
    return shared_->performed_;
}

}  // namespace orvanta
