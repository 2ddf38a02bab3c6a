#include "system/memory/heap_trim.h"

#include <malloc.h>

#include <cstdlib>
#include <utility>

#include "system/memory/address_sanitizer.h"

namespace orvanta {

HeapTrim::HeapTrim(Trim trim) : trim_(std::move(trim)) {}

void HeapTrim::quiet(int frames) {
    frames_ += frames;
    if (frames_ < framesPerTrim && !changed_) {
        return;
    }
    frames_ = 0;
    changed_ = false;
    if (trim_) {
        trim_();
    }
}

HeapTrim::Trim HeapTrim::live() {
    return [] {
        renewThreadCache();
        malloc_trim(0);
    };
}

void HeapTrim::renewThreadCache() {
#if !ORVANTA_UNDER_ASAN
    // The sizes the cache keeps (a block's size, its header included, from 32 bytes to 1040 by 16),
    // and more of each than it keeps: the first come out of the cache, the rest from the heap together.
    constexpr int sizes = 64;
    constexpr int each = 16;
    static_assert(each > 7);
    void* volatile blocks[sizes][each];
    for (int size = 0; size < sizes; ++size) {
        for (int block = 0; block < each; ++block) {
            blocks[size][block] = std::malloc(std::size_t(24 + 16 * size));
        }
    }
    // The last made go first, into the cache; once it is full, the rest go back to the heap.
    for (int size = 0; size < sizes; ++size) {
        for (int block = each - 1; block >= 0; --block) {
            std::free(blocks[size][block]);
        }
    }
#endif
}

void HeapTrim::picturesApart() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(ownMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * ownMappingBytes));
}

void HeapTrim::keepPicturesInHeap() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(pictureBytes));
    // Twice the largest block, as glibc itself would set it had such a block been freed.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * pictureBytes));
}

}  // namespace orvanta
