#include <string>
#include <utility>
#include <vector>

#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"
#include "core/theme/theme.h"
#include "core/theme/theme_limits.h"
#include "core/theme/theme_reads.h"

namespace orvanta {

namespace {

void mergeInto(UnreadValues& unread, const UnreadValues& entries) {
    for (const auto& [path, value] : entries) {
        unread.insert_or_assign(path, value);
    }
}

JSONValue optionalJSON(const auto& value) {
    return value ? value->json() : JSONValue();
}

std::string joined(std::string_view path, std::string_view key) {
    std::string result(path);
    result += '.';
    result += key;
    return result;
}

// A frame, grid or corner set: missing keeps the default, null means none, a value not of the part's
// form is recorded unread with the default's form and keeps the default. `read` answers
// expected<optional<Part>, ThemeError>.
template <class Part, class Read>
std::expected<std::optional<Part>, ThemeError> optionalPart(JSONObjectReader& reader, std::string_view key,
                                                            const std::optional<Part>& defaultValue,
                                                            Read&& read) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    if (member->isNull()) {
        return std::nullopt;
    }
    std::expected<std::optional<Part>, ThemeError> outcome = read(*member, reader.pathOf(key));
    if (!outcome || *outcome) {
        return outcome;
    }
    reader.markUnread(key, *member, optionalJSON(defaultValue));
    return defaultValue;
}

// A part member of the theme: a value that is not an object is recorded unread with the default
// part's form, and the part is read from nothing.
std::optional<JSONValue> partMember(JSONObjectReader& root, std::string_view key, const auto& defaultPart) {
    std::optional<JSONValue> member = root.value(key);
    if (member && !member->isObject()) {
        root.markUnread(key, *member, defaultPart.json());
        return std::nullopt;
    }
    return member;
}

}  // namespace

#define ORVANTA_THEME_TRY(variable, expression)              \
    auto variable = (expression);                            \
    if (!variable) {                                         \
        return std::unexpected(std::move(variable).error()); \
    }

std::expected<std::optional<PlateFrame>, ThemeError> PlateFrame::read(const JSONValue& json,
                                                                      std::string_view path) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    JSONObjectReader reader(json);
    const JSONValue* color = reader.member("color");
    std::optional<double> width = reader.finiteNumber("width");
    if (!color || !width) {
        return std::nullopt;
    }
    ORVANTA_THEME_TRY(colour, ThemeColor::fromJSON(*color, joined(path, "color")));
    return PlateFrame{*colour, ThemeLimits::range("plate.frame.width").clamp(*width), reader.extras()};
}

JSONValue PlateFrame::json() const {
    JSONObject members = extras;
    members.insert_or_assign("color", colour.json());
    members.insert_or_assign("width", width);
    return JSONValue(std::move(members));
}

std::expected<std::optional<PlateGrid>, ThemeError> PlateGrid::read(const JSONValue& json,
                                                                    std::string_view path) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    JSONObjectReader reader(json);
    const JSONValue* color = reader.member("color");
    std::optional<double> spacing = reader.finiteNumber("spacing");
    std::optional<double> lineWidth = reader.finiteNumber("lineWidth");
    if (!color || !spacing || !lineWidth) {
        return std::nullopt;
    }
    ORVANTA_THEME_TRY(colour, ThemeColor::fromJSON(*color, joined(path, "color")));
    return PlateGrid{*colour, ThemeLimits::range("plate.grid.spacing").clamp(*spacing),
                     ThemeLimits::range("plate.grid.lineWidth").clamp(*lineWidth), reader.extras()};
}

JSONValue PlateGrid::json() const {
    JSONObject members = extras;
    members.insert_or_assign("color", colour.json());
    members.insert_or_assign("spacing", spacing);
    members.insert_or_assign("lineWidth", lineWidth);
    return JSONValue(std::move(members));
}

std::optional<CornerRadii> CornerRadii::read(const JSONValue& json) {
    const JSONArray* radii = json.asArray();
    if (radii == nullptr || radii->size() != 4) {
        return std::nullopt;
    }
    double values[4];
    for (std::size_t index = 0; index < 4; ++index) {
        const JSONNumber* number = (*radii)[index].asNumber();
        if (number == nullptr || !number->isFinite()) {
            return std::nullopt;
        }
        values[index] = ThemeLimits::range("plate.corners").clamp(number->value());
    }
    return CornerRadii{values[0], values[1], values[2], values[3]};
}

