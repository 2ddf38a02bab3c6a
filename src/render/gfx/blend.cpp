#include "render/gfx/blend.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANTA_BLEND_X86 1
#endif

namespace orvanta::gfx {

namespace {

// One routine in each width the build has: the one for a way, the plain one where the build has no other.
template <typename Kernel>
struct BlendKernels {
    Kernel avx2;
    Kernel sse2;
    Kernel plain;

    Kernel on(BlendPath path) const {
        switch (path) {
            case BlendPath::avx2:
                return avx2;
            case BlendPath::sse2:
                return sse2;
            case BlendPath::plain:
                break;
        }
        return plain;
    }
};

// Every channel c of x times a / 255, rounded as the raster engine rounds it: (c·a + (c·a >> 8) + 128)
// >> 8, two channels at a time in 16-bit fields of a 32-bit word.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Source-over of premultiplied pixels: s' = s·ca, d = s' + d·(255 − alpha of s'). At ca 255 an opaque
// source pixel replaces the target's and a clear one leaves it, as the formula gives too.
void rowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t ca) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t src = ca == 255 ? s[i] : byteMul(s[i], ca);
        if (src == 0) {
            continue;
        }
        d[i] = src >= 0xff000000u ? src : src + byteMul(d[i], 255 - (src >> 24));
    }
}

#ifdef ORVANTA_BLEND_X86

// The same for four pixels: each channel widened to 16 bits, where c·a + (c·a >> 8) + 128 still fits.
inline __m128i mul16(__m128i x, __m128i a) {
    __m128i t = _mm_mullo_epi16(x, a);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    t = _mm_add_epi16(t, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

inline __m128i alphas16(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff);
}

void rowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t ca) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(0xff);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i constant = _mm_set1_epi16(static_cast<short>(ca));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff) {
            continue;
        }
        if (ca == 255 &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Over clear pixels (the pill's plate, cut out of its shadow) the source is the result.
        if (ca == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(dst, zero)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        __m128i sl = _mm_unpacklo_epi8(src, zero);
        __m128i sh = _mm_unpackhi_epi8(src, zero);
        if (ca != 255) {
            sl = mul16(sl, constant);
            sh = mul16(sh, constant);
        }
        const __m128i dl = mul16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, alphas16(sl)));
        const __m128i dh = mul16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, alphas16(sh)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_add_epi32(_mm_packus_epi16(sl, sh), _mm_packus_epi16(dl, dh)));
    }
    rowScalar(d + i, s + i, n - i, ca);
}

__attribute__((target("avx2"))) inline __m256i mul16x2(__m256i x, __m256i a) {
    __m256i t = _mm256_mullo_epi16(x, a);
    t = _mm256_add_epi16(t, _mm256_srli_epi16(t, 8));
    t = _mm256_add_epi16(t, _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(t, 8);
}

__attribute__((target("avx2"))) inline __m256i alphas16x2(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xff), 0xff);
}

// Source-over of eight premultiplied pixels; unpacking and packing work within each half, so the
// order holds.
__attribute__((target("avx2"))) inline __m256i over8(__m256i src, __m256i dst, bool scaled,
                                                     __m256i constant) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(0xff);
    __m256i sl = _mm256_unpacklo_epi8(src, zero);
    __m256i sh = _mm256_unpackhi_epi8(src, zero);
    if (scaled) {
        sl = mul16x2(sl, constant);
        sh = mul16x2(sh, constant);
    }
    const __m256i dl = mul16x2(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, alphas16x2(sl)));
    const __m256i dh = mul16x2(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, alphas16x2(sh)));
    return _mm256_add_epi32(_mm256_packus_epi16(sl, sh), _mm256_packus_epi16(dl, dh));
}

