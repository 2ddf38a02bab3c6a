#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/key_signature.h"

namespace orvanta {

// The key texts of the JSON keybinding files: one or two steps, or nothing.
namespace KeyGrammars {
// "ctrl+k ctrl+s", "cmd+[KeyA]": steps joined by "+" and separated by white space, case ignored.
std::optional<std::vector<KeySignature>> vsCode(std::string_view key);
// "cmd-shift-p", "ctrl--": modifiers joined by "-"; a capital letter adds shift.
std::optional<std::vector<KeySignature>> zed(std::string_view key);
std::optional<KeySignature> zedStep(std::string_view step);
// One "+"-joined step per element; a capital letter adds shift.
std::optional<std::vector<KeySignature>> sublime(const std::vector<std::string>& keys);
}  // namespace KeyGrammars

// Readable names for command identifiers: workbench.action.files.save reads Save.
namespace CommandName {
inline constexpr std::size_t maxLength = 40;
std::string humanize(std::string_view identifier);
// With up to two plain arguments appended: goto_tab and 3 read Goto Tab 3.
std::string humanize(std::string_view identifier, const std::vector<std::string>& arguments);
}  // namespace CommandName

// Which of an action's arguments a reader keeps in the readable name.
struct ArgumentNames {
    bool numbers = false;
    std::vector<std::string> words;  // lower case

    static ArgumentNames numbersOnly() { return {true, {}}; }
    static ArgumentNames none() { return {false, {}}; }
    // The leading run of arguments that are allowed numbers or words.
    std::vector<std::string> allowed(const std::vector<std::string>& arguments) const;
    static bool isNumber(std::string_view text);
};

}  // namespace orvanta
