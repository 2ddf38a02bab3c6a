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

#include "core/json/json_object_reader.h"
#include "core/pill/pill_model.h"
#include "core/theme/theme.h"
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

std::optional<ChipKind> chipKind(std::string_view name) {
    static constexpr std::pair<std::string_view, ChipKind> kinds[] = {
        {"shortcut", ChipKind::shortcut}, {"special", ChipKind::special}, {"layer", ChipKind::layer},
        {"notice", ChipKind::notice},     {"click", ChipKind::click},     {"status", ChipKind::status}};
    for (const auto& [text, kind] : kinds) {
        if (text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const JSONValue& value) {
    const JSONNumber* number = value.asNumber();
    return number && number->isInteger() ? number->int64() : std::nullopt;
}

// One item in the chip form `replay` prints; an error sentence when it does not read.
std::optional<std::string> readItem(const JSONValue& entry, std::int64_t position, PillItem& item) {
    if (!entry.isObject()) {
        return "an item is not a JSON object";
    }
    JSONObjectReader reader(entry);
    item.id = position;
    if (const JSONValue* id = reader.member("id")) {
        const auto whole = wholeNumber(*id);
        if (!whole) {
            return "id is not a whole number";
        }
        item.id = *whole;
    }
    if (const JSONValue* leaving = reader.present("leavingSince")) {
        if (!leaving->isNumber()) {
            return "leavingSince is not a number";
        }
        item.leavingSince = leaving->asNumber()->value();
    }
    if (const JSONValue* typing = reader.member("typing")) {
        if (!typing->isString()) {
            return "typing is not a text";
        }
        item.chip = PillChip::typing(*typing->asString());
        return std::nullopt;
    }
    const JSONValue* keycaps = reader.member("keycaps");
    if (keycaps == nullptr || !keycaps->isArray()) {
        return "an item has neither typing nor keycaps";
    }
    std::vector<KeyCapText> labels;
    for (const JSONValue& cap : *keycaps->asArray()) {
        const JSONObject* members = cap.asObject();
        if (members && members->size() == 1 && members->begin()->second.isString()) {
            const auto& [form, text] = *members->begin();
            if (form == "text") {
                labels.push_back(KeyCapText::text(*text.asString()));
                continue;
            }
            if (form == "symbol") {
                labels.push_back(KeyCapText::symbol(*text.asString()));
                continue;
            }
        }
        return "a keycap is not {\"text\":...} or {\"symbol\":...}";
    }
    std::optional<std::string> name;
    if (const JSONValue* found = reader.present("name")) {
        if (!found->isString()) {
            return "name is not a text";
        }
        name = *found->asString();
    }
    std::int64_t count = 1;
    if (const JSONValue* found = reader.member("count")) {
        const auto whole = wholeNumber(*found);
        if (!whole) {
            return "count is not a whole number";
        }
        count = *whole;
    }
    ChipKind kind = ChipKind::shortcut;
    if (const JSONValue* found = reader.member("kind")) {
        const auto known = found->isString() ? chipKind(*found->asString()) : std::nullopt;
        if (!known) {
            return "kind is not one of shortcut, special, layer, notice, click, status";
        }
        kind = *known;
    }
    item.chip = PillChip::keys(std::move(labels), std::move(name), count, kind);
    return std::nullopt;
}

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
    const auto document = JSONValue::parse(input);
    if (!document) {
        return fail("the items are not JSON");
    }
    if (!document->isArray()) {
        return fail("the items are not a JSON array");
    }
    std::vector<PillItem> items;
    for (const JSONValue& entry : *document->asArray()) {
        PillItem item;
        if (auto error = readItem(entry, static_cast<std::int64_t>(items.size()) + 1, item)) {
            return fail(*error);
        }
        items.push_back(std::move(item));
    }

    const orvanta::probe::GuiSession gui;
    gfx::setMediaClock(std::make_shared<StillClock>());

    PillRenderer renderer(style, scale, contentsScale, false);
    renderer.update(items);
    const QSizeF size = renderer.size();
    const ShadowRoom room = renderer.shadowRoom();

    // The picture holds the pill with its shadow room around it, as the pill's window does.
    auto frame = std::make_shared<gfx::Layer>();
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
