// How a layer and its keys show on the board and in the caption.
#include <type_traits>

#include "core/combos/key_cap_text.h"
#include "core/combos/key_modifiers.h"
#include "core/layers/layer.h"
#include "core/layers/layer_key.h"
#include "core/legends/legend_set.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

constexpr std::size_t textFaceCharacters = 6;

// An absent test answers as "not installed" rather than failing the caller.
bool installed(const InstalledTest& isInstalled, const std::string& bundleID) {
    return isInstalled && isInstalled(bundleID);
}

std::string quoted(const std::string& name) {
    return "\u201C" + name + "\u201D";
}

// Line breaks and tabs would break the cap's single line of text.
bool showsAsSpace(const std::string& character) {
    static const std::string_view breaks[] = {"\n",     "\v",     "\f",     "\r", "\r\n",
                                              "\u0085", "\u2028", "\u2029", "\t"};
    for (std::string_view candidate : breaks) {
        if (character == candidate)
            return true;
    }
    return false;
}

std::string textFace(const std::string& text) {
    std::string face;
    for (const std::string& character :
         unicode::graphemeClusters(unicode::prefixGraphemes(text, textFaceCharacters)))
        face += showsAsSpace(character) ? std::string(" ") : character;
    return face;
}

}  // namespace

bool Layer::canTake(KeyID key) {
    const KeyKind keyKind = orvanta::kind(key);
    return keyKind != KeyKind::modifier && keyKind != KeyKind::inert && macKeyCode(key).has_value();
}

LayerFace Layer::face(const LegendSet& legends, const InstalledTest& isInstalled) const {
    LayerFace face{name, {}, fill_};
    for (const auto& [key, layerKey] : keys) {
        if (canTake(key))
            face.caps.emplace(key, layerKey.face(legends, isInstalled));
    }
    return face;
}

CapFace LayerKey::face(const LegendSet& legends, const InstalledTest& isInstalled) const {
    // An application icon chosen as the look counts as automatic: the action decides.
    if (display && !std::holds_alternative<CapFace::AppIcon>(display->value))
        return *display;
    return std::visit(
        [&]<class Case>(const Case& c) -> CapFace {
            if constexpr (std::is_same_v<Case, LayerAction::OpenApp>) {
                if (installed(isInstalled, c.bundleID))
                    return CapFace::appIcon(c.bundleID);
                return CapFace::symbolCaption(std::string(missingAppSymbol), quoted(c.name));
            } else if constexpr (std::is_same_v<Case, LayerAction::TypeText>) {
                return CapFace::text(textFace(c.text));
            } else if constexpr (std::is_same_v<Case, LayerAction::SendShortcut>) {
                std::vector<std::string> names;
                for (const KeyCapText& label : c.combo.keycaps(legends)) {
                    if (!label.isSymbol())
                        names.push_back(label.string());
                }
                return CapFace::text(joinKeyNames(names));
            } else {
                if (c.caption)
                    return CapFace::symbolCaption(c.name, *c.caption);
                return CapFace::symbol(c.name);
            }
        },
        action.value);
}

std::string caption(const LayerKey& key, const ComboNamer& name, const InstalledTest& isInstalled) {
    const std::optional<std::string> own =
        key.caption && !key.caption->empty() ? key.caption : std::optional<std::string>();
    return std::visit(
        [&]<class Case>(const Case& c) -> std::string {
            if constexpr (std::is_same_v<Case, LayerAction::OpenApp>) {
                const std::string& words = own ? *own : c.name;
                return installed(isInstalled, c.bundleID) ? words : quoted(words);
            } else if constexpr (std::is_same_v<Case, LayerAction::TypeText>) {
                return own.value_or("Type Text");
            } else if constexpr (std::is_same_v<Case, LayerAction::SendShortcut>) {
                if (own)
                    return *own;
                return (name ? name(c.combo) : std::nullopt).value_or("Send Shortcut");
            } else {
                if (own)
                    return *own;
                return c.caption.value_or("Symbol");
            }
        },
        key.action.value);
}

}  // namespace orvanta