JSONValue CornerRadii::json() const {
    return JSONValue(JSONArray{topLeft, topRight, bottomRight, bottomLeft});
}

std::expected<PlateStyle, ThemeError> PlateStyle::read(const std::optional<JSONValue>& json,
                                                       std::string_view path, const PlateStyle& defaults,
                                                       UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    ORVANTA_THEME_TRY(fill, ThemeReads::fill(reader, "fill", defaults.fill));
    const PlateMaterial material = reader.choice("material", defaults.material, allPlateMaterials());
    const double padding = reader.number("padding", defaults.padding, ThemeLimits::range("plate.padding"));
    const double radius = reader.number("radius", defaults.radius, ThemeLimits::range("plate.radius"));
    ORVANTA_THEME_TRY(shadow, ThemeReads::shadow(reader, "shadow", defaults.shadow));
    ORVANTA_THEME_TRY(frame, optionalPart(reader, "frame", defaults.frame, PlateFrame::read));
    ORVANTA_THEME_TRY(grid, optionalPart(reader, "grid", defaults.grid, PlateGrid::read));
    ORVANTA_THEME_TRY(corners, optionalPart(reader, "corners", defaults.corners,
                                            [](const JSONValue& member, const std::string&)
                                                -> std::expected<std::optional<CornerRadii>, ThemeError> {
                                                return CornerRadii::read(member);
                                            }));
    mergeInto(unread, reader.unread());
    return PlateStyle{std::move(*fill),  material,         padding,  radius,         std::move(*shadow),
                      std::move(*frame), std::move(*grid), *corners, reader.extras()};
}

JSONValue PlateStyle::json() const {
    JSONObject members = extras;
    members.insert_or_assign("fill", fill.json());
    members.insert_or_assign("material", rawValue(material));
    members.insert_or_assign("padding", padding);
    members.insert_or_assign("radius", radius);
    members.insert_or_assign("shadow", optionalJSON(shadow));
    members.insert_or_assign("frame", optionalJSON(frame));
    members.insert_or_assign("grid", optionalJSON(grid));
    members.insert_or_assign("corners", optionalJSON(corners));
    return JSONValue(std::move(members));
}

std::expected<CapStyle, ThemeError> CapStyle::read(const std::optional<JSONValue>& json,
                                                   std::string_view path, const CapStyle& defaults,
                                                   UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    const CapProfile profile = reader.choice("profile", defaults.profile, allCapProfiles());
    const double gap = reader.number("gap", defaults.gap, ThemeLimits::range("caps.gap"));
    const double radius = reader.number("radius", defaults.radius, ThemeLimits::range("caps.radius"));
    const double depth = reader.number("depth", defaults.depth, ThemeLimits::range("caps.depth"));
    ORVANTA_THEME_TRY(alpha, ThemeReads::fill(reader, "alpha", defaults.alpha));
    ORVANTA_THEME_TRY(modifier, ThemeReads::fill(reader, "modifier", defaults.modifier));
    ORVANTA_THEME_TRY(accent, ThemeReads::fill(reader, "accent", defaults.accent));
    ORVANTA_THEME_TRY(side, ThemeReads::color(reader, "side", defaults.side));
    ORVANTA_THEME_TRY(ring, ThemeReads::optionalColor(reader, "ring", defaults.ring));
    mergeInto(unread, reader.unread());
    return CapStyle{
        profile, gap,   radius,         depth, std::move(*alpha), std::move(*modifier), std::move(*accent),
        *side,   *ring, reader.extras()};
}

JSONValue CapStyle::json() const {
    JSONObject members = extras;
    members.insert_or_assign("profile", rawValue(profile));
    members.insert_or_assign("gap", gap);
    members.insert_or_assign("radius", radius);
    members.insert_or_assign("depth", depth);
    members.insert_or_assign("alpha", alpha.json());
    members.insert_or_assign("modifier", modifier.json());
    members.insert_or_assign("accent", accent.json());
    members.insert_or_assign("side", side.json());
    members.insert_or_assign("ring", optionalJSON(ring));
    return JSONValue(std::move(members));
}

