#include "core/shortcuts/shortcut.h"

#include <array>

#include "core/combos/key_spec.h"

namespace orvanta {
namespace {

constexpr std::array<ShortcutSource, 5> sources{ShortcutSource::menu, ShortcutSource::pack,
                                                ShortcutSource::keybindingFile, ShortcutSource::system,
                                                ShortcutSource::user};
constexpr std::array<std::string_view, 5> sourceNames{"menu", "pack", "keybindingFile", "system", "user"};

}  // namespace

std::span<const ShortcutSource, 5> allShortcutSources() {
    return sources;
}

int rawValue(ShortcutSource source) {
    return static_cast<int>(source);
}

std::optional<ShortcutSource> shortcutSourceFromRawValue(int64_t raw) {
    if (raw < 0 || raw >= static_cast<int64_t>(sources.size()))
        return std::nullopt;
    return sources[static_cast<std::size_t>(raw)];
}

std::string_view caseName(ShortcutSource source) {
    return sourceNames[static_cast<std::size_t>(source)];
}

JSONValue toJSON(ShortcutSource source) {
    return JSONValue(rawValue(source));
}

std::expected<ShortcutSource, DecodeError> shortcutSourceFromJSON(const JSONValue& json) {
    const JSONNumber* number = json.asNumber();
    if (number == nullptr)
        return std::unexpected(DecodeError{DecodeError::Kind::typeMismatch, "", "A source is a number"});
    std::optional<int64_t> whole = number->int64();
    std::optional<ShortcutSource> source = whole ? shortcutSourceFromRawValue(*whole) : std::nullopt;
    if (!source)
        return std::unexpected(
            DecodeError{DecodeError::Kind::dataCorrupted, "", "Not a shortcut source this version knows"});
    return *source;
}

std::vector<Combo> Shortcut::steps() const {
    std::vector<Combo> combos{combo};
    if (then)
        combos.push_back(*then);
    return combos;
}

std::string Shortcut::id() const {
    std::vector<Combo> combos = steps();
    std::string text = KeySpec::physical(combos);
    text += '@';
    text += caseName(source);
    return text;
}

}  // namespace orvanta

std::size_t std::hash<orvanta::Shortcut>::operator()(const orvanta::Shortcut& shortcut) const noexcept {
    std::size_t h = 0;
    auto mix = [&h](std::size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<int64_t>{}(shortcut.combo.modifiers.rawValue));
    mix(orvanta::ordinal(shortcut.combo.key));
    mix(shortcut.then.has_value());
    if (shortcut.then) {
        mix(std::hash<int64_t>{}(shortcut.then->modifiers.rawValue));
        mix(orvanta::ordinal(shortcut.then->key));
    }
    mix(std::hash<std::string>{}(shortcut.name));
    mix(std::hash<std::string>{}(shortcut.group));
    mix(static_cast<std::size_t>(orvanta::rawValue(shortcut.source)));
    mix(shortcut.command.has_value());
    if (shortcut.command)
        mix(std::hash<std::string>{}(*shortcut.command));
    return h;
}