// A whole area eight pixels at a time: a picture a cap wide is a few rows of a few passes, so the rows
// share one set-up.
__attribute__((target("avx2"))) void areaAvx2(std::uint32_t* d, qsizetype dStride, const std::uint32_t* s,
                                              qsizetype sStride, int n, int rows, std::uint32_t ca) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i constant = _mm256_set1_epi16(static_cast<short>(ca));
    const bool scaled = ca != 255;
    const int whole = n & ~7;
    // The last few pixels of a row (most pictures are not a multiple of eight wide) go through lanes
    // that leave the rest alone: a clear source pixel changes nothing.
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
        for (int i = 0; i < whole; i += 8) {
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            if (_mm256_testz_si256(src, src)) {
                continue;
            }
            if (!scaled &&
                _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alphaMask), alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
                continue;
            }
            const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            // Over clear pixels (the pill's plate, cut out of its shadow) the source is the result.
            if (!scaled && _mm256_testz_si256(dst, dst)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
                continue;
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), over8(src, dst, scaled, constant));
        }
        if (whole == n) {
            continue;
        }
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + whole), lanes);
        if (_mm256_testz_si256(src, src)) {
            continue;
        }
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + whole), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + whole), lanes, over8(src, dst, scaled, constant));
    }
}

void areaSse2(std::uint32_t* d, qsizetype dStride, const std::uint32_t* s, qsizetype sStride, int n, int rows,
              std::uint32_t ca) {
    for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
        rowSse2(d, s, n, ca);
    }
}

#endif

void areaPlain(std::uint32_t* d, qsizetype dStride, const std::uint32_t* s, qsizetype sStride, int n,
               int rows, std::uint32_t ca) {
    for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
        rowScalar(d, s, n, ca);
    }
}

using Area = void (*)(std::uint32_t*, qsizetype, const std::uint32_t*, qsizetype, int, int, std::uint32_t);

#ifdef ORVANTA_BLEND_X86
constexpr BlendKernels<Area> areaKernels{areaAvx2, areaSse2, areaPlain};
#else
constexpr BlendKernels<Area> areaKernels{areaPlain, areaPlain, areaPlain};
#endif

}  // namespace

int constAlphaFor(double opacity) {
    if (!(opacity > 0)) {
        return 0;
    }
    // The painter keeps its opacity in 256ths, cut off, and the blend takes that times 255 / 256.
    const int kept = static_cast<int>(std::min(opacity, 1.0) * 256);
    return (255 * kept) >> 8;
}

bool blendable(const QImage& target, const QImage& source) {
    return target.format() == QImage::Format_ARGB32_Premultiplied &&
           source.format() == QImage::Format_ARGB32_Premultiplied;
}

void mixPictures(const QImage& from, const QImage& to, int weight, const QRect& area, QImage& into,
                 const QPoint& at) {
    const auto w = static_cast<std::uint32_t>(std::clamp(weight, 0, 65536));
    const std::uint32_t v = 65536 - w;
    const int bytes = area.width() * 4;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* a = from.constScanLine(area.top() + y) + area.left() * 4;
        const uchar* b = to.constScanLine(area.top() + y) + area.left() * 4;
        uchar* out = into.scanLine(at.y() + y) + at.x() * 4;
        // Byte by byte, which the compiler spreads over the processor's widest lanes.
        for (int i = 0; i < bytes; ++i) {
            out[i] = static_cast<uchar>((a[i] * v + b[i] * w + 32768) >> 16);
        }
    }
}

QImage fillWithin(const QImage& coverage, const QColor& colour) {
    QImage out(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    // The painter fills with the colour premultiplied at 16 bits a channel, then taken to 8.
    const std::uint32_t solid = qPremultiply(colour.rgba64()).toArgb32();
    for (int y = 0; y < coverage.height(); ++y) {
        const auto* c = reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(y));
        auto* d = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const std::uint32_t alpha = c[x] >> 24;
            d[x] = alpha == 255 ? solid : alpha == 0 ? 0u : byteMul(solid, alpha);
        }
    }
    return out;
}