std::expected<LegendStyle, ThemeError> LegendStyle::read(const std::optional<JSONValue>& json,
                                                         std::string_view path, const LegendStyle& defaults,
                                                         UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    std::optional<std::string> family = reader.optionalString("family", defaults.family);
    if (family) {
        family = ThemeLimits::cleanName(*family, ThemeLimits::maxFontFamilyLength);
        if (family->empty()) {
            family.reset();
        }
    }
    const LegendFont font = reader.choice("font", defaults.font, allLegendFonts());
    const std::int64_t weight =
        reader.integer("weight", defaults.weight, ThemeLimits::range("legends.weight"));
    const double size = reader.number("size", defaults.size, ThemeLimits::range("legends.size"));
    const double modifierSize =
        reader.number("modifierSize", defaults.modifierSize, ThemeLimits::range("legends.modifierSize"));
    ORVANTA_THEME_TRY(alpha, ThemeReads::color(reader, "alpha", defaults.alpha));
    ORVANTA_THEME_TRY(modifier, ThemeReads::color(reader, "modifier", defaults.modifier));
    ORVANTA_THEME_TRY(accent, ThemeReads::color(reader, "accent", defaults.accent));
    const LegendPlacement placement = reader.choice("placement", defaults.placement, allLegendPlacements());
    ORVANTA_THEME_TRY(glow, ThemeReads::shadow(reader, "glow", defaults.glow));
    mergeInto(unread, reader.unread());
    return LegendStyle{font,           std::move(family), weight,  size,      modifierSize,
                       *alpha,         *modifier,         *accent, placement, std::move(*glow),
                       reader.extras()};
}

JSONValue LegendStyle::json() const {
    JSONObject members = extras;
    members.insert_or_assign("font", rawValue(font));
    members.insert_or_assign("family", family ? JSONValue(*family) : JSONValue());
    members.insert_or_assign("weight", weight);
    members.insert_or_assign("size", size);
    members.insert_or_assign("modifierSize", modifierSize);
    members.insert_or_assign("alpha", alpha.json());
    members.insert_or_assign("modifier", modifier.json());
    members.insert_or_assign("accent", accent.json());
    members.insert_or_assign("placement", rawValue(placement));
    members.insert_or_assign("glow", optionalJSON(glow));
    return JSONValue(std::move(members));
}

std::expected<PressStyle, ThemeError> PressStyle::read(const std::optional<JSONValue>& json,
                                                       std::string_view path, const PressStyle& defaults,
                                                       UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    const PressEffect effect = reader.choice("effect", defaults.effect, allPressEffects());
    ORVANTA_THEME_TRY(fill, ThemeReads::fill(reader, "fill", defaults.fill));
    ORVANTA_THEME_TRY(legend, ThemeReads::color(reader, "legend", defaults.legend));
    ORVANTA_THEME_TRY(glow, ThemeReads::shadow(reader, "glow", defaults.glow));
    const double fadeMs = reader.number("fadeMs", defaults.fadeMs, ThemeLimits::range("press.fadeMs"));
    mergeInto(unread, reader.unread());
    return PressStyle{effect, std::move(*fill), *legend, std::move(*glow), fadeMs, reader.extras()};
}

JSONValue PressStyle::json() const {
    JSONObject members = extras;
    members.insert_or_assign("effect", rawValue(effect));
    members.insert_or_assign("fill", fill.json());
    members.insert_or_assign("legend", legend.json());
    members.insert_or_assign("glow", optionalJSON(glow));
    members.insert_or_assign("fadeMs", fadeMs);
    return JSONValue(std::move(members));
}

std::expected<CheatsheetStyle, ThemeError> CheatsheetStyle::read(const std::optional<JSONValue>& json,
                                                                 std::string_view path,
                                                                 const CheatsheetStyle& defaults,
                                                                 UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    ORVANTA_THEME_TRY(label, ThemeReads::color(reader, "label", defaults.label));
    ORVANTA_THEME_TRY(fill, ThemeReads::fill(reader, "fill", defaults.fill));
    mergeInto(unread, reader.unread());
    return CheatsheetStyle{*label, std::move(*fill), reader.extras()};
}

JSONValue CheatsheetStyle::json() const {
    JSONObject members = extras;
    members.insert_or_assign("label", label.json());
    members.insert_or_assign("fill", fill.json());
    return JSONValue(std::move(members));
}

std::expected<Backlight, ThemeError> Backlight::read(const std::optional<JSONValue>& json,
                                                     std::string_view path, const Backlight& defaults,
                                                     UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    const BacklightMode mode = reader.choice("mode", defaults.mode, allBacklightModes());
    ORVANTA_THEME_TRY(colour, ThemeReads::color(reader, "color", defaults.colour));
    mergeInto(unread, reader.unread());
    return Backlight{mode, *colour, reader.extras()};
}

