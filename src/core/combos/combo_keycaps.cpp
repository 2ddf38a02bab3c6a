// The keycap labels of a combination, which depend on the current layout's legends.
#include "core/combos/combo.h"
#include "core/combos/key_glyph.h"
#include "core/geometry/key_label.h"
#include "core/legends/legend_set.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

std::optional<KeyCapText> fallbackCharacterLabel(KeyID key) {
    switch (key) {
        case KeyID::intlSection:
            return KeyCapText::text("§");
        case KeyID::intlRo:
            return KeyCapText::text("_");
        case KeyID::intlYen:
            return KeyCapText::text("¥");
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<KeyCapText> Combo::keycaps(const LegendSet& legends, bool pc) const {
    std::vector<KeyCapText> caps;
    if (modifiers.contains(KeyModifiers::function))
        caps.push_back(KeyCapText::text("fn"));
    for (auto& glyph : modifiers.glyphs())
        caps.push_back(KeyCapText::text(std::move(glyph)));
    if (modifiers.contains(KeyModifiers::command)) {
        if (auto it = legends.command.find(key); it != legends.command.end()) {
            caps.push_back(KeyCapText::text(it->second));
            return caps;
        }
    }
    caps.push_back(glyph(key, legends, pc));
    return caps;
}

KeyCapText Combo::glyph(KeyID key, const LegendSet& legends, bool pc) {
    if (auto it = namedGlyphs().find(key); it != namedGlyphs().end())
        return KeyCapText::text(it->second);
    if (kind(key) == KeyKind::character) {
        if (auto it = legends.legends.find(key); it != legends.legends.end() && !it->second.display.empty())
            return KeyCapText::text(it->second.display);
        if (auto code = macKeyCode(key)) {
            if (auto typed = KeyGlyph::typedCharacter(*code))
                return KeyCapText::text(unicode::uppercased(*typed));
        }
        if (auto label = fallbackCharacterLabel(key))
            return *label;
        return KeyCapText::text(std::string(rawValue(key)));
    }
    if (const auto& label = pc ? KeyLabel::pc(key) : KeyLabel::apple(key)) {
        if (label->glyph)
            return KeyCapText::text(*label->glyph);
        if (label->word)
            return KeyCapText::text(*label->word);
        if (label->symbol)
            return KeyCapText::symbol(*label->symbol);
    }
    return KeyCapText::text(std::string(rawValue(key)));
}

}  // namespace orvanta
