#include "audio/player/render_core.h"

#include <mutex>

#include "audio/player/host_time.h"

namespace orvanta {
namespace {

// Nothing sounds until a real bank arrives.
std::unique_ptr<const SoundBank> placeholderBank() {
    return std::make_unique<const SoundBank>(
        SoundPack::linear, 48000, [](KeyStroke, KeySoundVariant, int) { return std::vector<float>{}; });
}

}  // namespace

RenderCore::RenderCore() : mixer_(placeholderBank()), staleTicks_(VoiceMixer::staleAfterTicks()) {}

double RenderCore::msPerTick() {
    static const double value = [] {
        const HostTime::TimeBase base = HostTime::timeBase();
        return static_cast<double>(base.numerator) / static_cast<double>(base.denominator) / 1'000'000;
    }();
    return value;
}

bool RenderCore::render(uint64_t hostTime, int frames, std::span<float* const> buffers) {
    if (buffers.size() < 2 || frames < 1 || buffers[0] == nullptr || buffers[1] == nullptr) {
        return true;
    }
    int drainedCount = 0;
    if (lock_.try_lock()) {
        if (!shared_.retired && shared_.pending) {
            // Moves of owning pointers only: the bank going out is freed by the player, not here.
            shared_.retired = mixer_.load(std::move(shared_.pending));
        }
        volume_ = shared_.volume;
        drainedCount = shared_.ringCount;
        for (int i = 0; i < drainedCount; ++i) {
            const PendingTrigger& trigger =
                ring_[static_cast<std::size_t>((shared_.ringHead + i) % ringSize)];
            drained_[static_cast<std::size_t>(i)] = trigger;
            // A key stamped after this cycle read the clock sounds in this very buffer: it waited nothing.
            const uint64_t waited = hostTime > trigger.hostTime ? hostTime - trigger.hostTime : 0;
            if (trigger.hostTime != 0 && hostTime != 0 && waited <= staleTicks_) {
                latencies_[static_cast<std::size_t>(shared_.latencyNext)] = waited;
                shared_.latencyNext = (shared_.latencyNext + 1) % latencySize;
                shared_.latencyCount = std::min(shared_.latencyCount + 1, latencySize);
            }
        }
        shared_.ringHead = 0;
        shared_.ringCount = 0;
        lock_.unlock();
        for (int i = 0; i < drainedCount; ++i) {
            const PendingTrigger& trigger = drained_[static_cast<std::size_t>(i)];
            mixer_.trigger(trigger.sound, trigger.take, trigger.rate, trigger.hostTime);
        }
    }
    mixer_.render(frames, hostTime, volume_, buffers[0], buffers[1]);
    return true;
}

void RenderCore::enqueue(const PendingTrigger& trigger) {
    std::lock_guard guard(lock_);
    if (shared_.ringCount == ringSize) {
        // A full ring loses its oldest sound, never the newest.
        shared_.ringHead = (shared_.ringHead + 1) % ringSize;
        shared_.ringCount = ringSize - 1;
    }
    ring_[static_cast<std::size_t>((shared_.ringHead + shared_.ringCount) % ringSize)] = trigger;
    ++shared_.ringCount;
}

std::array<std::unique_ptr<const SoundBank>, 2> RenderCore::hand(std::unique_ptr<const SoundBank> bank) {
    std::array<std::unique_ptr<const SoundBank>, 2> old;
    std::lock_guard guard(lock_);
    old[0] = std::move(shared_.pending);
    old[1] = std::move(shared_.retired);
    shared_.pending = std::move(bank);
    return old;
}

std::unique_ptr<const SoundBank> RenderCore::takeRetired() {
    std::lock_guard guard(lock_);
    return std::move(shared_.retired);
}

void RenderCore::setVolume(float volume) {
    std::lock_guard guard(lock_);
    shared_.volume = volume;
}

float RenderCore::volume() {
    std::lock_guard guard(lock_);
    return shared_.volume;
}

std::vector<uint64_t> RenderCore::latencies() {
    std::vector<uint64_t> samples(latencySize);
    int count = 0;
    {
        std::lock_guard guard(lock_);
        count = shared_.latencyCount;
        std::copy_n(latencies_.begin(), count, samples.begin());
    }
    samples.resize(static_cast<std::size_t>(count));
    return samples;
}

}  // namespace orvanta
