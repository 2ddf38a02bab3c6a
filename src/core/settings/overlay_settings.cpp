#include "core/settings/overlay_settings.h"

#include <cmath>
#include <utility>

#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"

namespace orvanta {
namespace {

constexpr std::array<StandardChoice, 4> standardChoices{StandardChoice::automatic, StandardChoice::ansi,
                                                        StandardChoice::iso, StandardChoice::jis};
constexpr std::array<std::string_view, 4> standardChoiceNames{"automatic", "ansi", "iso", "jis"};
constexpr std::array<OverlayMode, 3> overlayModes{OverlayMode::keyboard, OverlayMode::pill,
                                                  OverlayMode::both};
constexpr std::array<std::string_view, 3> overlayModeNames{"keyboard", "pill", "both"};

// One bad entry empties the whole map: a half-read map would put surfaces on some displays and
// silently forget the others, which is harder to notice than starting over.
DisplayPositions positionsFromJSON(const JSONValue* member) {
    DisplayPositions positions;
    const JSONObject* object = member ? member->asObject() : nullptr;
    if (object == nullptr)
        return positions;
    for (const auto& [display, entry] : *object) {
        if (positions.size() == DocumentLimits::maxEntries) {
            DocumentLimits::logDropped("display positions", object->size() - positions.size());
            break;
        }
        auto position = displayPositionFromJSON(entry);
        if (!position)
            return {};
        positions.emplace_hint(positions.end(), display, *position);
    }
    return positions;
}

JSONValue positionsToJSON(const DisplayPositions& positions) {
    JSONObject object;
    for (const auto& [display, position] : positions)
        object.emplace(display, toJSON(position));
    return JSONValue(std::move(object));
}

DecodeError notAnObject(std::string_view what) {
    return DecodeError{DecodeError::Kind::typeMismatch, {}, std::string(what) + " is not a JSON object"};
}

}  // namespace

std::span<const StandardChoice, 4> allStandardChoices() {
    return standardChoices;
}

std::string_view rawValue(StandardChoice choice) {
    return standardChoiceNames[static_cast<std::size_t>(choice)];
}

std::optional<StandardChoice> standardChoiceFromRawValue(std::string_view text) {
    for (StandardChoice choice : standardChoices)
        if (rawValue(choice) == text)
            return choice;
    return std::nullopt;
}

std::span<const OverlayMode, 3> allOverlayModes() {
    return overlayModes;
}

std::string_view rawValue(OverlayMode mode) {
    return overlayModeNames[static_cast<std::size_t>(mode)];
}

std::optional<OverlayMode> overlayModeFromRawValue(std::string_view text) {
    for (OverlayMode mode : overlayModes)
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

SurfaceLayout OverlaySettings::keyboardLayout() const {
    return SurfaceLayout{positions, lastDisplay, {}};
}

void OverlaySettings::setKeyboardLayout(SurfaceLayout layout) {
    positions = std::move(layout.positions);
    lastDisplay = std::move(layout.lastDisplay);
}

SurfaceLayout OverlaySettings::boardLayout(OverlayMode in) const {
    return in == OverlayMode::both ? bothLayout : keyboardLayout();
}

void OverlaySettings::setBoardLayout(SurfaceLayout layout, OverlayMode in) {
    if (in == OverlayMode::both)
        bothLayout = std::move(layout);
    else
        setKeyboardLayout(std::move(layout));
}

double OverlaySettings::boardUnit(OverlayMode in) const {
    return clampedUnit(in == OverlayMode::both ? bothUnit : unit);
}

void OverlaySettings::setBoardUnit(double size, OverlayMode in) {
    (in == OverlayMode::both ? bothUnit : unit) = clampedUnit(size);
}

double OverlaySettings::clampedUnit(double size) {
    if (!std::isfinite(size))
        return defaultUnit;
    return unitRange.clamp(size);
}

JSONValue toJSON(const DisplayPosition& position) {
    JSONObject object;
    object.emplace("centreX", JSONValue(position.centreX));
    object.emplace("bottomY", JSONValue(position.bottomY));
    return JSONValue(std::move(object));
}

std::expected<DisplayPosition, DecodeError> displayPositionFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(notAnObject("A display position"));
    JSONObjectReader reader(json);
    auto centreX = reader.finiteNumber("centreX");
    if (!centreX)
        return std::unexpected(DecodeError{DecodeError::Kind::typeMismatch, "centreX", "Expected a number"});
    auto bottomY = reader.finiteNumber("bottomY");
    if (!bottomY)
        return std::unexpected(DecodeError{DecodeError::Kind::typeMismatch, "bottomY", "Expected a number"});
    return DisplayPosition{*centreX, *bottomY};
}

JSONValue toJSON(const SurfaceLayout& layout) {
    JSONObject object = layout.extras;
    object.insert_or_assign("positions", positionsToJSON(layout.positions));
    if (layout.lastDisplay)
        object.insert_or_assign("lastDisplay", JSONValue(*layout.lastDisplay));
    return JSONValue(std::move(object));
}

std::expected<SurfaceLayout, DecodeError> surfaceLayoutFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(notAnObject("A surface layout"));
    JSONObjectReader reader(json);
    SurfaceLayout layout;
    layout.positions = positionsFromJSON(reader.member("positions"));
    if (const std::string* display = reader.text("lastDisplay"))
        layout.lastDisplay = *display;
    layout.extras = reader.extras();
    return layout;
}

