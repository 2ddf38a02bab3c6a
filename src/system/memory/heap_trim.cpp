#include "system/memory/heap_trim.h"

#include <malloc.h>

#include <utility>

namespace orvanta {

HeapTrim::HeapTrim(Trim trim) : trim_(std::move(trim)) {}

void HeapTrim::quiet(int frames) {
    frames_ += frames;
    if (frames_ < framesPerTrim) {
        return;
    }
    frames_ = 0;
    if (trim_) {
        trim_();
    }
}

HeapTrim::Trim HeapTrim::live() {
    return [] { malloc_trim(0); };
}

}  // namespace orvanta