namespace {

// The whole picture's rows (columns) from `from` to `to` before, within and after a stretch: within it,
// the small one's row (column) `first` stands for all; before and after it, the small one's lie in order.
struct Zone {
    int from;
    int to;
    bool repeated;
};

std::array<Zone, 3> zones(const Stretch& s, int from, int to) {
    return {Zone{from, std::min(to, s.first), false},
            Zone{std::max(from, s.first + 1), std::min(to, s.last), true},
            Zone{std::max(from, s.last + 1), to, false}};
}

// One run of a row of cutStretched: n pixels, each from its own source pixel (`from`) or all from one
// (`from` null, `one`, already times `ca`), times `ca` and then the alpha of the coverage over it; the
// target is clear, and stays so where either is clear. These take the pixels the wider ways leave.
void cutRunPlain(std::uint32_t* d, const std::uint32_t* from, std::uint32_t one, const std::uint32_t* c,
                 int n, std::uint32_t ca) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = !from ? one : ca == 255 ? from[i] : byteMul(from[i], ca);
        const std::uint32_t alpha = c[i] >> 24;
        d[i] = alpha == 255 ? v : alpha == 0 ? 0u : byteMul(v, alpha);
    }
}

#ifdef ORVANTA_BLEND_X86

void cutRunSse2(std::uint32_t* d, const std::uint32_t* from, std::uint32_t one, const std::uint32_t* c, int n,
                std::uint32_t ca) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i constant = _mm_set1_epi16(static_cast<short>(ca));
    const __m128i ones = _mm_set1_epi32(static_cast<int>(one));
    const __m128i oneWide = _mm_unpacklo_epi8(ones, zero);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i cover = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i alphas = _mm_and_si128(cover, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xffff) {
            continue;
        }
        const bool whole = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xffff;
        __m128i sl = oneWide;
        __m128i sh = oneWide;
        if (from) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff) {
                continue;
            }
            sl = _mm_unpacklo_epi8(src, zero);
            sh = _mm_unpackhi_epi8(src, zero);
            if (ca != 255) {
                sl = mul16(sl, constant);
                sh = mul16(sh, constant);
            }
        } else if (whole) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), ones);
            continue;
        }
        if (!whole) {
            // A whole share leaves a channel as it is, as the scalar rounding does.
            sl = mul16(sl, alphas16(_mm_unpacklo_epi8(cover, zero)));
            sh = mul16(sh, alphas16(_mm_unpackhi_epi8(cover, zero)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(sl, sh));
    }
    cutRunPlain(d + i, from ? from + i : nullptr, one, c + i, n - i, ca);
}

// The same eight pixels at a time; unpacking and packing work within each half, so the order holds.
__attribute__((target("avx2"))) void cutRunAvx2(std::uint32_t* d, const std::uint32_t* from,
                                                std::uint32_t one, const std::uint32_t* c, int n,
                                                std::uint32_t ca) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i constant = _mm256_set1_epi16(static_cast<short>(ca));
    const __m256i ones = _mm256_set1_epi32(static_cast<int>(one));
    const __m256i oneWide = _mm256_unpacklo_epi8(ones, zero);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i cover = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
        const __m256i alphas = _mm256_and_si256(cover, alphaMask);
        if (_mm256_testz_si256(alphas, alphas)) {
            continue;
        }
        const bool whole = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1;
        __m256i sl = oneWide;
        __m256i sh = oneWide;
        if (from) {
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
            if (_mm256_testz_si256(src, src)) {
                continue;
            }
            sl = _mm256_unpacklo_epi8(src, zero);
            sh = _mm256_unpackhi_epi8(src, zero);
            if (ca != 255) {
                sl = mul16x2(sl, constant);
                sh = mul16x2(sh, constant);
            }
        } else if (whole) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), ones);
            continue;
        }
        if (!whole) {
            sl = mul16x2(sl, alphas16x2(_mm256_unpacklo_epi8(cover, zero)));
            sh = mul16x2(sh, alphas16x2(_mm256_unpackhi_epi8(cover, zero)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(sl, sh));
    }
    cutRunSse2(d + i, from ? from + i : nullptr, one, c + i, n - i, ca);
}

