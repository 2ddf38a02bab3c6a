#include "render/legends/legend_metrics.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "core/text/unicode.h"

namespace orvanta::LegendMetrics {

namespace {

constexpr std::string_view ellipsis = "\u2026";
// Fitting cuts at most this many characters; the one after them only tells that the text is longer.
constexpr std::size_t cutLimit = 400;
constexpr std::size_t familyFontLimit = 512;

struct FamilyKey {
    std::string family;
    int weight = 0;
    double size = 0;

    bool operator<(const FamilyKey& other) const {
        return std::tie(family, weight, size) < std::tie(other.family, other.weight, other.size);
    }
};

struct FamilyFonts {
    std::mutex lock;
    std::map<FamilyKey, gfx::Font> fonts;
    // Counts the clearings, so that a font resolved from families read before one is not kept after it.
    std::uint64_t generation = 0;
};

FamilyFonts& familyFonts() {
    static FamilyFonts shared;
    return shared;
}

struct Counters {
    std::mutex lock;
    int lookups = 0;
    FontManagerAsks asks;
};

Counters& counters() {
    static Counters shared;
    return shared;
}

// Measures are taken against one fixed device, so that a size in points is the same number of units
// wherever the text is later drawn (the layer engine sizes its fonts the same way).
const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

// Font engines snap their size to whole pixels, which would make every quarter point of fitting measure
// the same. Unhinted outlines scale linearly, so each font is measured at one large size and scaled.
constexpr double measuringSize = 1000;

QFont measuringFont(const gfx::Font& font) {
    gfx::Font reference = font;
    reference.size = measuringSize;
    return QFont(gfx::qtFont(reference, measuringDevice()), &measuringDevice());
}

double measuringScale(const gfx::Font& font) {
    return std::max(0.0, font.size) / measuringSize;
}

int step(int weight) {
    return (std::clamp(weight, 100, 900) + 50) / 100;
}

// The weight on the 100-900 scale nearest an AppKit-scale weight.
int weightOfAppKitWeight(int appKit) {
    static constexpr std::array<int, 9> appKitSteps{2, 3, 4, 5, 6, 8, 9, 10, 12};
    int best = 0;
    for (int i = 1; i < static_cast<int>(appKitSteps.size()); ++i) {
        if (std::abs(appKitSteps[i] - appKit) < std::abs(appKitSteps[best] - appKit)) {
            best = i;
        }
    }
    return (best + 1) * 100;
}

bool haveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool onApplicationThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The installed families as the application's thread last read them, by their name folded to lower
// case. Legends are laid out on other threads too (the Studio's thumbnails, cheatsheet exports), and a
// thread that had to ask the application's thread would wait on it: at quit that thread stops serving,
// and the asker would go on laying out while the application is taken apart. So every thread answers
// from this snapshot, which only the application's thread fills: at its first question and whenever the
// font database changes. A missing family is answered from it as well as an installed one.
struct FamilySnapshot {
    std::mutex lock;
    std::shared_ptr<const std::map<QString, QString>> families;
    bool watching = false;
};

FamilySnapshot& familySnapshot() {
    static FamilySnapshot shared;
    return shared;
}

void clearFamilyFonts();

void readFamilies() {
    auto families = std::make_shared<std::map<QString, QString>>();
    for (const QString& family : QFontDatabase::families())
        families->emplace(family.toCaseFolded(), family);
    {
        std::lock_guard guard(counters().lock);
        ++counters().asks.onMain;
    }
    // The new families first, then the fonts resolved from the old ones go: a reader in between finds
    // the cache as it was, never empty beside the old families to fill it from them again; one that read
    // the old families before the swap keeps what it found out of the cache.
    {
        std::lock_guard guard(familySnapshot().lock);
        familySnapshot().families = std::move(families);
    }
    clearFamilyFonts();
}

std::shared_ptr<const std::map<QString, QString>> families() {
    {
        std::lock_guard guard(familySnapshot().lock);
        if (familySnapshot().families || !onApplicationThread())
            return familySnapshot().families;
    }
    refreshFamilies();
    std::lock_guard guard(familySnapshot().lock);
    return familySnapshot().families;
}

// The database's own spelling of the family; none when it is not installed, or when the application's
// thread has not read the families yet and the asking thread is another.
std::optional<QString> installedName(std::string_view family) {
    if (!haveFontDatabase() || family.empty())
        return std::nullopt;
    const auto known = families();
    if (!known)
        return std::nullopt;
    const QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    const auto found = known->find(name.toCaseFolded());
    if (found == known->end())
        return std::nullopt;
    return found->second;
}

// The family's face nearest the weight at the size; none when the family cannot be had.
std::optional<gfx::Font> installed(std::string_view family, int appKit, double size) {
    FamilyKey key{std::string(family), appKit, size};
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(familyFonts().lock);
        if (auto hit = familyFonts().fonts.find(key); hit != familyFonts().fonts.end()) {
            return hit->second;
        }
        generation = familyFonts().generation;
    }
    {
        std::lock_guard guard(counters().lock);
        ++counters().lookups;
    }
    const std::optional<QString> resolved = installedName(family);
    if (!resolved) {
        return std::nullopt;
    }
    const int weight = weightOfAppKitWeight(appKit);
    gfx::Font font{*resolved, weight, size};
    std::lock_guard guard(familyFonts().lock);
    if (familyFonts().generation != generation) {
        return font;
    }
    if (familyFonts().fonts.size() >= familyFontLimit) {
        familyFonts().fonts.clear();
    }
    familyFonts().fonts.insert_or_assign(std::move(key), font);
    return font;
}

void clearFamilyFonts() {
    std::lock_guard guard(familyFonts().lock);
    familyFonts().fonts.clear();
    ++familyFonts().generation;
}

gfx::Font builtIn(std::string_view family, int weight, double size) {
    return {QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())), weight, size};
}

