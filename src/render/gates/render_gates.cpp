#include "render/gates/render_gates.h"

#include <QColorSpace>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/pointer/effect_curves.h"
#include "render/board/backdrops.h"
#include "render/board/keyboard_renderer.h"
#include "render/pill/pill_renderer.h"

namespace orvanta::RenderGates {

namespace {

double hundredths(double value) {
    return std::round(value * 100) / 100;
}

GateFailure::Frame frame(const QRectF& rect) {
    return {hundredths(rect.x()), hundredths(rect.y()), hundredths(rect.width()), hundredths(rect.height())};
}

// Shared edges count as inside; Qt's own test refuses empty rectangles, which a legend may be.
bool inside(const QRectF& inner, const QRectF& outer) {
    const QRectF a = inner.normalized();
    const QRectF b = outer.normalized();
    return a.left() >= b.left() && a.right() <= b.right() && a.top() >= b.top() && a.bottom() <= b.bottom();
}

ThemeColor withAlpha(ThemeColor colour, double alpha) {
    colour.a = alpha;
    return colour;
}

ThemeColor opaque(ThemeColor colour) {
    return withAlpha(colour, 1);
}

std::string chipName(std::int64_t chip) {
    return "chip " + std::to_string(chip);
}

GateFailure contrastFailure(GateFailure::Gate gate, std::string key, double ratio, double minimum,
                            const ThemeColor& legend, const ThemeColor& cap) {
    GateFailure failure;
    failure.gate = gate;
    failure.key = std::move(key);
    failure.ratio = ratio;
    failure.minimum = minimum;
    failure.legend = legend.hex();
    failure.cap = cap.hex();
    return failure;
}

GateFailure outsideFailure(GateFailure::Gate gate, std::string key, const QRectF& cap, const QRectF& legend) {
    GateFailure failure;
    failure.gate = gate;
    failure.key = std::move(key);
    failure.capFrame = frame(cap);
    failure.legendFrame = frame(legend);
    return failure;
}

void append(std::vector<GateFailure>& into, std::vector<GateFailure> more) {
    into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

double clampedAlpha(const ThemeColor& colour) {
    return std::clamp(colour.a, 0.0, 1.0);
}

// An effect shows on any backdrop when either its colour or its black-or-white keyline does.
double effectRatio(const ThemeColor& colour, double alpha, double keylineAlpha, const ThemeColor& backdrop) {
    const ThemeColor solid = opaque(colour);
    const ThemeColor white = ThemeColor::rgb(0xFFFFFF);
    const ThemeColor black = ThemeColor::rgb(0x000000);
    const ThemeColor grey =
        ThemeColor::contrast(white, solid) >= ThemeColor::contrast(black, solid) ? white : black;
    return std::max(ThemeColor::contrast(withAlpha(colour, alpha), backdrop),
                    ThemeColor::contrast(withAlpha(grey, keylineAlpha), backdrop));
}

}  // namespace

int dominantColourCount(const QImage& image, double share, int bits) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return 0;
    }
    QImage bitmap = image;
    if (bitmap.colorSpace().isValid() && bitmap.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        bitmap = bitmap.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    bitmap = bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) {
        return 0;
    }
    const int kept = std::clamp(bits, 1, 8);
    const std::uint32_t byteMask = (0xFFu << (8 - kept)) & 0xFFu;
    const std::uint32_t mask = byteMask * 0x01010101u;
    const int width = bitmap.width();
    const int height = bitmap.height();
    // Each row as runs of one masked colour: a screenshot is mostly long runs, so the passes below look
    // once a run rather than once a pixel.
    const auto forEachRun = [&](auto&& take) {
        for (int y = 0; y < height; ++y) {
            const uchar* row = bitmap.constScanLine(y);
            std::uint32_t colour = 0;
            std::memcpy(&colour, row, 4);
            colour &= mask;
            std::int64_t length = 1;
            for (int x = 1; x < width; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
                pixel &= mask;
                if (pixel == colour) {
                    ++length;
                    continue;
                }
                take(colour, length);
                colour = pixel;
                length = 1;
            }
            take(colour, length);
        }
    };

