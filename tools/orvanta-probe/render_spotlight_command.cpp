#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "probe_support.h"
#include "render/gfx/image_output.h"
#include "render/gfx/offscreen.h"
#include "render/spotlight/spotlight_renderer.h"
#include "render_commands.h"

using namespace orvanta;

namespace {

constexpr const char* usage =
    "usage: orvanta-probe render spotlight --size W H --radius R --dim D [--hole X Y] --out FILE.png\n";

// A whole argument read as a finite number.
std::optional<double> finite(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whole numbers print without a fraction.
nlohmann::ordered_json number(double value) {
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

}  // namespace

// orvanta-probe render spotlight: one display's spotlight at scale 1, drawn off screen to a PNG file.
int runRenderSpotlight(int argc, char** argv) {
    std::optional<double> width, height, radius, dim;
    std::optional<QPointF> hole;
    std::optional<std::string> out;
    auto bad = [] {
        std::fputs(usage, stderr);
        return 1;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        const int values = option == "--size" || option == "--hole" ? 2 : 1;
        if (i + values >= argc) {
            return bad();
        }
        if (option == "--size") {
            width = finite(argv[i + 1]);
            height = finite(argv[i + 2]);
            if (!width || !height || *width <= 0 || *height <= 0) {
                return bad();
            }
        } else if (option == "--hole") {
            const auto x = finite(argv[i + 1]);
            const auto y = finite(argv[i + 2]);
            if (!x || !y) {
                return bad();
            }
            hole = QPointF(*x, *y);
        } else if (option == "--radius") {
            radius = finite(argv[i + 1]);
            if (!radius || *radius < 0) {
                return bad();
            }
        } else if (option == "--dim") {
            dim = finite(argv[i + 1]);
            if (!dim || *dim < 0 || *dim > 1) {
                return bad();
            }
        } else if (option == "--out") {
            out = argv[i + 1];
        } else {
            return bad();
        }
        i += values;
    }
    if (!width || !radius || !dim || !out) {
        return bad();
    }

    const orvanta::probe::GuiSession gui;

    const QSizeF size(*width, *height);
    SpotlightRenderer spotlight(size, 1, gfx::Scene::make());
    spotlight.apply(*radius, *dim);
    spotlight.setHole(hole);
    const QImage image = gfx::renderImage(*spotlight.layer(), size, 1);
    if (auto written = gfx::writePNG(image, QString::fromStdString(*out)); !written) {
        std::fprintf(stderr, "orvanta-probe: %s\n", std::string(gfx::describe(written.error())).c_str());
        return 1;
    }
    nlohmann::ordered_json summary{{"pixels", {image.width(), image.height()}}, {"holeFrame", nullptr}};
    if (const auto frame = spotlight.holeFrame()) {
        summary["holeFrame"] = {number(frame->x()), number(frame->y()), number(frame->width()),
                                number(frame->height())};
    }
    std::cout << summary.dump() << '\n';
    return 0;
}
