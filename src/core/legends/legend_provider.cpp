#include "core/legends/legend_provider.h"

#include <algorithm>
#include <vector>

namespace orvanta::LegendProvider {

namespace {

bool isLetter(char32_t scalar) {
    const auto& letters = letterCategories();
    return std::ranges::find(letters, unicode::generalCategory(scalar)) != letters.end();
}

// Exactly one user-perceived character, made only of letters.
bool isSingleLetter(std::string_view text) {
    if (unicode::graphemeCount(text) != 1) {
        return false;
    }
    return std::ranges::all_of(unicode::decodeUTF8(text), isLetter);
}

// A single letter upper-cased, unless its upper case is more than one character (ß stays ß).
std::string capital(std::string_view text) {
    if (isSingleLetter(text)) {
        std::string upper = unicode::uppercased(text);
        if (unicode::graphemeCount(upper) == 1) {
            return upper;
        }
    }
    return std::string(text);
}

bool isBidiFormatting(char32_t scalar) {
    return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F ||
           (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069);
}

bool drawsNothing(char32_t scalar) {
    using enum unicode::GeneralCategory;
    switch (unicode::generalCategory(scalar)) {
        case format:
        case spaceSeparator:
        case lineSeparator:
        case paragraphSeparator:
        case privateUse:
        case unassigned:
        case surrogate:
        case control:
            return true;
        default:
            return false;
    }
}

bool isCombiningMark(char32_t scalar) {
    using enum unicode::GeneralCategory;
    const auto category = unicode::generalCategory(scalar);
    return category == nonspacingMark || category == spacingMark || category == enclosingMark;
}

}  // namespace

std::string printableLegend(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    std::erase_if(scalars, isBidiFormatting);
    if (std::ranges::all_of(scalars, drawsNothing)) {
        return {};
    }
    if (isCombiningMark(scalars.front())) {
        scalars.insert(scalars.begin(), U'\u25CC');
    }
    return unicode::encodeUTF8(scalars);
}

const std::array<unicode::GeneralCategory, 5>& letterCategories() {
    using enum unicode::GeneralCategory;
    static const std::array<unicode::GeneralCategory, 5> categories{
        uppercaseLetter, lowercaseLetter, titlecaseLetter, modifierLetter, otherLetter};
    return categories;
}

std::span<const KeyID> legendKeys() {
    static const std::vector<KeyID> keys = [] {
        std::vector<KeyID> result;
        for (KeyID key : allKeyIDs()) {
            if (kind(key) == KeyKind::character && key != KeyID::space && macKeyCode(key)) {
                result.push_back(key);
            }
        }
        return result;
    }();
    return keys;
}

std::string translate(uint16_t keyCode, uint32_t modifierState, const KeyLayoutData& layout) {
    if (layout.data().size() < minimumLayoutDataSize) {
        return {};
    }
    const KeyTranslationRequest request{
        .keyCode = keyCode,
        .action = KeyAction::display,
        .modifierState = modifierState,
        .options = KeyTranslationOptions::noDeadKeys,
    };
    uint32_t deadKeyState = 0;
    auto produced = translateKey(layout, request, deadKeyState);
    if (!produced || produced->empty()) {
        return {};
    }
    for (char32_t scalar : unicode::decodeUTF8(*produced)) {
        if (unicode::generalCategory(scalar) == unicode::GeneralCategory::control) {
            return {};
        }
    }
    return printableLegend(*produced);
}

std::optional<DualLegend> dual(std::string_view base, std::string_view shift) {
    if (base.empty() || shift.empty() || shift == base) {
        return std::nullopt;
    }
    if (isSingleLetter(base) && shift == unicode::uppercased(base)) {
        return std::nullopt;
    }
    return DualLegend{.top = std::string(shift), .bottom = std::string(base)};
}

std::optional<KeyLegends> keyLegends(uint16_t keyCode, const KeyLayoutData& layout) {
    using namespace TranslationModifiers;
    KeyLegends legends{
        .base = translate(keyCode, 0, layout),
        .shift = translate(keyCode, shift, layout),
        .option = translate(keyCode, option, layout),
        .optionShift = translate(keyCode, option | shift, layout),
        .display = {},
        .dual = std::nullopt,
    };
    if (legends.base.empty() && legends.shift.empty() && legends.option.empty() &&
        legends.optionShift.empty()) {
        return std::nullopt;
    }
    legends.display = capital(legends.base);
    legends.dual = dual(legends.base, legends.shift);
    return legends;
}

LegendSet legends(const std::shared_ptr<const KeyLayoutData>& layout) {
    LegendSet set;
    if (!layout) {
        return set;
    }
    for (KeyID key : legendKeys()) {
        const uint16_t keyCode = *macKeyCode(key);
        auto legends = keyLegends(keyCode, *layout);
        if (!legends) {
            continue;
        }
        const std::string commandText = translate(keyCode, TranslationModifiers::command, *layout);
        if (!commandText.empty() && unicode::lowercased(commandText) != unicode::lowercased(legends->base)) {
            set.command.emplace(key, capital(commandText));
        }
        set.legends.emplace(key, std::move(*legends));
    }
    set.sourceName = std::string(layout->name());
    set.typing = LayoutTyping::make(layout);
    set.altGr = layout->rightAltIsLevelThree();
    set.composeKeys = layout->composeKeys();
    return set;
}

}  // namespace orvanta::LegendProvider