JSONValue Backlight::json() const {
    JSONObject members = extras;
    members.insert_or_assign("mode", rawValue(mode));
    members.insert_or_assign("color", colour.json());
    return JSONValue(std::move(members));
}

std::expected<std::optional<MouseStyle>, ThemeError> MouseStyle::read(const JSONValue& json,
                                                                      std::string_view path) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    JSONObjectReader reader(json);
    MouseStyle mouse;
    for (auto [key, color] : {std::pair{"left", &mouse.left},
                              {"right", &mouse.right},
                              {"middle", &mouse.middle},
                              {"halo", &mouse.halo}}) {
        if (const JSONValue* member = reader.member(key)) {
            ORVANTA_THEME_TRY(read, ThemeColor::fromJSON(*member, joined(path, key)));
            *color = *read;
        }
    }
    mouse.extras = reader.extras();
    return mouse;
}

JSONValue MouseStyle::json() const {
    JSONObject members = extras;
    for (auto [key, color] :
         {std::pair{"left", &left}, {"right", &right}, {"middle", &middle}, {"halo", &halo}}) {
        if (*color) {
            members.insert_or_assign(key, (*color)->json());
        }
    }
    return JSONValue(std::move(members));
}

std::expected<KeyOverride, ThemeError> KeyOverride::read(const JSONValue& json, std::string_view path,
                                                         UnreadValues& unread) {
    JSONObjectReader reader(json, std::string(path));
    ORVANTA_THEME_TRY(cap, ThemeReads::optionalFill(reader, "cap", std::nullopt));
    ORVANTA_THEME_TRY(legend, ThemeReads::optionalColor(reader, "legend", std::nullopt));
    mergeInto(unread, reader.unread());
    return KeyOverride{std::move(*cap), *legend, reader.extras()};
}

JSONValue KeyOverride::json() const {
    JSONObject members = extras;
    if (cap) {
        members.insert_or_assign("cap", cap->json());
    }
    if (legend) {
        members.insert_or_assign("legend", legend->json());
    }
    return JSONValue(std::move(members));
}

