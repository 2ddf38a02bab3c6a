#include "system/memory/heap_trim.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/cannot_run.h"
#include "system/memory/address_sanitizer.h"

namespace orvanta {
namespace {

TEST(HeapTrim, TrimsOnceEnoughFramesWerePaintedSinceTheLastTrimOrAfterANewLook) {
    constexpr int enough = HeapTrim::framesPerTrim;
    // A spell of this many frames stands for a new look, told before the spell's frames stop.
    constexpr int newLook = -1;
    const struct {
        const char* what;
        std::vector<int> spells;
        int trims;
    } cases[] = {
        {"nothing painted", {0, 0}, 0},
        {"short spells add up", {enough / 2, enough / 2 - 1}, 0},
        {"the spell that reaches the count", {enough / 2, enough / 2}, 1},
        {"one long spell trims once", {enough * 4}, 1},
        {"counting starts again after a trim", {enough * 4, enough - 1}, 1},
        {"and trims again", {enough * 4, enough - 1, 1}, 2},
        {"a new look trims when its frames stop", {newLook}, 1},
        {"a new look trims once", {newLook, 2}, 1},
        {"and counting starts again after it", {enough - 1, newLook, enough - 1}, 1},
    };
    for (const auto& c : cases) {
        int trims = 0;
        HeapTrim trim([&] { ++trims; });
        for (int frames : c.spells) {
            if (frames == newLook) {
                trim.changed();
                frames = 2;
            }
            trim.quiet(frames);
        }
        EXPECT_EQ(trims, c.trims) << c.what;
    }
}

// A picture dropped and made again at the same size (a shadow blurred anew as the pill grows) takes the
// pages the last one had: it is no mapping of its own, and the heap keeps its pages once it is freed.
// (Before the trim below, which leaves free blocks in the heap that any block could come from.)
TEST(HeapTrim, APictureStaysInTheHeapForTheNextOne) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator ignores the allocator's settings");
#else
    HeapTrim::keepPicturesInHeap();
    constexpr std::size_t size = 2 * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    auto* picture = static_cast<char*>(std::malloc(size));
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, size);
    const struct mallinfo2 held = mallinfo2();
    std::free(picture);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(held.hblks, before.hblks);
    EXPECT_GE(after.arena, held.arena);
#endif
}

// A picture larger than what the heap holds free grows the heap during the launch; after it, such a
// picture is a mapping of its own, whose pages go back as it is freed, while a key's small blocks still
// come from the heap.
TEST(HeapTrim, AfterTheLaunchALooksPictureIsAMappingOfItsOwn) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator ignores the allocator's settings");
#else
    const struct {
        bool launched;
        std::size_t size;  // beyond what the heap holds free
        bool own;
    } cases[] = {
        {false, HeapTrim::ownMappingBytes, false},
        {true, HeapTrim::ownMappingBytes, true},
        {true, 4 * 1024 * 1024, true},
    };
    for (const auto& c : cases) {
        HeapTrim::keepPicturesInHeap();
        if (c.launched) {
            HeapTrim::picturesApart();
        }
        const struct mallinfo2 before = mallinfo2();
        const std::size_t size = before.fordblks + c.size;
        char* volatile picture = static_cast<char*>(std::malloc(size));
        ASSERT_NE(picture, nullptr);
        std::memset(picture, 1, size);
        const struct mallinfo2 held = mallinfo2();
        std::free(picture);
        const struct mallinfo2 after = mallinfo2();
        EXPECT_EQ(held.hblks == before.hblks + 1, c.own) << c.size << (c.launched ? " launched" : "");
        EXPECT_EQ(held.arena > before.arena, !c.own) << c.size << (c.launched ? " launched" : "");
        EXPECT_EQ(after.hblkhd, before.hblkhd) << c.size;
        // A key's block stays in the heap either way.
        char* volatile small = static_cast<char*>(std::malloc(16 * 1024));
        const struct mallinfo2 smallHeld = mallinfo2();
        std::free(small);
        EXPECT_EQ(smallHeld.hblks, after.hblks);
    }
    HeapTrim::keepPicturesInHeap();
#endif
}

#if !ORVANTA_UNDER_ASAN
long residentAnonymousKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stol(line.substr(8));
        }
    }
    return -1;
}
#endif

// Freed blocks below one still in use stay with the allocator until they are trimmed.
TEST(HeapTrim, TheLiveTrimGivesFreedPagesBack) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator keeps freed memory in quarantine instead");
#else
    constexpr std::size_t blocks = 512, size = 64 * 1024;
    std::vector<char*> held;
    for (std::size_t i = 0; i < blocks; ++i) {
        auto* block = static_cast<char*>(std::malloc(size));
        ASSERT_NE(block, nullptr);
        for (std::size_t at = 0; at < size; at += 4096) {
            block[at] = 1;
        }
        held.push_back(block);
    }
    void* top = std::malloc(64);
    for (char* block : held) {
        std::free(block);
    }
    const long before = residentAnonymousKilobytes();
    HeapTrim::live()();
    const long after = residentAnonymousKilobytes();
    std::free(top);
    EXPECT_LT(after, before - static_cast<long>(blocks * size / 1024 / 2));
#endif
}

#if !ORVANTA_UNDER_ASAN
// Of these blocks' pages, how many are in memory.
int residentPages(const std::vector<char*>& blocks) {
    const long page = sysconf(_SC_PAGESIZE);
    int resident = 0;
    for (char* block : blocks) {
        auto* start =
            reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(page - 1));
        unsigned char in = 0;
        if (mincore(start, std::size_t(page), &in) == 0 && (in & 1) != 0) {
            ++resident;
        }
    }
    return resident;
}
#endif

// Small blocks freed into the thread's cache, each alone on a page the rest of which is free, hold those
// pages through a plain trim; the live trim takes them out of the cache first, and most of the pages go.
TEST(HeapTrim, TheLiveTrimLetsGoOfPagesHeldOnlyByTheThreadsCache) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator keeps freed memory in quarantine instead");
#else
    // On a thread of its own: a heap of its own, and a cache that holds only what the test put there.
    int plain = 0, renewed = 0, cached = 0;
    std::thread([&] {
        std::vector<char*> small, spacers;
        for (int size = 0; size < 64; ++size) {
            for (int block = 0; block < 7; ++block) {
                small.push_back(static_cast<char*>(std::malloc(std::size_t(24 + 16 * size))));
                spacers.push_back(static_cast<char*>(std::malloc(3 * 4096)));
                std::memset(spacers.back(), 1, 3 * 4096);
            }
        }
        for (char* spacer : spacers) {
            std::free(spacer);
        }
        // Seven of each size: the cache takes them all.
        for (char* block : small) {
            std::memset(block, 1, 16);
            std::free(block);
        }
        cached = int(small.size());
        malloc_trim(0);
        plain = residentPages(small);
        HeapTrim::live()();
        renewed = residentPages(small);
    }).join();
    EXPECT_GT(plain, cached * 9 / 10) << "a plain trim already gives the cache's pages back";
    EXPECT_LT(renewed, plain / 2) << renewed << " of the " << plain << " pages stay";
#endif
}

}  // namespace
}  // namespace orvanta