gfx::Font systemFont(int weight, double size) {
    return builtIn(systemFamily, static_cast<int>(fontWeight(weight)), size);
}

}  // namespace

std::span<const std::string_view, 2> handwrittenFamilies() {
    static constexpr std::array<std::string_view, 2> families{"Noteworthy", "Chalkboard SE"};
    return families;
}

QFont::Weight fontWeight(int weight) {
    return static_cast<QFont::Weight>(step(weight) * 100);
}

int appKitWeight(int weight) {
    static constexpr std::array<int, 9> table{2, 3, 4, 5, 6, 8, 9, 10, 12};
    return table[static_cast<std::size_t>(step(weight) - 1)];
}

bool isInstalled(std::string_view family) {
    {
        std::lock_guard guard(counters().lock);
        ++counters().lookups;
    }
    return installedName(family).has_value();
}

void refreshFamilies() {
    if (!haveFontDatabase() || !onApplicationThread())
        return;
    readFamilies();
    bool watch = false;
    {
        std::lock_guard guard(familySnapshot().lock);
        watch = !std::exchange(familySnapshot().watching, true);
    }
    if (watch)
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { readFamilies(); });
}

int lookups() {
    std::lock_guard guard(counters().lock);
    return counters().lookups;
}

FontManagerAsks fontManagerAsks() {
    std::lock_guard guard(counters().lock);
    return counters().asks;
}

gfx::Font font(const LegendTypeface& typeface, int weight, double size) {
    if (typeface.family) {
        if (auto found = installed(*typeface.family, appKitWeight(weight), size)) {
            return *found;
        }
    }
    return font(typeface.font, weight, size);
}

gfx::Font font(LegendFont look, int weight, double size) {
    const int stepped = static_cast<int>(fontWeight(weight));
    switch (look) {
        case LegendFont::system:
        case LegendFont::rounded:
            // There is no rounded design of the product's face; the plain face stands in.
            return systemFont(weight, size);
        case LegendFont::mono:
            return builtIn(monoFamily, stepped, size);
        case LegendFont::pixel:
            // Pixel legends are drawn from masks; this font only measures and stands in for them.
            return builtIn(monoFamily, QFont::Bold, size);
        case LegendFont::handwritten:
            for (std::string_view family : handwrittenFamilies()) {
                if (auto found = installed(family, weight < 600 ? 3 : 9, size)) {
                    return *found;
                }
            }
            return systemFont(weight, size);
        case LegendFont::serif:
            return builtIn(serifFamily, stepped, size);
    }
    return systemFont(weight, size);
}