#endif

using CutRun = void (*)(std::uint32_t*, const std::uint32_t*, std::uint32_t, const std::uint32_t*, int,
                        std::uint32_t);

#ifdef ORVANTA_BLEND_X86
constexpr BlendKernels<CutRun> cutRunKernels{cutRunAvx2, cutRunSse2, cutRunPlain};
#else
constexpr BlendKernels<CutRun> cutRunKernels{cutRunPlain, cutRunPlain, cutRunPlain};
#endif

}  // namespace

void cutStretched(QImage& target, const QImage& small, const QPoint& offset, const Stretch& x,
                  const Stretch& y, int constAlpha, const QImage& coverage, const QPoint& at,
                  std::optional<BlendPath> path) {
    const QSize whole(small.width() + x.dropped(), small.height() + y.dropped());
    const QRect drawn = QRect(offset, whole) & QRect(at, coverage.size()) & target.rect();
    if (drawn.isEmpty() || constAlpha <= 0) {
        return;
    }
    static const CutRun best = cutRunKernels.on(blendPaths().front());
    const CutRun cutRun = path ? cutRunKernels.on(*path) : best;
    const auto ca = static_cast<std::uint32_t>(std::min(constAlpha, 255));
    for (int row = drawn.top(); row <= drawn.bottom(); ++row) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(small.constScanLine(y.source(row - offset.y())));
        // Both indexed by the target's column.
        const auto* cover =
            reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(row - at.y())) - at.x();
        auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(row));
        for (const Zone& columns : zones(x, drawn.left() - offset.x(), drawn.right() - offset.x())) {
            if (columns.from > columns.to) {
                continue;
            }
            const int col = offset.x() + columns.from;
            const int width = columns.to - columns.from + 1;
            if (!columns.repeated) {
                cutRun(to + col, from + x.source(columns.from), 0, cover + col, width, ca);
                continue;
            }
            // The stretched middle: one source pixel for every column.
            const std::uint32_t one = ca == 255 ? from[x.first] : byteMul(from[x.first], ca);
            if (one != 0) {
                cutRun(to + col, nullptr, one, cover + col, width, ca);
            }
        }
    }
}

void blendCutStretched(QImage& target, const QRect& area, const QImage& small, const QPoint& offset,
                       const Stretch& x, const Stretch& y, int shadowAlpha, const QImage& narrow,
                       const QPoint& narrowAt, const Stretch& narrowX, int constAlpha) {
    const QRect whole(offset, small.size() + QSize(x.dropped(), y.dropped()));
    const QRect covered(narrowAt, narrow.size() + QSize(narrowX.dropped(), 0));
    const QRect rect = area & target.rect() & whole & covered;
    if (rect.isEmpty() || shadowAlpha <= 0 || constAlpha <= 0) {
        return;
    }
    static const CutRun cutRun = cutRunKernels.on(blendPaths().front());
    static const Area blend = areaKernels.on(blendPaths().front());
    const auto sa = static_cast<std::uint32_t>(std::min(shadowAlpha, 255));
    const auto ca = static_cast<std::uint32_t>(std::min(constAlpha, 255));
    const qsizetype stride = target.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    // A run of the cut, and of a coverage that is one value all along (whole, for the most part).
    thread_local std::vector<std::uint32_t> cut;
    thread_local std::vector<std::uint32_t> cover;
    cut.resize(std::max(cut.size(), std::size_t(rect.width())));
    cover.resize(std::max(cover.size(), std::size_t(rect.width())));
    // The columns of the shadow's and of the coverage's zones, in the target's.
    const auto columnsOf = [&](const Stretch& s, int origin) {
        std::array<Zone, 3> zs = zones(s, rect.left() - origin, rect.right() - origin);
        for (Zone& z : zs) {
            z.from += origin;
            z.to += origin;
        }
        return zs;
    };
    const std::array<Zone, 3> shadowColumns = columnsOf(x, offset.x());
    const std::array<Zone, 3> coverColumns = columnsOf(narrowX, narrowAt.x());
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(small.constScanLine(y.source(row - offset.y())));
        const auto* coverage =
            reinterpret_cast<const std::uint32_t*>(narrow.constScanLine(row - narrowAt.y()));
        std::uint32_t* to = reinterpret_cast<std::uint32_t*>(target.scanLine(row));
        const std::uint32_t one = sa == 255 ? from[x.first] : byteMul(from[x.first], sa);
        const std::uint32_t even = coverage[narrowX.first];
        for (const Zone& s : shadowColumns) {
            for (const Zone& c : coverColumns) {
                const int first = std::max(s.from, c.from);
                const int last = std::min(s.to, c.to);
                // Where the cut is clear it leaves the target as it is: nothing to blend.
                if (first > last || (s.repeated && one == 0) || (c.repeated && (even >> 24) == 0)) {
                    continue;
                }
                const int n = last - first + 1;
                const std::uint32_t* over = coverage + narrowX.source(first - narrowAt.x());
                if (c.repeated) {
                    std::fill(cover.data(), cover.data() + n, even);
                    over = cover.data();
                }
                std::fill(cut.data(), cut.data() + n, 0u);
                if (s.repeated) {
                    cutRun(cut.data(), nullptr, one, over, n, sa);
                } else {
                    cutRun(cut.data(), from + x.source(first - offset.x()), 0, over, n, sa);
                }
                blend(to + first, stride, cut.data(), 0, n, 1, ca);
            }
        }
    }
}

