#include "system/memory/launch_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "system/memory/address_sanitizer.h"
#include "system/memory/heap_trim.h"

namespace orvanta {

#if !ORVANTA_UNDER_ASAN
namespace {

// glibc's own step when nothing asks for another.
constexpr int usualTopPad = 128 * 1024;

std::uintptr_t programBreak() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

}  // namespace
#endif

LaunchHeap::LaunchHeap() {
#if !ORVANTA_UNDER_ASAN
    const struct mallinfo2 held = mallinfo2();
    // The free top of the heap, where it grows from.
    const std::uintptr_t before = programBreak() - held.keepcost;
    mallopt(M_TOP_PAD, static_cast<int>(launchRoom));
    // A block larger than the free top and than any free block below it makes the heap grow now, by
    // the room above; freed, it leaves the room at the top for the launch to fill. Below the size glibc
    // maps apart, or it would not come from the heap at all.
    const std::size_t size = std::max(held.keepcost, held.fordblks - held.keepcost) + 1;
    if (size < HeapTrim::pictureBytes) {
        void* volatile block = std::malloc(size);
        std::free(block);
    }
    const std::uintptr_t after = programBreak();
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = after & ~(hugePage - 1);
    if (after > before && to > from &&
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
        begin_ = from;
        finish_ = to;
    }
#endif
}

LaunchHeap::~LaunchHeap() {
    end();
}

void LaunchHeap::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
#if !ORVANTA_UNDER_ASAN
    if (finish_ > begin_) {
        // Huge pages already made stay until a trim splits them; no more are made or gathered.
        madvise(reinterpret_cast<void*>(begin_), finish_ - begin_, MADV_NOHUGEPAGE);
    }
    mallopt(M_TOP_PAD, usualTopPad);
#endif
}

}  // namespace orvanta
