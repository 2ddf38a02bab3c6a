// orvanta-probe render board: one board drawn off screen as a PNG, with its measures and cap frames as JSON.
#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/faces/board_face.h"
#include "core/faces/cap_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/geometry/keyboard_model.h"
#include "core/geometry/physical_standard.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_provider.h"
#include "face_json.h"
#include "input/xkb/xkb_layout.h"
#include "probe_support.h"
#include "render/board/keyboard_renderer.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/image_output.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/legends/pixel_mask_source.h"
#include "render/render_thread.h"
#include "render_commands.h"

using nlohmann::json;
using namespace orvanta;

namespace {

constexpr const char* usage =
    "usage: orvanta-probe render board --model M --standard S --theme ID --unit U --scale K [--press KEY "
    "...] "
    "[--face JSON] [--layout ID] --out FILE.png\n";

// The picture is taken at a fixed moment long after every press and fade has settled.
class StillClock final : public gfx::MediaClock {
public:
    double now() const override { return 0; }
};
constexpr double settled = 2;

std::optional<double> positive(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

json number(double value) {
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

int runRenderBoard(int argc, char** argv) {
    std::optional<KeyboardModel> model;
    std::optional<PhysicalStandard> standard;
    std::optional<std::string> themeID;
    std::optional<double> unit;
    std::optional<double> scale;
    std::optional<std::string> out;
    std::optional<std::string> faceText;
    std::string layoutID = "xkb:us";
    std::vector<std::string> presses;
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--press") {
            // One or more keys, up to the next option.
            bool any = false;
            while (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                presses.emplace_back(argv[++i]);
                any = true;
            }
            if (!any) {
                std::fputs(usage, stderr);
                return 1;
            }
            continue;
        }
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 1;
        }
        const char* value = argv[++i];
        if (option == "--model") {
            model = keyboardModelFromRawValue(value);
            if (!model) {
                return fail(std::string("unknown keyboard model \"") + value + "\"");
            }
        } else if (option == "--standard") {
            standard = physicalStandardFromRawValue(value);
            if (!standard) {
                return fail(std::string("unknown physical standard \"") + value + "\" (ansi, iso or jis)");
            }
        } else if (option == "--theme") {
            themeID = value;
        } else if (option == "--unit" && positive(value)) {
            unit = positive(value);
        } else if (option == "--scale" && positive(value)) {
            scale = positive(value);
        } else if (option == "--face") {
            faceText = value;
        } else if (option == "--layout") {
            layoutID = value;
        } else if (option == "--out") {
            out = value;
        } else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    if (!model || !standard || !themeID || !unit || !scale || !out) {
        std::fputs(usage, stderr);
        return 1;
    }
    const Theme* theme = BuiltInThemes::theme(*themeID);
    if (!theme) {
        return fail("no built-in theme has the id \"" + *themeID + "\"");
    }
    KeyStateSnapshot snapshot;
    for (const std::string& name : presses) {
        const auto key = keyIDFromName(name);
        if (!key) {
            return fail("unknown key \"" + name + "\"");
        }
        snapshot.pressed.insert(*key);
    }
    std::optional<FaceLabels> face;
    if (faceText) {
        const auto document = JSONValue::parse(*faceText);
        if (!document) {
            return fail("the face is not JSON");
        }
        if (auto error = probe::readFace(*document, face)) {
            return fail(*error);
        }
    }

    const auto layout = XkbLayout::fromID(layoutID);
    if (!layout) {
        return fail("no installed keyboard layout has the id \"" + layoutID + "\"");
    }
    const orvanta::probe::GuiSession gui;
    const auto scene = gfx::Scene::make(std::make_shared<StillClock>());

    const LegendSet legends = LegendProvider::legends(layout);
    RenderOptions options;
    options.unit = *unit;
    options.contentsScale = *scale;
    // Pixel-look themes draw their legends from the hand-stamped masks, as the program does.
    KeyboardRenderer renderer(KeyboardGeometry::make(*model, *standard), *theme, legends, options,
                              RenderThread::current(), scene, std::make_shared<PixelGlyphMasks>());
    {
        gfx::TransactionScope transaction(*scene);
        renderer.update(snapshot);
        if (face) {
            renderer.apply(face, {});
        }
    }
    const QSizeF size = renderer.boardSize();
    const ShadowRoom room = renderer.shadowRoom();

    // The picture holds the board with its shadow room around it, as the board's window does. A window's
    // space is y-up: the board's flipped root stands on its bottom-left corner.
    auto frame = std::make_shared<gfx::Layer>();
    frame->setScene(scene);
    frame->setAnchorPoint({0, 0});
    const QSizeF pictureSize(size.width() + room.left + room.right, size.height() + room.top + room.bottom);
    frame->setBounds({QPointF(0, 0), pictureSize});
    renderer.layer()->setPosition({room.left, room.bottom});
    frame->addChild(renderer.layer());
    const QImage image = gfx::renderImage(*frame, pictureSize, *scale, std::nullopt, settled);
    if (auto written = gfx::writePNG(image, QString::fromStdString(*out)); !written) {
        return fail(std::string(gfx::describe(written.error())));
    }
    nlohmann::ordered_json caps = nlohmann::ordered_json::object();
    for (const KeyCap& cap : renderer.geometry().caps) {
        if (const auto frame = renderer.capFrame(cap.id)) {
            caps[std::string(rawValue(cap.id))] = {number(frame->x()), number(frame->y()),
                                                   number(frame->width()), number(frame->height())};
        }
    }
    std::cout << nlohmann::ordered_json{{"boardSize", {number(size.width()), number(size.height())}},
                                        {"shadowRoom",
                                         {number(room.top), number(room.left), number(room.bottom),
                                          number(room.right)}},
                                        {"pixels", {image.width(), image.height()}},
                                        {"caps", caps}}
                     .dump()
              << '\n';
    return 0;
}