namespace {

// Lines are measured at the one measuring size and scaled, so one entry serves a text at every size it is
// fitted at; the same legends and labels are measured again on every layout.
constexpr std::size_t measuredLineLimit = 8192;

struct MeasuredLines {
    std::mutex lock;
    // By family, weight and text.
    std::map<std::tuple<QString, int, std::string>, LegendLine, std::less<>> lines;
    std::map<std::pair<QString, int>, FontMeasures> fonts;
};

MeasuredLines& measuredLines() {
    static MeasuredLines shared;
    return shared;
}

LegendLine measuredLine(std::string_view text, const gfx::Font& font) {
    auto key = std::make_tuple(font.family, font.weight, std::string(text));
    auto& shared = measuredLines();
    {
        std::lock_guard guard(shared.lock);
        if (const auto it = shared.lines.find(key); it != shared.lines.end()) {
            return it->second;
        }
    }
    const QFont qt = measuringFont(font);
    const QFontMetricsF metrics(qt);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QPainterPath outline;
    outline.addText(0, 0, qt, string);
    const LegendLine measured{metrics.horizontalAdvance(string), metrics.ascent(), metrics.descent(),
                              outline.boundingRect()};
    std::lock_guard guard(shared.lock);
    if (shared.lines.size() >= measuredLineLimit) {
        shared.lines.clear();
    }
    shared.lines.insert_or_assign(std::move(key), measured);
    return measured;
}

}  // namespace

void dropMeasures() {
    auto& shared = measuredLines();
    std::lock_guard guard(shared.lock);
    shared.lines.clear();
    shared.fonts.clear();
}

LegendLine line(std::string_view text, const gfx::Font& font) {
    const LegendLine measured = measuredLine(text, font);
    const double k = measuringScale(font);
    const QRectF& ink = measured.glyphBounds;
    return {measured.width * k, measured.ascent * k, measured.descent * k,
            QRectF(ink.x() * k, ink.y() * k, ink.width() * k, ink.height() * k)};
}

FontMeasures measures(const gfx::Font& font) {
    auto key = std::make_pair(font.family, font.weight);
    auto& shared = measuredLines();
    FontMeasures measured;
    bool found = false;
    {
        std::lock_guard guard(shared.lock);
        if (const auto it = shared.fonts.find(key); it != shared.fonts.end()) {
            measured = it->second;
            found = true;
        }
    }
    if (!found) {
        const QFontMetricsF metrics(measuringFont(font));
        measured = {metrics.ascent(), metrics.descent(), metrics.capHeight()};
        std::lock_guard guard(shared.lock);
        shared.fonts.insert_or_assign(std::move(key), measured);
    }
    const double k = measuringScale(font);
    return {measured.ascent * k, measured.descent * k, measured.capHeight * k};
}

Fitted fit(std::string_view text, const LegendTypeface& typeface, int weight, double size, QSizeF box) {
    return fit(
        text, size, box.width(),
        [&](std::string_view candidate, double at) {
            return line(candidate, font(typeface, weight, at)).width;
        },
        [&](double at) {
            const FontMeasures m = measures(font(typeface, weight, at));
            return std::min(1.2 * at, m.ascent + m.descent) <= box.height();
        });
}

Fitted fit(std::string_view text, LegendFont look, int weight, double size, QSizeF box) {
    return fit(text, LegendTypeface{look, std::nullopt}, weight, size, box);
}

Fitted fit(std::string_view text, double size, double boxWidth,
           FunctionRef<double(std::string_view, double)> width, FunctionRef<bool(double)> lineFits) {
    if (text.empty()) {
        return {size, ""};
    }
    // A size or box that is not a number could never be fitted, and the size walk would not end.
    if (!std::isfinite(size) || std::isnan(boxWidth)) {
        return {size, ""};
    }
    const std::vector<std::string> chars =
        unicode::graphemeClusters(unicode::prefixGraphemes(text, cutLimit + 1));
    const double floor = size * 3 / 5;
    auto fits = [&](std::string_view candidate, double at) {
        return width(candidate, at) <= boxWidth && lineFits(at);
    };

    std::size_t hi = cutLimit;
    if (chars.size() <= cutLimit) {
        if (fits(text, size)) {
            return {size, std::string(text)};
        }
        double s = std::floor(size * boxWidth / std::max(width(text, size), 1.0) * 4) / 4;
        s = std::min(s, size - 0.25);
        while (true) {
            s = std::max(s, floor);
            if (s <= floor || fits(text, s)) {
                break;
            }
            // At sizes so large that a quarter point is lost to rounding, the walk would never move.
            const double next = s - 0.25;
            s = next < s ? next : floor;
        }
        if (fits(text, s)) {
            return {s, std::string(text)};
        }
        hi = chars.size() - 1;
    }

    if (!fits(ellipsis, floor)) {
        return {floor, ""};
    }
    auto prefix = [&](std::size_t count) {
        std::string cut;
        for (std::size_t i = 0; i < count; ++i) {
            cut += chars[i];
        }
        cut += ellipsis;
        return cut;
    };
    std::size_t lo = 0;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(prefix(mid), floor)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return {floor, prefix(lo)};
}

}  // namespace orvanta::LegendMetrics