void maskPicture(QImage& target, const QImage& coverage, const QPoint& at) {
    const QRect covered = QRect(at, coverage.size()) & target.rect();
    for (int y = 0; y < target.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        if (y < covered.top() || y > covered.bottom()) {
            std::fill(row, row + target.width(), 0u);
            continue;
        }
        std::fill(row, row + covered.left(), 0u);
        std::fill(row + covered.right() + 1, row + target.width(), 0u);
        auto* d = row + covered.left();
        const auto* c = reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(y - at.y())) +
                        (covered.left() - at.x());
        const int width = covered.width();
        int x = 0;
#ifdef ORVANTA_BLEND_X86
        // Most of a mask is whole or clear, four pixels at a time.
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; x + 4 <= width; x += 4) {
            const __m128i alphas =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x)), alphaMask);
            const int whole = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask));
            if (whole == 0xffff) {
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_setzero_si128());
                continue;
            }
            for (int i = x; i < x + 4; ++i) {
                d[i] = byteMul(d[i], c[i] >> 24);
            }
        }
#endif
        for (; x < width; ++x) {
            const std::uint32_t alpha = c[x] >> 24;
            // A whole share leaves the pixel as it is, a clear one clears it: the rounding gives both.
            if (alpha != 255) {
                d[x] = alpha == 0 ? 0 : byteMul(d[x], alpha);
            }
        }
    }
}

namespace {

bool copyOpaqueOrClearPlain(const std::uint32_t* from, std::uint32_t* into, int count) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t alpha = from[x] >> 24;
        if (alpha != 0 && alpha != 255) {
            return false;
        }
        into[x] = alpha == 0 ? 0xff000000u : from[x];
    }
    return true;
}

#ifdef ORVANTA_BLEND_X86
bool copyOpaqueOrClearSse2(const std::uint32_t* from, std::uint32_t* into, int count) {
    int x = 0;
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alphas = _mm_and_si128(pixels, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alphas, _mm_setzero_si128());
        const __m128i opaque = _mm_cmpeq_epi32(alphas, alphaMask);
        if (_mm_movemask_epi8(_mm_or_si128(clear, opaque)) != 0xffff) {
            return false;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + x),
                         _mm_or_si128(_mm_andnot_si128(clear, pixels), _mm_and_si128(clear, alphaMask)));
    }
    return copyOpaqueOrClearPlain(from + x, into + x, count - x);
}

