#include "core/shortcuts/system_shortcut.h"

#include <algorithm>
#include <charconv>

#include "core/text/unicode.h"

namespace orvanta {
namespace {

std::optional<int64_t> decimalID(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int64_t> integral(const JSONValue& value) {
    const JSONNumber* number = value.asNumber();
    if (number == nullptr)
        return std::nullopt;
    return number->int64();
}

void sortByID(std::vector<SystemShortcut>& list) {
    std::ranges::stable_sort(list,
                             [](const SystemShortcut& a, const SystemShortcut& b) { return a.id < b.id; });
}

}  // namespace

namespace SymbolicHotkeys {

std::optional<KeySignature> signature(int64_t ascii, int64_t keyCode, int64_t flags) {
    if (keyCode < 0 || keyCode > 65535 || flags < 0)
        return std::nullopt;
    std::optional<std::string> character;
    const bool scalar = ascii >= 0 && ascii <= 0x10FFFF && !(ascii >= 0xD800 && ascii <= 0xDFFF);
    if (ascii != 65535 && scalar)
        character = unicode::encodeUTF8(static_cast<char32_t>(ascii));
    return KeySignature(KeyModifiers::fromEventFlags(static_cast<uint64_t>(flags)),
                        static_cast<uint16_t>(keyCode), character);
}

std::vector<SystemShortcut> parse(const JSONObject& plist, const std::map<int64_t, std::string>& names) {
    std::vector<SystemShortcut> list;
    for (const auto& [key, value] : plist) {
        const auto id = decimalID(key);
        if (!id)
            continue;
        const auto name = names.find(*id);
        if (name == names.end())
            continue;
        const JSONValue* inner = value.find("value");
        const JSONValue* parameters = inner != nullptr ? inner->find("parameters") : nullptr;
        const JSONArray* array = parameters != nullptr ? parameters->asArray() : nullptr;
        if (array == nullptr || array->size() < 3)
            continue;
        std::vector<int64_t> numbers;
        for (const JSONValue& element : *array) {
            const auto number = integral(element);
            if (!number)
                break;
            numbers.push_back(*number);
        }
        if (numbers.size() != array->size())
            continue;
        const auto keys = signature(numbers[0], numbers[1], numbers[2]);
        if (!keys)
            continue;
        const JSONValue* enabled = value.find("enabled");
        list.push_back({*id, name->second, *keys, enabled != nullptr && enabled->asBool().value_or(false)});
    }
    sortByID(list);
    return list;
}

std::map<int64_t, bool> enabledFlags(const JSONObject& plist) {
    std::map<int64_t, bool> flags;
    for (const auto& [key, value] : plist) {
        const auto id = decimalID(key);
        const JSONValue* enabled = value.find("enabled");
        if (id && enabled != nullptr && enabled->isBool())
            flags[*id] = *enabled->asBool();
    }
    return flags;
}

}  // namespace SymbolicHotkeys

namespace SystemShortcuts {

std::vector<SystemShortcut> merge(std::span<const SystemShortcut> stored,
                                  const std::map<int64_t, bool>& enabled,
                                  std::span<const SystemShortcut> defaults,
                                  std::span<const SystemShortcut> fixed) {
    std::map<int64_t, SystemShortcut> byID;
    for (const SystemShortcut& shortcut : defaults)
        byID.insert_or_assign(shortcut.id, shortcut);
    for (const auto& [id, flag] : enabled)
        if (auto found = byID.find(id); found != byID.end())
            found->second.enabled = flag;
    for (const SystemShortcut& shortcut : stored)
        byID.insert_or_assign(shortcut.id, shortcut);
    std::vector<SystemShortcut> list;
    list.reserve(byID.size() + fixed.size());
    for (auto& [id, shortcut] : byID)
        if (shortcut.signature.keyCode != 65535)
            list.push_back(std::move(shortcut));
    sortByID(list);
    list.insert(list.end(), fixed.begin(), fixed.end());
    return list;
}

}  // namespace SystemShortcuts

SystemShortcutIndex::SystemShortcutIndex(std::span<const SystemShortcut> list, const CommandKeyMap& keyMap) {
    for (const SystemShortcut& system : list) {
        if (!system.enabled)
            continue;
        const auto combo = keyMap.combo(system.signature);
        if (!combo || byCombo_.contains(*combo))
            continue;
        byCombo_.emplace(*combo, entries_.size());
        entries_.push_back(Shortcut{*combo, std::nullopt, system.name, std::string(group),
                                    ShortcutSource::system, std::nullopt});
    }
}

const Shortcut* SystemShortcutIndex::shortcut(const Combo& combo) const {
    const auto found = byCombo_.find(combo);
    return found == byCombo_.end() ? nullptr : &entries_[found->second];
}

}  // namespace orvanta
