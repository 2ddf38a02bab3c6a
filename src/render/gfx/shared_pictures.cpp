#include "render/gfx/shared_pictures.h"

#include <QHashFunctions>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace orvanta::gfx::SharedPictures {

namespace {

// A picture larger than this is the whole board or its plate's shadow: there is one of each.
constexpr qsizetype largest = 256 * 1024;

struct Pool {
    std::mutex lock;
    std::unordered_multimap<std::size_t, QImage> pictures;
    // The size at which pictures no one else holds any more are let go.
    std::size_t sweepAt = 64;
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: pictures may be shared until the process ends
    return *p;
}

bool samePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine() &&
           a.devicePixelRatio() == b.devicePixelRatio() &&
           std::memcmp(a.constBits(), b.constBits(), std::size_t(a.sizeInBytes())) == 0;
}

}  // namespace

QImage share(QImage image) {
    if (image.isNull() || image.sizeInBytes() > largest) {
        return image;
    }
    const std::size_t hash = qHashMulti(qHashBits(image.constBits(), std::size_t(image.sizeInBytes())),
                                        image.width(), image.height(), int(image.format()));
    Pool& p = pool();
    const std::lock_guard guard(p.lock);
    const auto [first, last] = p.pictures.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (samePixels(it->second, image)) {
            return it->second;
        }
    }
    if (p.pictures.size() >= p.sweepAt) {
        // Only the pool holds a picture whose copy is detached: no layer draws it any more.
        std::erase_if(p.pictures, [](const auto& entry) { return entry.second.isDetached(); });
        p.sweepAt = std::max<std::size_t>(64, p.pictures.size() * 2);
    }
    p.pictures.emplace(hash, image);
    return image;
}

void dropUnused() {
    Pool& p = pool();
    const std::lock_guard guard(p.lock);
    std::erase_if(p.pictures, [](const auto& entry) { return entry.second.isDetached(); });
    p.sweepAt = std::max<std::size_t>(64, p.pictures.size() * 2);
}

std::size_t kept() {
    Pool& p = pool();
    const std::lock_guard guard(p.lock);
    return p.pictures.size();
}

}  // namespace orvanta::gfx::SharedPictures
