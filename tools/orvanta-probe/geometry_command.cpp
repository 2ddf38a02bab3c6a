// orvanta-probe geometry MODEL STANDARD: the board of one keyboard model and standard as one line of JSON.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "core/geometry/keyboard_geometry.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace orvanta;

// Whole lengths print without a trailing ".0", so frames read the way the boards are described.
Json length(double value) {
    double whole = 0;
    if (std::modf(value, &whole) == 0 && std::abs(whole) < 1e15)
        return static_cast<long long>(whole);
    return value;
}

Json frame(const UnitRect& rect) {
    return Json::array({length(rect.x), length(rect.y), length(rect.width), length(rect.height)});
}

Json labelJSON(const KeyLabel& label) {
    Json json = Json::object();
    if (label.glyph)
        json["glyph"] = *label.glyph;
    if (label.word)
        json["word"] = *label.word;
    if (label.symbol)
        json["symbol"] = *label.symbol;
    return json;
}

Json capJSON(const KeyCap& cap) {
    Json json = Json::object();
    json["key"] = std::string(rawValue(cap.id));
    json["frame"] = frame(bounds(cap.shape));
    json["role"] = std::string(rawValue(cap.role));
    if (std::holds_alternative<IsoEnterShape>(cap.shape)) {
        json["shape"] = "isoEnter";
        Json parts = Json::array();
        for (const UnitRect& part : rects(cap.shape))
            parts.push_back(frame(part));
        json["rects"] = std::move(parts);
    } else {
        json["shape"] = "rect";
    }
    if (cap.fixedLabel)
        json["label"] = labelJSON(*cap.fixedLabel);
    return json;
}

void printUsage() {
    std::fputs(
        "usage: orvanta-probe geometry MODEL STANDARD\n"
        "  MODEL     macBook, magicKeyboard, magicKeyboardNumeric or tenkeyless\n"
        "  STANDARD  ansi, iso or jis\n",
        stderr);
}

}  // namespace

int runGeometry(int argc, char** argv) {
    if (argc != 2) {
        printUsage();
        return 1;
    }
    auto model = keyboardModelFromRawValue(argv[0]);
    if (!model) {
        std::fprintf(stderr,
                     "orvanta-probe geometry: unknown keyboard model \"%s\" (macBook, magicKeyboard, "
                     "magicKeyboardNumeric or tenkeyless)\n",
                     argv[0]);
        return 1;
    }
    auto standard = physicalStandardFromRawValue(argv[1]);
    if (!standard) {
        std::fprintf(stderr, "orvanta-probe geometry: unknown physical standard \"%s\" (ansi, iso or jis)\n",
                     argv[1]);
        return 1;
    }

    const KeyboardGeometry geometry = KeyboardGeometry::make(*model, *standard);
    Json caps = Json::array();
    for (const KeyCap& cap : geometry.caps)
        caps.push_back(capJSON(cap));
    Json json = Json::object();
    json["size"] = Json::array({length(geometry.size.width), length(geometry.size.height)});
    json["caps"] = std::move(caps);
    std::puts(json.dump().c_str());
    return 0;
}