std::expected<Theme, ThemeError> Theme::fromJSON(const JSONValue& json) {
    if (!json.isObject()) {
        return std::unexpected(ThemeError::notJSON());
    }
    const Theme& d = defaults();
    JSONObjectReader root(json);
    UnreadValues partsUnread;
    Theme theme;

    theme.version = root.integer("version", d.version);
    if (theme.version < 1) {
        return std::unexpected(ThemeError::unsupportedVersion(theme.version));
    }

    // An unusable id is replaced outright rather than carried along: ids name files and library entries.
    const std::optional<JSONValue> id = root.value("id");
    const std::string* idText = id ? id->asString() : nullptr;
    theme.id = idText != nullptr && ThemeLimits::isValidID(*idText) ? *idText : d.id;

    theme.name = ThemeLimits::cleanName(root.string("name", ""), ThemeLimits::maxNameLength);
    theme.family = ThemeLimits::cleanName(root.string("family", d.family), ThemeLimits::maxFamilyLength);
    if (theme.family.empty()) {
        theme.family = d.family;
    }
    theme.basedOn = root.optionalString("basedOn", d.basedOn);
    theme.pill = root.choice("pill", d.pill, allPillStyles());

    ORVANTA_THEME_TRY(plate,
                      PlateStyle::read(partMember(root, "plate", d.plate), "plate", d.plate, partsUnread));
    ORVANTA_THEME_TRY(caps, CapStyle::read(partMember(root, "caps", d.caps), "caps", d.caps, partsUnread));
    ORVANTA_THEME_TRY(legends, LegendStyle::read(partMember(root, "legends", d.legends), "legends", d.legends,
                                                 partsUnread));
    ORVANTA_THEME_TRY(press,
                      PressStyle::read(partMember(root, "press", d.press), "press", d.press, partsUnread));
    ORVANTA_THEME_TRY(lockLight, ThemeReads::color(root, "lockLight", d.lockLight));
    ORVANTA_THEME_TRY(cheatsheet, CheatsheetStyle::read(partMember(root, "cheatsheet", d.cheatsheet),
                                                        "cheatsheet", d.cheatsheet, partsUnread));
    ORVANTA_THEME_TRY(backlight, Backlight::read(partMember(root, "backlight", d.backlight), "backlight",
                                                 d.backlight, partsUnread));
    theme.plate = std::move(*plate);
    theme.caps = std::move(*caps);
    theme.legends = std::move(*legends);
    theme.press = std::move(*press);
    theme.lockLight = *lockLight;
    theme.cheatsheet = std::move(*cheatsheet);
    theme.backlight = std::move(*backlight);

    theme.sound = d.sound;
    if (std::optional<JSONValue> sound = root.value("sound")) {
        const std::string* text = sound->asString();
        if (sound->isNull()) {
            theme.sound.reset();
        } else if (text != nullptr && SoundPackID::contains(*text)) {
            theme.sound = *text;
        } else {
            root.markUnread("sound", std::move(*sound), d.sound ? JSONValue(*d.sound) : JSONValue());
        }
    }

    theme.mouse = d.mouse;
    if (std::optional<JSONValue> mouse = root.value("mouse")) {
        if (mouse->isNull()) {
            theme.mouse.reset();
        } else {
            ORVANTA_THEME_TRY(read, MouseStyle::read(*mouse, "mouse"));
            if (*read) {
                theme.mouse = std::move(*read);
            } else {
                root.markUnread("mouse", std::move(*mouse), optionalJSON(d.mouse));
            }
        }
    }

    if (std::optional<JSONValue> overrides = root.value("overrides")) {
        if (const JSONObject* members = overrides->asObject()) {
            std::size_t position = 0;
            std::size_t droppedOverrides = 0;
            for (const auto& [key, member] : *members) {
                const std::optional<KeyID> keyID = keyIDFromName(key);
                if (position++ >= ThemeLimits::maxOverrides || !keyID || !member.isObject()) {
                    if (theme.unknownOverrides.size() < DocumentLimits::maxEntries) {
                        theme.unknownOverrides.insert_or_assign(key, member);
                    } else {
                        ++droppedOverrides;
                    }
                    continue;
                }
                ORVANTA_THEME_TRY(override, KeyOverride::read(member, joined("overrides", key), partsUnread));
                theme.overrides.insert_or_assign(*keyID, std::move(*override));
            }
            if (droppedOverrides > 0) {
                DocumentLimits::logDropped("overrides", droppedOverrides);
            }
        } else {
            root.markUnread("overrides", std::move(*overrides), JSONObject{});
        }
    }

    if (theme.name.empty()) {
        return std::unexpected(ThemeError::missingName());
    }
    mergeInto(partsUnread, root.unread());
    theme.unread = std::move(partsUnread);
    theme.extras = root.extras();
    return theme;
}

#undef ORVANTA_THEME_TRY

JSONValue Theme::json() const {
    JSONObject members = extras;
    members.insert_or_assign("version", version);
    members.insert_or_assign("id", id);
    members.insert_or_assign("name", name);
    members.insert_or_assign("family", family);
    members.insert_or_assign("basedOn", basedOn ? JSONValue(*basedOn) : JSONValue());
    members.insert_or_assign("plate", plate.json());
    members.insert_or_assign("caps", caps.json());
    members.insert_or_assign("legends", legends.json());
    members.insert_or_assign("press", press.json());
    members.insert_or_assign("lockLight", lockLight.json());
    members.insert_or_assign("pill", rawValue(pill));
    members.insert_or_assign("cheatsheet", cheatsheet.json());
    members.insert_or_assign("backlight", backlight.json());
    members.insert_or_assign("sound", sound ? JSONValue(*sound) : JSONValue());
    members.insert_or_assign("mouse", optionalJSON(mouse));
    JSONObject keyed = unknownOverrides;
    for (const auto& [key, override] : overrides) {
        keyed.insert_or_assign(std::string(rawValue(key)), override.json());
    }
    members.insert_or_assign("overrides", std::move(keyed));

    JSONValue tree(std::move(members));
    std::vector<std::string> segments;
    for (const auto& [path, value] : unread) {
        segments.clear();
        std::string_view rest = path;
        while (!rest.empty()) {
            const std::size_t dot = rest.find('.');
            const std::string_view segment = rest.substr(0, dot);
            if (!segment.empty()) {
                segments.emplace_back(segment);
            }
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
        }
        tree = std::move(tree).restoring(value, segments);
    }
    return tree;
}

}  // namespace orvanta