    // A colour with the share fills its bucket of a hash to at least the share, so the first pass counts
    // pixels by bucket and the second counts colours exactly only in the few buckets that reach it. An
    // image of millions of colours seen a few times each passes through fixed memory.
    constexpr int bucketBits = 12;
    const auto bucket = [](std::uint32_t colour) { return (colour * 0x9E3779B1u) >> (32 - bucketBits); };
    const double needed = static_cast<double>(width) * height * share;
    std::vector<std::int64_t> buckets(std::size_t{1} << bucketBits);
    forEachRun([&](std::uint32_t colour, std::int64_t length) { buckets[bucket(colour)] += length; });
    std::vector<std::uint8_t> full(buckets.size());
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        full[i] = buckets[i] > 0 && static_cast<double>(buckets[i]) >= needed;
    }
    std::unordered_map<std::uint32_t, std::int64_t> counts;
    forEachRun([&](std::uint32_t colour, std::int64_t length) {
        if (full[bucket(colour)]) {
            counts[colour] += length;
        }
    });
    return static_cast<int>(std::count_if(counts.begin(), counts.end(), [needed](const auto& entry) {
        return static_cast<double>(entry.second) >= needed;
    }));
}

bool isBlank(const QImage& image) {
    return dominantColourCount(image, blankShare, 8) < blankColours;
}

std::vector<GateFailure> blankFailures(const QImage& image, bool tagShown) {
    if (dominantColourCount(image, blankShare, tagShown ? faceBlankBits : 8) >= blankColours) {
        return {};
    }
    const int coarse = dominantColourCount(image, blankShare, coarseBlankBits);
    if (coarse >= blankColours) {
        return {};
    }
    GateFailure failure;
    failure.gate = GateFailure::Gate::blank;
    failure.colours = coarse;
    return {failure};
}

bool legendOutside(const QRectF& cap, const std::vector<QRectF>& legends) {
    return std::any_of(legends.begin(), legends.end(),
                       [&](const QRectF& legend) { return !inside(legend, cap); });
}

bool contrastFails(const ThemeColor& legend, const Fill& cap, double minimum) {
    const auto [from, to] = cap.stops();
    const double alpha = std::clamp((from.a + to.a) / 2, 0.0, 1.0);
    const ThemeColor& desktop = Backdrops::desktop;
    const ThemeColor under{(from.r + to.r) / 2 * alpha + desktop.r * (1 - alpha),
                           (from.g + to.g) / 2 * alpha + desktop.g * (1 - alpha),
                           (from.b + to.b) / 2 * alpha + desktop.b * (1 - alpha), 1};
    return ThemeColor::contrast(legend, under) < minimum;
}

std::vector<GateFailure> keyFailures(KeyID key, const QRectF& cap, const std::vector<QRectF>& legends,
                                     const KeyColours& colours, double minimum) {
    const std::string name(rawValue(key));
    std::vector<GateFailure> failures;
    if (legends.empty() && name != "Space") {
        GateFailure failure;
        failure.gate = GateFailure::Gate::legendMissing;
        failure.key = name;
        failure.capFrame = frame(cap);
        failures.push_back(std::move(failure));
    }
    for (const QRectF& legend : legends) {
        if (!inside(legend, cap)) {
            failures.push_back(outsideFailure(GateFailure::Gate::legendOutside, name, cap, legend));
            break;
        }
    }
    const struct {
        GateFailure::Gate gate;
        const ThemeColor& legend;
        const std::vector<ThemeColor>& span;
    } states[] = {
        {GateFailure::Gate::contrast, colours.legend, colours.capSpan},
        {GateFailure::Gate::pressedContrast, colours.pressedLegend, colours.pressedSpan},
    };
    for (const auto& state : states) {
        if (state.span.empty()) {
            continue;
        }
        const ThemeColor* worst = &state.span.front();
        double lowest = ThemeColor::contrast(state.legend, *worst);
        for (const ThemeColor& colour : state.span) {
            const double ratio = ThemeColor::contrast(state.legend, colour);
            if (ratio < lowest) {
                lowest = ratio;
                worst = &colour;
            }
        }
        if (lowest < minimum) {
            failures.push_back(contrastFailure(state.gate, name, lowest, minimum, state.legend, *worst));
        }
    }
    return failures;
}

