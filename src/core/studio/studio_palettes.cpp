#include "core/studio/studio_palettes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "core/theme/colour_rules.h"
#include "core/theme/theme_hashing.h"

namespace orvanta::StudioPalettes {

namespace {

constexpr ThemeColor darkInk = ThemeColor::rgb(0x1D2128);
constexpr ThemeColor lightInk = ThemeColor::rgb(0xF4F6FA);
constexpr double darkInkLuminance = 0.42;
constexpr double searchSteps = 32;
constexpr std::size_t memoCapacity = 64;

struct ReadableQuestion {
    ThemeColor start;
    ThemeColor target;
    std::vector<ThemeColor> surfaces;
    double minimum = 0;
    bool operator==(const ReadableQuestion&) const = default;
};

struct ReadableQuestionHash {
    std::size_t operator()(const ReadableQuestion& question) const {
        std::size_t seed = question.start.hash();
        themehashing::mix(seed, question.target.hash());
        for (const ThemeColor& surface : question.surfaces) {
            themehashing::mix(seed, surface.hash());
        }
        themehashing::mix(seed, themehashing::number(question.minimum));
        return seed;
    }
};

struct ReadableMemo {
    std::mutex lock;
    std::unordered_map<ReadableQuestion, ThemeColor, ReadableQuestionHash> answers;
};

ReadableMemo& readableMemo() {
    static ReadableMemo memo;
    return memo;
}

double byteRounded(double channel) {
    return derivedByte(std::isfinite(channel) ? channel * 255 : 0) / 255;
}

double luminanceRatio(double first, double second) {
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The smallest contrast of a candidate against any surface, laying a translucent one over each.
double worstContrast(const ThemeColor& candidate, const std::vector<ThemeColor>& surfaces,
                     const std::vector<double>& luminances) {
    double worst = 21;
    if (candidate.a >= 1) {
        const double own = candidate.relativeLuminance();
        for (double luminance : luminances) {
            worst = std::min(worst, luminanceRatio(own, luminance));
        }
        return worst;
    }
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        worst = std::min(
            worst, luminanceRatio(candidate.composited(surfaces[i]).relativeLuminance(), luminances[i]));
    }
    return worst;
}

PlateStyle studioPlate(Fill fill, PlateMaterial material, double padding, std::optional<Shadow> shadow) {
    PlateStyle plate;
    plate.fill = std::move(fill);
    plate.material = material;
    plate.padding = padding;
    plate.radius = 18;
    plate.shadow = std::move(shadow);
    return plate;
}

Shadow plateShadow(std::uint32_t rgba) {
    return Shadow{ThemeColor::rgba(rgba), 40, 0, 18, {}};
}

}  // namespace

double channelByte(double channel) {
    return std::isfinite(channel) ? std::round(channel * 255) : 0;
}

double derivedByte(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::clamp(std::floor(value + 0.5), 0.0, 255.0);
}

const std::vector<Palette>& palettes() {
    static const std::vector<Palette> table{
        {"Ink", ThemeColor::rgb(0xEEF1F5), ThemeColor::rgb(0x323A48), ThemeColor::rgb(0x3D60E6),
         ThemeColor::rgb(0x2C3340)},
        {"Arctic", ThemeColor::rgb(0xFFFFFF), ThemeColor::rgb(0xCFE3F5), ThemeColor::rgb(0x6FA6DB),
         ThemeColor::rgb(0x2A4A6B)},
        {"Mint", ThemeColor::rgb(0xEEF9F4), ThemeColor::rgb(0x9FD9C0), ThemeColor::rgb(0x36A07B),
         ThemeColor::rgb(0x1F4D3D)},
        {"Rose", ThemeColor::rgb(0xFFF0F5), ThemeColor::rgb(0xF2B6CA), ThemeColor::rgb(0xD24B7B),
         ThemeColor::rgb(0x5A2338)},
        {"Lavender", ThemeColor::rgb(0xF4F0FF), ThemeColor::rgb(0xD7CBF6), ThemeColor::rgb(0x8462E2),
         ThemeColor::rgb(0x3F2F6E)},
        {"Ocean", ThemeColor::rgb(0xD9E8FB), ThemeColor::rgb(0x1E3A66), ThemeColor::rgb(0x2F6FE0),
         ThemeColor::rgb(0x1D3A68)},
        {"Carbon", ThemeColor::rgb(0x3F4247), ThemeColor::rgb(0x2A2C30), ThemeColor::rgb(0x22B8CF),
         ThemeColor::rgb(0xE7E9EC)},
        {"Forest", ThemeColor::rgb(0x30503D), ThemeColor::rgb(0x22372A), ThemeColor::rgb(0x7FBF8E),
         ThemeColor::rgb(0xDCE9DF)},
        {"Midnight", ThemeColor::rgb(0x273146), ThemeColor::rgb(0x1F283A), ThemeColor::rgb(0x6E8FFF),
         ThemeColor::rgb(0xD2DBEE)},
        {"Snow", ThemeColor::rgb(0xFFFFFF), ThemeColor::rgb(0xF1F2F5), ThemeColor::rgb(0x2C5BFF),
         ThemeColor::rgb(0x2B2F36)},
        {"Synth", ThemeColor::rgb(0x2B1048), ThemeColor::rgb(0x1D0A33), ThemeColor::rgb(0xFF2FA8),
         ThemeColor::rgb(0xFF8BE0)},
        {"Graphite", ThemeColor::rgb(0x2C2D31), ThemeColor::rgb(0x232428), ThemeColor::rgb(0x8E8E93),
         ThemeColor::rgb(0xECECEF)},
    };
    return table;
}

const std::vector<NamedColour>& swatches() {
    static const std::vector<NamedColour> table{
        {"White", ThemeColor::rgb(0xFFFFFF)},      {"Light grey", ThemeColor::rgb(0xE9ECF1)},
        {"Grey", ThemeColor::rgb(0x9AA3B2)},       {"Dark grey", ThemeColor::rgb(0x4A505A)},
        {"Black", ThemeColor::rgb(0x1B1C20)},      {"Blue", ThemeColor::rgb(0x2C5BFF)},
        {"Light blue", ThemeColor::rgb(0x5B8CFF)}, {"Sky blue", ThemeColor::rgb(0x3FB6FF)},
        {"Cyan", ThemeColor::rgb(0x2CC6DC)},       {"Green", ThemeColor::rgb(0x34C759)},
        {"Lime", ThemeColor::rgb(0x9BBC0F)},       {"Violet", ThemeColor::rgb(0x7C5CFF)},
        {"Purple", ThemeColor::rgb(0xAF52DE)},     {"Pink", ThemeColor::rgb(0xE85D9C)},
        {"Raspberry", ThemeColor::rgb(0xFF2D55)},  {"Red", ThemeColor::rgb(0xFF3B30)},
    };
    return table;
}

std::vector<NamedColour> lightSwatches() {
    const auto& all = swatches();
    return {all.begin() + std::min<std::size_t>(5, all.size()), all.end()};
}

const std::map<CapProfile, CapShape>& profileShapes() {
    static const std::map<CapProfile, CapShape> table{
        {CapProfile::flat, {1, 5}},
        {CapProfile::oem, {5, 6}},
        {CapProfile::sa, {6, 10}},
        {CapProfile::low, {2, 7}},
    };
    return table;
}

const std::map<LegendFont, LegendSizes>& fontSizes() {
    static const std::map<LegendFont, LegendSizes> table{
        {LegendFont::system, {15, 9.5}}, {LegendFont::rounded, {15, 9.5}},    {LegendFont::mono, {14, 8.5}},
        {LegendFont::pixel, {12, 7}},    {LegendFont::handwritten, {21, 13}}, {LegendFont::serif, {16, 10}},
    };
    return table;
}

LegendSizes sizes(const FontChoice& font) {
    const auto& table = fontSizes();
    auto row = table.find(font.namedFont().value_or(LegendFont::system));
    if (row == table.end()) {
        row = table.find(LegendFont::system);
    }
    return row != table.end() ? row->second : LegendSizes{15, 9.5};
}

PlateStyle plate(CaseChoice choice) {
    switch (choice) {
        case CaseChoice::aluminium:
            return studioPlate(Fill::linear(ThemeColor::rgb(0xE9EBEF), ThemeColor::rgb(0xCFD3DA)),
                               PlateMaterial::solid, 14, plateShadow(0x050A1E59));
        case CaseChoice::darkPlate:
            return studioPlate(Fill::solid(ThemeColor::rgb(0x1E222A)), PlateMaterial::solid, 14,
                               plateShadow(0x00000080));
        case CaseChoice::frostedGlass:
            return studioPlate(Fill::solid(ThemeColor::rgba(0xFFFFFF2E)), PlateMaterial::frosted, 14,
                               plateShadow(0x00000040));
        case CaseChoice::noCase:
            break;
    }
    return studioPlate(Fill::solid(ThemeColor::rgba(0x00000000)), PlateMaterial::none, 6, std::nullopt);
}

ThemeColor shade(const ThemeColor& colour, double amount) {
    if (!std::isfinite(amount)) {
        amount = 0;
    }
    const auto one = [amount](double channel) {
        const double b = channelByte(channel);
        const double value = amount >= 0 ? b + (255 - b) * amount : b * (1 + amount);
        return derivedByte(value) / 255;
    };
    return {one(colour.r), one(colour.g), one(colour.b), colour.a};
}

ThemeColor onText(const ThemeColor& colour) {
    return colour.relativeLuminance() > darkInkLuminance ? darkInk : lightInk;
}

ThemeColor hsl(double hue, double saturation, double lightness) {
    const double s = saturation / 100;
    const double l = lightness / 100;
    const double a = s * std::min(l, 1 - l);
    const auto channel = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        return byteRounded(l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
    };
    return {channel(0), channel(8), channel(4), 1};
}

ThemeColor workedOutReadable(const ThemeColor& start, const ThemeColor& target,
                             const std::vector<ThemeColor>& surfaces, double minimum) {
    std::vector<double> luminances;
    luminances.reserve(surfaces.size());
    for (const ThemeColor& surface : surfaces) {
        luminances.push_back(surface.relativeLuminance());
    }
    const auto worst = [&](const ThemeColor& candidate) {
        return worstContrast(candidate, surfaces, luminances);
    };
    if (worst(start) >= minimum) {
        return start;
    }
    ThemeColor goal = target;
    if (worst(goal) < minimum) {
        const ThemeColor white{1, 1, 1, 1};
        const ThemeColor black{0, 0, 0, 1};
        goal = worst(white) > worst(black) ? white : black;
    }
    const bool startIsWarm = ColourRules::isAmberOrangeOrCream(start);
    const auto candidate = [&](int step) {
        const auto along = [&](double from, double to) { return from + (to - from) * step / searchSteps; };
        return ThemeColor{byteRounded(along(start.r, goal.r)), byteRounded(along(start.g, goal.g)),
                          byteRounded(along(start.b, goal.b)), along(start.a, goal.a)};
    };
    const auto passes = [&](const ThemeColor& colour) {
        return worst(colour) >= minimum && (startIsWarm || !ColourRules::isAmberOrangeOrCream(colour));
    };
    for (int coarse = 4; coarse <= searchSteps; coarse += 4) {
        const ThemeColor found = candidate(coarse);
        if (!passes(found)) {
            continue;
        }
        for (int fine = coarse - 3; fine < coarse; ++fine) {
            const ThemeColor earlier = candidate(fine);
            if (passes(earlier)) {
                return earlier;
            }
        }
        return found;
    }
    return goal;
}

ThemeColor readable(const ThemeColor& start, const ThemeColor& target,
                    const std::vector<ThemeColor>& surfaces, double minimum) {
    ReadableQuestion question{start, target, surfaces, minimum};
    ReadableMemo& memo = readableMemo();
    {
        std::lock_guard guard(memo.lock);
        if (auto found = memo.answers.find(question); found != memo.answers.end()) {
            return found->second;
        }
    }
    const ThemeColor answer = workedOutReadable(start, target, surfaces, minimum);
    std::lock_guard guard(memo.lock);
    if (memo.answers.size() >= memoCapacity) {
        memo.answers.clear();
    }
    memo.answers.insert_or_assign(std::move(question), answer);
    return answer;
}

}  // namespace orvanta::StudioPalettes
