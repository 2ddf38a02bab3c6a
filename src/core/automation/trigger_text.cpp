#include "core/automation/trigger_text.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/text/unicode.h"

namespace orvanta::TriggerText {

namespace {

std::optional<TriggerModifier> modifierWord(std::string_view word) {
    static const std::array<std::pair<std::string_view, TriggerModifier>, 12> words{{
        {"super", TriggerModifier::command},
        {"win", TriggerModifier::command},
        {"meta", TriggerModifier::command},
        {"cmd", TriggerModifier::command},
        {"command", TriggerModifier::command},
        {"alt", TriggerModifier::option},
        {"opt", TriggerModifier::option},
        {"option", TriggerModifier::option},
        {"ctrl", TriggerModifier::control},
        {"control", TriggerModifier::control},
        {"shift", TriggerModifier::shift},
        {"fn", TriggerModifier::fn},
    }};
    for (const auto& [name, modifier] : words)
        if (name == word)
            return modifier;
    return std::nullopt;
}

std::optional<TriggerPart> part(std::string_view word) {
    // AltGr is the right Alt key; it has no other side.
    if (word == "altgr")
        return TriggerPart(TriggerModifier::option, TriggerPart::Side::right);
    if (auto modifier = modifierWord(word))
        return TriggerPart(*modifier, TriggerPart::Side::either);
    if (word.empty() || (word.front() != 'l' && word.front() != 'r'))
        return std::nullopt;
    auto modifier = modifierWord(word.substr(1));
    if (!modifier || *modifier == TriggerModifier::fn)
        return std::nullopt;
    return TriggerPart(*modifier, word.front() == 'l' ? TriggerPart::Side::left : TriggerPart::Side::right);
}

enum class Words : uint8_t { shown, portable };

std::string_view shortWord(TriggerModifier modifier, Words words) {
    switch (modifier) {
        case TriggerModifier::control:
            return "ctrl";
        case TriggerModifier::option:
            return words == Words::shown ? "alt" : "opt";
        case TriggerModifier::shift:
            return "shift";
        case TriggerModifier::command:
            return words == Words::shown ? "super" : "cmd";
        case TriggerModifier::fn:
            return "fn";
    }
    return "";
}

bool isHorizontalSpace(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == unicode::GeneralCategory::spaceSeparator;
}

}  // namespace

std::optional<LayerTrigger> parse(std::string_view written) {
    std::u32string scalars = unicode::decodeUTF8(written);
    std::size_t start = 0;
    std::size_t end = scalars.size();
    while (start < end && isHorizontalSpace(scalars[start]))
        ++start;
    while (end > start && isHorizontalSpace(scalars[end - 1]))
        --end;
    if (start == end || end - start > maxScalars)
        return std::nullopt;
    const std::string text =
        unicode::lowercased(unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start)));
    if (text == "hyper")
        return LayerTrigger::hyper();
    std::vector<TriggerPart> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t cut = text.find_first_of("-+", from);
        const std::string_view word =
            std::string_view(text).substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        auto read = part(word);
        if (!read)
            return std::nullopt;
        for (const TriggerPart& earlier : parts) {
            if (earlier.modifier() != read->modifier())
                continue;
            if (earlier.side() == TriggerPart::Side::either || read->side() == TriggerPart::Side::either ||
                earlier.side() == read->side())
                return std::nullopt;
        }
        parts.push_back(*read);
        if (cut == std::string::npos)
            break;
        from = cut + 1;
    }
    return LayerTrigger(std::move(parts));
}

namespace {

std::string written(const LayerTrigger& trigger, Words words) {
    if (trigger.parts() == LayerTrigger::hyper().parts())
        return "hyper";
    static constexpr TriggerModifier order[] = {TriggerModifier::command, TriggerModifier::shift,
                                                TriggerModifier::option, TriggerModifier::control,
                                                TriggerModifier::fn};
    std::string out;
    for (TriggerModifier modifier : order) {
        for (const TriggerPart& part : trigger.parts()) {
            if (part.modifier() != modifier)
                continue;
            if (!out.empty())
                out += '-';
            if (modifier != TriggerModifier::fn && part.side() == TriggerPart::Side::left)
                out += 'l';
            else if (modifier != TriggerModifier::fn && part.side() == TriggerPart::Side::right)
                out += 'r';
            out += shortWord(modifier, words);
        }
    }
    return out;
}

}  // namespace

std::string format(const LayerTrigger& trigger) {
    return written(trigger, Words::shown);
}

std::string formatPortable(const LayerTrigger& trigger) {
    return written(trigger, Words::portable);
}

}  // namespace orvanta::TriggerText
