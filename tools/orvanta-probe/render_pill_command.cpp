#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pill/pill_model.h"
#include "core/theme/theme.h"
#include "pill_items.h"
#include "probe_support.h"
#include "render/gfx/image_output.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/pill/pill_renderer.h"
#include "render_commands.h"

using nlohmann::json;
using namespace orvanta;

namespace {

constexpr const char* usage =
    "usage: orvanta-probe render pill [--scale S] [--style light|dark|glass] [--contents-scale K] --out "
    "FILE.png "
    "< ITEMS.json\n";

// Pictures are taken at a fixed moment, long after every entrance, so the same items always draw the same.
class StillClock final : public gfx::MediaClock {
public:
    double now() const override { return 0; }
};
constexpr double settled = 1;

std::optional<double> positive(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whole numbers print without a fraction, and sums of scaled lengths without their last-digit noise.
json number(double raw) {
    const double value = std::round(raw * 1e6) / 1e6;
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

int fail(const std::string& message) {
    std::cout << json{{"error", message}}.dump() << '\n';
    std::fprintf(stderr, "orvanta-probe: %s\n", message.c_str());
    return 1;
}

}  // namespace

int runRenderPill(int argc, char** argv) {
    double scale = 1;
    double contentsScale = 1;
    PillStyle style = PillStyle::dark;
    std::optional<std::string> out;
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 1;
        }
        const char* value = argv[++i];
        if (option == "--scale" && positive(value)) {
            scale = *positive(value);
        } else if (option == "--contents-scale" && positive(value)) {
            contentsScale = *positive(value);
        } else if (option == "--style" && pillStyleFromRawValue(value)) {
            style = *pillStyleFromRawValue(value);
        } else if (option == "--out") {
            out = value;
        } else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    if (!out) {
        std::fputs(usage, stderr);
        return 1;
    }

    const std::string input = orvanta::probe::readStandardInput();
    auto items = probe::readPillItems(input);
    if (!items) {
        return fail(items.error());
    }

    const orvanta::probe::GuiSession gui;
    const auto scene = gfx::Scene::make(std::make_shared<StillClock>());
    PillRenderer renderer(style, scale, contentsScale, false, scene);
    renderer.update(*items);
    const QSizeF size = renderer.size();
    const ShadowRoom room = renderer.shadowRoom();

    // The picture holds the pill with its shadow room around it, as the pill's window does.
    auto frame = std::make_shared<gfx::Layer>();
    frame->setScene(scene);
    // A window's space is y-up: the pill's flipped root stands on its bottom-left corner.
    frame->setAnchorPoint({0, 0});
    const QSizeF pictureSize(size.width() + room.left + room.right, size.height() + room.top + room.bottom);
    frame->setBounds({QPointF(0, 0), pictureSize});
    renderer.layer()->setPosition({room.left, room.bottom});
    frame->addChild(renderer.layer());
    const QImage image = gfx::renderImage(*frame, pictureSize, contentsScale, std::nullopt, settled);
    if (auto written = gfx::writePNG(image, QString::fromStdString(*out)); !written) {
        return fail(std::string(gfx::describe(written.error())));
    }
    std::cout << nlohmann::ordered_json{{"size", {number(size.width()), number(size.height())}},
                                        {"shadowRoom",
                                         {number(room.top), number(room.left), number(room.bottom),
                                          number(room.right)}},
                                        {"pixels", {image.width(), image.height()}}}
                     .dump()
              << '\n';
    return 0;
}
