#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/player/key_sound_player.h"

// Counts heap use on this thread while a render runs: the audio callback must never allocate or free.
namespace {
thread_local bool watching = false;
std::atomic<int> allocations{0};
std::atomic<int> frees{0};
}  // namespace

void* operator new(std::size_t size) {
    if (watching) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (watching && p != nullptr) {
        ++frees;
    }
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace orvanta {
namespace {

TEST(RenderCore, RenderNeverTouchesTheHeap) {
    RenderCore core;
    std::vector<float> left(128), right(128);
    const std::array<float*, 2> buffers{left.data(), right.data()};
    const SoundBank bank = SoundBank::make(SoundPack::typewriter, 48000);
    core.hand(std::make_unique<const SoundBank>(bank));
    int cycles = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            core.enqueue({{KeyStroke::down, KeySoundVariant::enter, 0.3f}, i, 1.01f, 0});
        }
        // A new bank arrives while voices sound: the swap happens inside the render.
        auto old = core.hand(std::make_unique<const SoundBank>(bank));
        old = {};
        auto retired = core.takeRetired();
        for (int i = 0; i < 200; ++i) {
            if (i % 7 == 0) {
                core.enqueue({{KeyStroke::up, KeySoundVariant::normal, -0.5f}, i, 0.97f, 0});
            }
            watching = true;
            core.render(0, 128, buffers);
            watching = false;
            ++cycles;
        }
    }
    EXPECT_EQ(cycles, 600);
    EXPECT_GT(core.mixer().activeVoices(), 0);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(frees.load(), 0);
}

}  // namespace
}  // namespace orvanta
