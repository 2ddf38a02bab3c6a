#pragma once
#include <cstddef>
#include <functional>

namespace orvanta {

// Gives the pages the allocator holds free back to the system after a busy spell. Typing makes and
// drops pictures, events and texts by the thousand; glibc keeps what is freed below the top of its heap
// for later, so the program would stay as large as its busiest moment. The windows tell it each time
// their frames stop (nothing left to animate) and how many they painted since; once enough have been
// painted since the last trim, the free pages go back in one pass over the free lists. Nothing is done
// per key, and slow typing trims only every so many frames. A new look (a theme, a mode, a size) makes
// and drops the windows' pictures all at once in a frame or two: the frames after it trim at once.
class HeapTrim final {
public:
    using Trim = std::function<void()>;
    static constexpr int framesPerTrim = 120;

    explicit HeapTrim(Trim trim = live());

    // A window's frames stopped after `frames` painted ones.
    void quiet(int frames);
    // The windows took a new look: the next quiet trims however few frames it took.
    void changed() { changed_ = true; }

    // The allocator's own trim of every arena, the calling thread's cache of freed blocks renewed first.
    static Trim live();

    // glibc keeps for each thread up to seven freed blocks of each size to a kilobyte aside from the heap,
    // for the next of that size: to the heap they are still in use, and a trim leaves the pages they lie
    // on. Scattered by a window's or a look's churn over pages otherwise free, a few hundred of them held
    // half a megabyte. This takes them out of the cache and puts back as many made together, side by
    // side, so the ones it held go back to the heap, whose trim then gives their pages back.
    static void renewThreadCache();

    // Pictures (a window's frame, a blurred shadow, a mask) are made and dropped whenever what they show
    // changes size: a few hundred kilobytes to a few megabytes each. Left to itself, glibc maps a block
    // that large afresh each time, and gives the top of its heap back once 128 KB of it are free, so every
    // new picture paid again, in system calls and zeroed pages, for memory it had a moment before (how
    // much depended on which block had happened to be freed first). This keeps blocks up to
    // `pictureBytes` in the heap and its top in place; the trim after a busy spell gives the pages back.
    // It changes the allocator for the whole process: the program calls it once, at its start.
    static constexpr std::size_t pictureBytes = 16 * 1024 * 1024;
    static void keepPicturesInHeap();

    // Once the launch is over, no key makes a picture that large: a window's frame, its still picture, a
    // kept shadow or the Settings' previews are made when a look or a window changes. From then on a block
    // of `ownMappingBytes` or more is a mapping of its own, given back whole when it is freed, so that the
    // pictures of one look and the next no longer leave the heap in pieces that the small blocks made in
    // between hold on to (it grew with every theme, profile or mode chosen, though little more was held),
    // and a worker's pictures (theme tiles) leave nothing in its thread's arena. Only where the heap has no
    // free room that large, though: glibc maps a block apart only when it would otherwise grow the heap,
    // so a board's frame still often lies in the room the launch left (mapping those apart by hand
    // measured no better over an hour's use). The heap's free top goes back once it is twice that. It
    // changes the allocator for the whole process: the program calls it once, when its launch ends.
    static constexpr std::size_t ownMappingBytes = 256 * 1024;
    static void picturesApart();

private:
    Trim trim_;
    int frames_ = 0;
    bool changed_ = false;
};

}  // namespace orvanta
