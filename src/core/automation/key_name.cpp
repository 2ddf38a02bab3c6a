#include "core/automation/key_name.h"

#include <vector>

#include "core/automation/link_text.h"
#include "core/combos/key_spec.h"
#include "core/layers/layer.h"
#include "core/legends/command_key_map.h"
#include "core/text/unicode.h"

namespace orvanta::KeyName {

namespace {

bool namesNoKey(char32_t c) {
    using unicode::GeneralCategory;
    if (unicode::isWhiteSpace(c))
        return true;
    switch (unicode::generalCategory(c)) {
        case GeneralCategory::spaceSeparator:
        case GeneralCategory::lineSeparator:
        case GeneralCategory::paragraphSeparator:
        case GeneralCategory::control:
        case GeneralCategory::format:
        case GeneralCategory::surrogate:
        case GeneralCategory::privateUse:
        case GeneralCategory::unassigned:
            return true;
        default:
            return false;
    }
}

std::string formatOne(const KeySignature& signature) {
    const KeySignature steps[] = {signature};
    return KeySpec::format(steps);
}

}  // namespace

std::optional<std::string> canonical(std::string_view written) {
    std::string text(written);
    if (unicode::graphemeCount(text) >= 2 && text.find('%') != std::string::npos) {
        if (auto decoded = LinkText::percentDecoded(text))
            text = std::move(*decoded);
    }
    const std::u32string scalars = unicode::decodeUTF8(text);
    if (scalars.empty() || scalars.size() > maxScalars)
        return std::nullopt;
    text = unicode::lowercased(text);
    if (text == "esc")
        text = "escape";
    else if (text == "backspace")
        text = "delete";

    std::string written_form;
    if (unicode::graphemeCount(text) == 1) {
        for (char32_t c : unicode::decodeUTF8(text))
            if (namesNoKey(c))
                return std::nullopt;
        written_form = formatOne(KeySignature(KeyModifiers{}, std::nullopt, std::string_view(text)));
    } else {
        auto steps = KeySpec::parse(text);
        if (!steps || steps->size() != 1 || !steps->front().modifiers.isEmpty())
            return std::nullopt;
        const KeySignature& step = steps->front();
        written_form = formatOne(
            KeySignature(KeyModifiers{}, step.keyCode,
                         step.character ? std::optional<std::string_view>(*step.character) : std::nullopt));
    }
    if (written_form.empty() || written_form == "?")
        return std::nullopt;
    if (KeySpec::parse(written_form) || unicode::graphemeCount(written_form) == 1)
        return written_form;
    return std::nullopt;
}

namespace {

// The Linux words whose meaning differs from the stored form's, and the name links write for each; the
// rest of what a person types reads as the stored form does.
struct Word {
    std::string_view typed;
    std::string_view linked;
};
constexpr Word linuxWords[] = {
    {"delete", "forwarddelete"},  {"del", "forwarddelete"}, {"enter", "return"},
    {"kpenter", "[NumpadEnter]"}, {"insert", "[Help]"},     {"ins", "[Help]"},
};

// Canonical names and what a person calls them.
struct Spoken {
    std::string_view canonicalName;
    std::string_view word;
};
constexpr Spoken spokenWords[] = {
    {"delete", "backspace"}, {"forwarddelete", "delete"}, {"return", "enter"},
    {"enter", "kpenter"},    {"[Help]", "insert"},
};

}  // namespace

std::optional<std::string> typed(std::string_view text) {
    if (unicode::decodeUTF8(text).size() > maxScalars)
        return std::nullopt;
    const std::string lowered = unicode::lowercased(text);
    for (const Word& word : linuxWords)
        if (lowered == word.typed)
            return std::string(word.linked);
    if (!canonical(text))
        return std::nullopt;
    // "backspace" reads as Backspace in every version's links; any other word as it is typed.
    return std::string(text);
}

std::string written(std::string_view canonicalName) {
    if (canonicalName == "delete")
        return "backspace";
    if (canonicalName == "enter")
        return "[NumpadEnter]";
    return std::string(canonicalName);
}

std::string spoken(std::string_view canonicalName) {
    for (const Spoken& each : spokenWords)
        if (canonicalName == each.canonicalName)
            return std::string(each.word);
    return std::string(canonicalName);
}

std::optional<KeyID> key(std::string_view text, const CommandKeyMap& keyMap) {
    const auto name = canonical(text);
    if (!name)
        return std::nullopt;
    // A lone character that key specs do not spell is looked up by the character itself.
    const auto steps = KeySpec::parse(*name);
    if (steps && steps->size() != 1)
        return std::nullopt;
    const KeySignature step =
        steps ? steps->front() : KeySignature(KeyModifiers{}, std::nullopt, std::string_view(*name));
    const auto combo = keyMap.combo(step);
    if (!combo || !Layer::canTake(combo->key))
        return std::nullopt;
    return combo->key;
}

}  // namespace orvanta::KeyName
