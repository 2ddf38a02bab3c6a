#include "app/shell/self_check.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_set>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/json/json_value.h"
#include "core/legends/legend_provider.h"
#include "core/theme/theme_codec.h"
#include "input/xkb/xkb_layout.h"
#include "render/board/backdrops.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/render_thread.h"
#include "shortcuts/packs/pack_library.h"
#include "updates/appcast.h"
#include "updates/update_checker.h"

namespace orvanta::SelfCheck {
namespace {

constexpr std::string_view usLayout = "xkb:us";
constexpr double boardUnit = 46;

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

std::optional<int> main(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || std::string_view(argv[i]) == flag;
    if (!asked)
        return std::nullopt;
    // The check must run where there is no display and no session bus.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> application;
    if (QCoreApplication::instance() == nullptr)
        application = std::make_unique<QGuiApplication>(argc, argv);
    const Report report = run(AppBundle::main());
    const std::string line = json(report) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return report.ok ? 0 : 1;
}

Report run(const AppBundle& bundle, const Expectations& expectations) {
    Report report;
    const JSONObject info = bundle.info();
    report.name = AppBundle::string(info, "CFBundleName");
    const std::string identifier = AppBundle::string(info, "CFBundleIdentifier");
    report.version = AppBundle::string(info, "CFBundleShortVersionString");
    report.build = AppBundle::string(info, "CFBundleVersion");

    const std::optional<std::filesystem::path> resources = bundle.resources();
    const PackLibrary packs =
        resources ? PackLibrary::fromDirectory(*resources / "Packs") : PackLibrary({}, {});
    report.packs = static_cast<int64_t>(packs.all().size());

    report.themes = decodedThemes(BuiltInThemes::all());

    const auto [image, size] = renderBoard();
    report.boardRendered = isDrawn(image, size);

    report.appcast = expectations.appcastURL;
    const std::string_view key = expectations.updatePublicKeyBase64.empty()
                                     ? AppcastSignature::publicKeyBase64
                                     : std::string_view(expectations.updatePublicKeyBase64);
    report.updateKeyPresent = AppcastSignature::publicKey(key).has_value();

    report.ok = report.name == Brand::name && identifier == Brand::bundleIdentifier &&
                !report.version.empty() && isDigits(report.build) && packs.all().size() == expectedPacks &&
                packs.skipped().empty() && report.themes == expectedThemes &&
                BuiltInThemes::all().size() == expectedThemes && report.boardRendered &&
                appcastIsSound(expectations.appcastURL) && report.updateKeyPresent;
    return report;
}

std::string json(const Report& report) {
    JSONObject object;
    object.emplace("appcast", JSONValue(report.appcast));
    object.emplace("boardRendered", JSONValue(report.boardRendered));
    object.emplace("build", JSONValue(report.build));
    object.emplace("name", JSONValue(report.name));
    object.emplace("ok", JSONValue(report.ok));
    object.emplace("packs", JSONValue(report.packs));
    object.emplace("themes", JSONValue(report.themes));
    object.emplace("updateKeyPresent", JSONValue(report.updateKeyPresent));
    object.emplace("version", JSONValue(report.version));
    auto written = JSONValue(std::move(object)).write(JSONStyle::compact);
    return written ? *written : std::string(R"({"ok":false})");
}

int decodedThemes(const std::vector<Theme>& themes) {
    int count = 0;
    for (const Theme& theme : themes) {
        auto data = ThemeCodec::encode(theme);
        if (!data)
            continue;
        auto decoded = ThemeCodec::decode(*data);
        if (decoded && *decoded == theme)
            ++count;
    }
    return count;
}

std::pair<QImage, QSizeF> renderBoard() {
    const auto layout = XkbLayout::fromID(usLayout);
    const LegendSet legends = layout ? LegendProvider::legends(layout) : LegendSet{};
    RenderOptions options;
    options.unit = boardUnit;
    options.reduceMotion = false;
    options.increaseContrast = false;
    options.contentsScale = 1;
    options.reduceTransparency = false;
    options.backdrop = Backdrops::desktop;
    KeyboardRenderer renderer(KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi),
                              BuiltInThemes::spaceBlack(), legends, options, RenderThread::current(),
                              gfx::Scene::make());
    const QSizeF size = renderer.boardSize();
    return {gfx::renderImage(*renderer.layer(), size, 1), size};
}

bool isDrawn(const QImage& image, const QSizeF& size) {
    const long w = std::lround(size.width());
    const long h = std::lround(size.height());
    if (w < 1 || h < 1)
        return false;
    if (image.width() != w || image.height() != h)
        return false;
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return false;
    long covered = 0;
    std::unordered_set<uint32_t> colours;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&row[x]);
            if (bytes[3] == 0)
                continue;
            ++covered;
            if (colours.size() < 17)
                colours.insert(row[x]);
        }
    }
    return w * h < 2 * covered && colours.size() > 16;
}

bool appcastIsSound(std::string_view url) {
    const auto address = WebAddress::parse(url);
    return address && address->scheme == "https" && address->host == Brand::updateHost &&
           UpdateChecker::isTrusted(*address) && address->pathExtension() == "xml";
}

}  // namespace orvanta::SelfCheck
