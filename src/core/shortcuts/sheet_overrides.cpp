#include "core/shortcuts/sheet_overrides.h"

#include <algorithm>

#include "core/combos/key_spec.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_text.h"
#include "core/text/unicode.h"

namespace orvanta {

std::string_view rawValue(AddShortcutError error) {
    switch (error) {
        case AddShortcutError::unreadableKeys:
            return "unreadableKeys";
        case AddShortcutError::blankName:
            return "blankName";
    }
    return "";
}

bool SheetOverrides::isEmpty() const {
    return renamed.empty() && hidden.empty() && added.empty() && unparsed.empty() && extras.empty();
}

bool SheetOverrides::isValidBundleID(std::string_view text) {
    return LayerNames::isBundleID(text);
}

std::string SheetOverrides::cleanText(std::string_view text) {
    return TextLimits::cut(LayerText::clean(text).text, maxTextLength);
}

bool SheetOverrides::isBlank(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    return std::all_of(scalars.begin(), scalars.end(), [](char32_t c) { return unicode::isWhiteSpace(c); });
}

std::optional<std::vector<KeySignature>> SheetOverrides::canonicalKeys(std::span<const KeySignature> keys) {
    if (keys.empty() || keys.size() > 2)
        return std::nullopt;
    // Without a key the writer still produces a text ("?"), and that text names the question mark.
    if (std::any_of(keys.begin(), keys.end(),
                    [](const KeySignature& step) { return !step.keyCode && !step.character; }))
        return std::nullopt;
    const std::string written = KeySpec::format(keys);
    std::optional<std::vector<KeySignature>> read = KeySpec::parse(written);
    if (!read || read->size() != keys.size() || KeySpec::format(*read) != written)
        return std::nullopt;
    return read;
}

std::expected<void, AddShortcutError> SheetOverrides::add(std::span<const KeySignature> keys,
                                                          std::string_view name, std::string_view group) {
    std::optional<std::vector<KeySignature>> canonical = canonicalKeys(keys);
    if (!canonical)
        return std::unexpected(AddShortcutError::unreadableKeys);
    std::string cleanName = cleanText(name);
    if (isBlank(cleanName))
        return std::unexpected(AddShortcutError::blankName);
    std::string cleanGroup = cleanText(group);
    if (isBlank(cleanGroup))
        cleanGroup = std::string(AddedShortcut::defaultGroup);
    added.push_back(AddedShortcut{std::move(*canonical), std::move(cleanName), std::move(cleanGroup), {}});
    return {};
}

}  // namespace orvanta