// The same eight pixels a step: a frame's damage is a few hundred rows of caps and plate.
__attribute__((target("avx2"))) bool copyOpaqueOrClearAvx2(const std::uint32_t* from, std::uint32_t* into,
                                                           int count) {
    int x = 0;
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 8 <= count; x += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i alphas = _mm256_and_si256(pixels, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(alphas, _mm256_setzero_si256());
        const __m256i opaque = _mm256_cmpeq_epi32(alphas, alphaMask);
        if (_mm256_movemask_epi8(_mm256_or_si256(clear, opaque)) != -1) {
            return false;
        }
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(into + x),
            _mm256_or_si256(_mm256_andnot_si256(clear, pixels), _mm256_and_si256(clear, alphaMask)));
    }
    return copyOpaqueOrClearSse2(from + x, into + x, count - x);
}
#endif

using CopyRow = bool (*)(const std::uint32_t*, std::uint32_t*, int);

#ifdef ORVANTA_BLEND_X86
constexpr BlendKernels<CopyRow> opaqueCopyKernels{copyOpaqueOrClearAvx2, copyOpaqueOrClearSse2,
                                                  copyOpaqueOrClearPlain};
#else
constexpr BlendKernels<CopyRow> opaqueCopyKernels{copyOpaqueOrClearPlain, copyOpaqueOrClearPlain,
                                                  copyOpaqueOrClearPlain};
#endif

}  // namespace

bool copyOpaqueOrClear(const std::uint32_t* from, std::uint32_t* into, int count,
                       std::optional<BlendPath> path) {
    static const CopyRow best = opaqueCopyKernels.on(blendPaths().front());
    return (path ? opaqueCopyKernels.on(*path) : best)(from, into, count);
}

namespace {

// Qt's own conversion to straight colour of every channel value at every alpha, whose rounding a
// window without alpha has always been shown with.
const std::array<std::uint8_t, 256 * 256>& straightChannels() {
    static const std::array<std::uint8_t, 256 * 256> table = [] {
        QImage all(256, 256, QImage::Format_ARGB32_Premultiplied);
        for (int a = 0; a < 256; ++a) {
            auto* row = reinterpret_cast<std::uint32_t*>(all.scanLine(a));
            for (int v = 0; v < 256; ++v) {
                row[v] = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(v) * 0x010101u;
            }
        }
        const QImage straight = all.convertToFormat(QImage::Format_ARGB32);
        std::array<std::uint8_t, 256 * 256> out{};
        for (int a = 0; a < 256; ++a) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(straight.constScanLine(a));
            for (int v = 0; v < 256; ++v) {
                out[static_cast<std::size_t>(a) * 256 + static_cast<std::size_t>(v)] =
                    static_cast<std::uint8_t>(row[v]);
            }
        }
        return out;
    }();
    return table;
}

}  // namespace

namespace {

void straightenPixels(const std::uint32_t* from, std::uint32_t* into, int count) {
    const auto& table = straightChannels();
    // Runs of one colour (a translucent backing) are converted once.
    std::uint32_t last = 0;
    std::uint32_t shown = 0xff000000u;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = from[i];
        if (pixel != last) {
            last = pixel;
            const std::uint8_t* channel = table.data() + static_cast<std::size_t>(pixel >> 24) * 256;
            shown = 0xff000000u | static_cast<std::uint32_t>(channel[(pixel >> 16) & 0xff]) << 16 |
                    static_cast<std::uint32_t>(channel[(pixel >> 8) & 0xff]) << 8 | channel[pixel & 0xff];
        }
        into[i] = shown;
    }
}

}  // namespace