JSONValue toJSON(const OverlaySettings& settings) {
    // The fields are never among the extras: the reader asks for each of them.
    JSONObject object = settings.extras;
    object.emplace("visible", JSONValue(settings.visible));
    if (settings.model)
        object.emplace("model", toJSON(*settings.model));
    object.emplace("standard", JSONValue(rawValue(settings.standard)));
    object.emplace("themeID", JSONValue(settings.themeID));
    object.emplace("unit", JSONValue(settings.unit));
    object.emplace("positions", positionsToJSON(settings.positions));
    if (settings.lastDisplay)
        object.emplace("lastDisplay", JSONValue(*settings.lastDisplay));
    object.emplace("mode", JSONValue(rawValue(settings.mode)));
    object.emplace("pill", toJSON(settings.pill));
    object.emplace("pillLayout", toJSON(settings.pillLayout));
    object.emplace("bothLayout", toJSON(settings.bothLayout));
    object.emplace("bothUnit", JSONValue(settings.bothUnit));
    object.emplace("cheatsheets", toJSON(settings.cheatsheets));
    object.emplace("followsActiveDisplay", JSONValue(settings.followsActiveDisplay));
    if (settings.idleFadeSeconds)
        object.emplace("idleFadeSeconds", JSONValue(*settings.idleFadeSeconds));
    return JSONValue(std::move(object));
}

std::expected<OverlaySettings, DecodeError> overlaySettingsFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(notAnObject(OverlaySettings::defaultsKey));
    JSONObjectReader reader(json);
    OverlaySettings settings;
    if (auto visible = reader.truth("visible"))
        settings.visible = *visible;
    if (const std::string* model = reader.text("model"))
        settings.model = keyboardModelFromRawValue(*model);
    if (const std::string* standard = reader.text("standard"))
        settings.standard = standardChoiceFromRawValue(*standard).value_or(settings.standard);
    if (const std::string* themeID = reader.text("themeID"))
        settings.themeID = *themeID;
    if (auto unit = reader.finiteNumber("unit"))
        settings.unit = *unit;
    settings.positions = positionsFromJSON(reader.member("positions"));
    if (const std::string* display = reader.text("lastDisplay"))
        settings.lastDisplay = *display;
    if (const std::string* mode = reader.text("mode"))
        settings.mode = overlayModeFromRawValue(*mode).value_or(settings.mode);
    if (const JSONValue* pill = reader.member("pill"))
        settings.pill = pillSettingsFromJSON(*pill).value_or(settings.pill);
    if (const JSONValue* layout = reader.member("pillLayout"))
        settings.pillLayout = surfaceLayoutFromJSON(*layout).value_or(settings.pillLayout);
    if (const JSONValue* layout = reader.member("bothLayout"))
        settings.bothLayout = surfaceLayoutFromJSON(*layout).value_or(SurfaceLayout{});
    else
        settings.bothLayout = settings.keyboardLayout();
    if (reader.member("bothUnit") != nullptr)
        settings.bothUnit = reader.finiteNumber("bothUnit").value_or(OverlaySettings::defaultUnit);
    else
        settings.bothUnit = settings.unit;
    if (const JSONValue* cheatsheets = reader.member("cheatsheets"))
        settings.cheatsheets = cheatsheetSettingsFromJSON(*cheatsheets).value_or(settings.cheatsheets);
    if (auto follows = reader.truth("followsActiveDisplay"))
        settings.followsActiveDisplay = *follows;
    if (auto seconds = reader.finiteNumber("idleFadeSeconds")) {
        for (const std::optional<double>& choice : OverlaySettings::idleFadeChoices)
            if (choice == *seconds)
                settings.idleFadeSeconds = choice;
    }
    settings.extras = reader.extras();
    return settings;
}

}  // namespace orvanta