std::vector<GateFailure> faceFailures(KeyID key, const QRectF& cap, const std::vector<QRectF>& faces,
                                      const std::optional<FaceColours>& colours, bool increaseContrast) {
    const std::string name(rawValue(key));
    std::vector<GateFailure> failures;
    const QRectF bound = cap.normalized().adjusted(faceInset, faceInset, -faceInset, -faceInset);
    for (const QRectF& face : faces) {
        if (!inside(face, bound)) {
            failures.push_back(outsideFailure(GateFailure::Gate::faceOutside, name, cap, face));
            break;
        }
    }
    if (!colours || !colours->isLabel) {
        return failures;
    }
    const struct {
        GateFailure::Gate gate;
        const ThemeColor& label;
        const ThemeColor& on;
        double minimum;
    } states[] = {
        {GateFailure::Gate::cheatContrast, colours->label, colours->on,
         increaseContrast ? 7.0 : cheatContrastMinimum},
        {GateFailure::Gate::pressedContrast, colours->pressedLabel, colours->pressedOn,
         increaseContrast ? 7.0 : 3.0},
    };
    for (const auto& state : states) {
        const double ratio = ThemeColor::contrast(state.label, state.on);
        if (ratio < state.minimum) {
            failures.push_back(
                contrastFailure(state.gate, name, ratio, state.minimum, state.label, state.on));
        }
    }
    return failures;
}

std::vector<GateFailure> faceFailures(const KeyboardRenderer& renderer, bool increaseContrast) {
    std::vector<GateFailure> failures;
    for (const KeyCap& cap : renderer.geometry().caps) {
        const std::optional<QRectF> frame = renderer.capFrame(cap.id);
        if (!frame) {
            continue;
        }
        append(failures, faceFailures(cap.id, *frame, renderer.faceFrames(cap.id),
                                      renderer.faceColours(cap.id), increaseContrast));
    }
    return failures;
}

std::vector<GateFailure> check(const KeyboardRenderer& renderer, const QImage& image, double minimum) {
    std::vector<GateFailure> failures = blankFailures(image, renderer.tagFrame().has_value());
    for (const KeyCap& cap : renderer.geometry().caps) {
        const std::optional<QRectF> frame = renderer.capFrame(cap.id);
        const std::optional<KeyColours> colours = renderer.colours(cap.id);
        if (!frame || !colours) {
            continue;
        }
        append(failures, keyFailures(cap.id, *frame, renderer.legendFrames(cap.id), *colours, minimum));
    }
    append(failures, faceFailures(renderer, minimum >= 7.0));
    return failures;
}

CompositeContrast pillContrast(const ThemeColor& text, const std::vector<ThemeColor>& on,
                               const std::vector<ThemeColor>& backdrops) {
    if (backdrops.empty()) {
        if (on.empty()) {
            return {ThemeColor::contrast(text, text), text};
        }
        return {ThemeColor::contrast(text, on.back()), on.back()};
    }
    std::optional<CompositeContrast> lowest;
    for (const ThemeColor& backdrop : backdrops) {
        ThemeColor under = backdrop;
        for (const ThemeColor& layer : on) {
            const double a = clampedAlpha(layer);
            under.r = layer.r * a + under.r * (1 - a);
            under.g = layer.g * a + under.g * (1 - a);
            under.b = layer.b * a + under.b * (1 - a);
        }
        if (!on.empty()) {
            under.a = 1;
        }
        const double ratio = ThemeColor::contrast(text, under);
        if (!lowest || ratio < lowest->ratio) {
            lowest = CompositeContrast{ratio, under};
        }
    }
    return *lowest;
}

namespace {

double pillMinimum(const ThemeColor& text, const ThemeColor& name) {
    return text == name ? pillNameContrastMinimum : pillContrastMinimum;
}

}  // namespace

