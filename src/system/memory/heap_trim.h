#pragma once
#include <functional>

namespace orvanta {

// Gives the pages the allocator holds free back to the system after a busy spell. Typing makes and
// drops pictures, events and texts by the thousand; glibc keeps what is freed below the top of its heap
// for later, so the program would stay as large as its busiest moment. The windows tell it each time
// their frames stop (nothing left to animate) and how many they painted since; once enough have been
// painted since the last trim, the free pages go back in one pass over the free lists. Nothing is done
// per key, and slow typing trims only every so many frames.
class HeapTrim final {
public:
    using Trim = std::function<void()>;
    static constexpr int framesPerTrim = 120;

    explicit HeapTrim(Trim trim = live());

    // A window's frames stopped after `frames` painted ones.
    void quiet(int frames);

    // The allocator's own trim of every arena.
    static Trim live();

private:
    Trim trim_;
    int frames_ = 0;
};

}  // namespace orvanta
