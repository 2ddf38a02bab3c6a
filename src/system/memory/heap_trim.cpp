#include "system/memory/heap_trim.h"

#include <malloc.h>

#include <utility>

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
    return [] { malloc_trim(0); };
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
