#include "system/memory/launch_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "support/cannot_run.h"
#include "system/memory/address_sanitizer.h"
#include "system/memory/heap_trim.h"

namespace orvanta {
namespace {

#if !ORVANTA_UNDER_ASAN
// The flags the kernel keeps for the mapping that holds `address` ("hg": huge pages asked for, "nh":
// refused), from /proc/self/smaps.
std::string mappingFlags(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.substr(8) + " ";
        }
    }
    return {};
}
#endif

// The launch's blocks come from the room on huge pages; once it is over, the room is on small pages.
TEST(LaunchHeap, BlocksOfTheLaunchLieOnHugePagesUntilItEnds) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator has no heap of glibc's to grow");
#else
    HeapTrim::keepPicturesInHeap();
    LaunchHeap heap;
    ASSERT_LT(heap.begin(), heap.finish());
    EXPECT_EQ(heap.begin() % LaunchHeap::hugePage, 0u);
    EXPECT_EQ(heap.finish() % LaunchHeap::hugePage, 0u);
    // Most of the room is there, whatever the heap held before.
    EXPECT_GE(heap.finish() - heap.begin(), LaunchHeap::launchRoom - 2 * LaunchHeap::hugePage);

    // A picture as large as the first frame's: nothing the heap held free before was that large.
    constexpr std::size_t pictureSize = 4 * 1024 * 1024;
    auto* picture = static_cast<char*>(std::malloc(pictureSize));
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, pictureSize);
    const auto at = reinterpret_cast<std::uintptr_t>(picture);
    EXPECT_GE(at + LaunchHeap::hugePage, heap.begin());
    EXPECT_LE(at + pictureSize, heap.finish());
    const std::uintptr_t middle = heap.begin() + (heap.finish() - heap.begin()) / 2;
    EXPECT_NE(mappingFlags(middle).find(" hg "), std::string::npos) << mappingFlags(middle);

    heap.end();
    EXPECT_NE(mappingFlags(middle).find(" nh "), std::string::npos) << mappingFlags(middle);
    EXPECT_EQ(mappingFlags(middle).find(" hg "), std::string::npos) << mappingFlags(middle);
    // Ending again changes nothing.
    heap.end();
    EXPECT_NE(mappingFlags(middle).find(" nh "), std::string::npos);
    std::free(picture);
#endif
}

}  // namespace
}  // namespace orvanta