std::vector<GateFailure> pillContrastFailures(std::int64_t chip, const std::vector<PillColourPair>& pairs,
                                              const ThemeColor& name,
                                              const std::vector<ThemeColor>& backdrops) {
    std::vector<GateFailure> failures;
    for (const PillColourPair& pair : pairs) {
        const CompositeContrast found = pillContrast(pair.text, pair.on, backdrops);
        const double minimum = pillMinimum(pair.text, name);
        if (found.ratio < minimum) {
            failures.push_back(contrastFailure(GateFailure::Gate::pillContrast, chipName(chip), found.ratio,
                                               minimum, pair.text, found.on));
        }
    }
    return failures;
}

std::vector<GateFailure> pillTextOutside(std::int64_t chip, const QRectF& frame,
                                         const std::vector<QRectF>& texts) {
    for (const QRectF& text : texts) {
        if (!inside(text, frame)) {
            return {outsideFailure(GateFailure::Gate::pillTextOutside, chipName(chip), frame, text)};
        }
    }
    return {};
}

std::vector<PillContrast> pillContrasts(const PillRenderer& renderer,
                                        const std::vector<ThemeColor>& backdrops) {
    std::vector<PillContrast> contrasts;
    const ThemeColor& name = renderer.palette().name;
    for (const auto& [chip, frame] : renderer.chipFrames()) {
        for (const PillColourPair& pair : renderer.colours(chip)) {
            const CompositeContrast found = pillContrast(pair.text, pair.on, backdrops);
            contrasts.push_back({chip, pair.text, found.on, found.ratio, pillMinimum(pair.text, name)});
        }
    }
    return contrasts;
}

std::vector<GateFailure> pillFailures(const PillRenderer& renderer,
                                      const std::vector<ThemeColor>& backdrops) {
    std::vector<GateFailure> failures;
    for (const auto& [chip, frame] : renderer.chipFrames()) {
        append(failures,
               pillContrastFailures(chip, renderer.colours(chip), renderer.palette().name, backdrops));
        append(failures, pillTextOutside(chip, frame, renderer.textFrames(chip)));
    }
    return failures;
}

std::vector<MouseContrast> mouseContrasts(const MouseColours& colours, bool increaseContrast, double through,
                                          const std::vector<ThemeColor>& backdrops) {
    constexpr double step = 0.025;
    const long steps = std::isfinite(through) && through > 0 ? std::lround(through / step) : 0;
    const double keylineAlpha = increaseContrast ? 1.0 : 0.85;
    const double ringAlpha = (increaseContrast ? 1.0 : 0.6) * colours.halo.a;
    const struct {
        const char* name;
        const ThemeColor& colour;
    } buttons[] = {{"left", colours.left}, {"right", colours.right}, {"middle", colours.middle}};

    std::vector<MouseContrast> contrasts;
    for (const ThemeColor& backdrop : backdrops) {
        for (long index = 0; index <= steps; ++index) {
            const double t = static_cast<double>(index) * step;
            const double ripple = t <= 0.2 ? 1 : 1 - EffectCurves::easeOut((t - 0.2) / (0.55 - 0.2));
            const double trail = t <= 0.2 ? 1 : 1 - EffectCurves::easeOut((t - 0.2) / (0.6 - 0.2));
            for (const auto& button : buttons) {
                contrasts.push_back(
                    {std::string(button.name) + " ripple", backdrop, t,
                     effectRatio(button.colour, ripple * button.colour.a, keylineAlpha * ripple, backdrop)});
                contrasts.push_back(
                    {std::string(button.name) + " trail dot", backdrop, t,
                     effectRatio(button.colour, trail * button.colour.a, keylineAlpha * trail, backdrop)});
            }
        }
        contrasts.push_back(
            {"halo ring", backdrop, 0, effectRatio(colours.halo, ringAlpha, keylineAlpha, backdrop)});
    }
    return contrasts;
}

std::vector<MouseContrast> mouseFailures(const MouseColours& colours, bool increaseContrast, double through,
                                         const std::vector<ThemeColor>& backdrops) {
    std::vector<MouseContrast> failures = mouseContrasts(colours, increaseContrast, through, backdrops);
    std::erase_if(failures, [](const MouseContrast& each) { return each.ratio >= mouseContrastMinimum; });
    return failures;
}

}  // namespace orvanta::RenderGates