void straightenRow(const std::uint32_t* from, std::uint32_t* into, int count) {
    // Straightening leaves an opaque pixel as it is and turns a clear one black: a row of a body
    // drawn over nothing is mostly those, with translucent pixels only at its soft edges. They go a
    // block at a time, and only a block holding a translucent pixel is looked up pixel by pixel.
    constexpr int block = 16;
    for (int i = 0; i < count; i += block) {
        const int n = std::min(block, count - i);
        if (!copyOpaqueOrClear(from + i, into + i, n)) {
            straightenPixels(from + i, into + i, n);
        }
    }
}

QPoint rasterOffset(double dx, double dy) {
    return {qRound(dx), qRound(dy)};
}

std::vector<BlendPath> blendPaths() {
    std::vector<BlendPath> paths;
#ifdef ORVANTA_BLEND_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        paths.push_back(BlendPath::avx2);
    }
    paths.push_back(BlendPath::sse2);
#endif
    paths.push_back(BlendPath::plain);
    return paths;
}

void blendPicture(QImage& target, const QRect& area, const QImage& source, const QPoint& offset,
                  int constAlpha, std::optional<BlendPath> path) {
    const QRect rect = area & target.rect() & source.rect().translated(offset);
    if (rect.isEmpty() || constAlpha <= 0) {
        return;
    }
    static const Area best = areaKernels.on(blendPaths().front());
    const Area blend = path ? areaKernels.on(*path) : best;
    const auto ca = static_cast<std::uint32_t>(std::min(constAlpha, 255));
    const qsizetype targetStride = target.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    const qsizetype sourceStride = source.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    auto* targetBits =
        reinterpret_cast<std::uint32_t*>(target.bits()) + rect.top() * targetStride + rect.left();
    const auto* sourceBits = reinterpret_cast<const std::uint32_t*>(source.constBits()) +
                             (rect.top() - offset.y()) * sourceStride + (rect.left() - offset.x());
    blend(targetBits, targetStride, sourceBits, sourceStride, rect.width(), rect.height(), ca);
}

void blendStretched(QImage& target, const QRect& area, const QImage& small, const QPoint& offset,
                    const Stretch& x, const Stretch& y) {
    const QRect whole(offset, small.size() + QSize(x.dropped(), y.dropped()));
    const QRect rect = area & target.rect() & whole;
    if (rect.isEmpty()) {
        return;
    }
    static const Area blend = areaKernels.on(blendPaths().front());
    const qsizetype targetStride = target.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    const qsizetype smallStride = small.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    auto* targetBits = reinterpret_cast<std::uint32_t*>(target.bits());
    const auto* smallBits = reinterpret_cast<const std::uint32_t*>(small.constBits());
    // A row of one pixel repeated, for the columns of the stretch.
    thread_local std::vector<std::uint32_t> run;
    for (const Zone& rows : zones(y, rect.top() - offset.y(), rect.bottom() - offset.y())) {
        if (rows.from > rows.to) {
            continue;
        }
        const int height = rows.to - rows.from + 1;
        const qsizetype rowStep = rows.repeated ? 0 : smallStride;
        const std::uint32_t* sourceRow = smallBits + qsizetype(y.source(rows.from)) * smallStride;
        for (const Zone& columns : zones(x, rect.left() - offset.x(), rect.right() - offset.x())) {
            if (columns.from > columns.to) {
                continue;
            }
            const int width = columns.to - columns.from + 1;
            std::uint32_t* to =
                targetBits + qsizetype(offset.y() + rows.from) * targetStride + (offset.x() + columns.from);
            if (!columns.repeated) {
                blend(to, targetStride, sourceRow + x.source(columns.from), rowStep, width, height, 255);
                continue;
            }
            // Each row of the small picture gives one colour to all of the stretch.
            for (int row = 0; row < (rows.repeated ? 1 : height); ++row) {
                run.assign(std::size_t(width), sourceRow[qsizetype(row) * rowStep + x.first]);
                blend(to + qsizetype(row) * targetStride, targetStride, run.data(), 0, width,
                      rows.repeated ? height : 1, 255);
            }
        }
    }
}

}  // namespace orvanta::gfx
