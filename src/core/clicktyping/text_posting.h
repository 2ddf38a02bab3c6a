#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Why a text was not typed. Nothing of it was typed: a text that would arrive with holes or changed
// characters is worse than none.
struct TextPostingError {
    enum class Reason : uint8_t {
        // The keyboard mapping could not be read, or the display is gone.
        noKeyboard,
        // Some characters have no key and none could be lent to them.
        untypableCharacters,
        // The server did not take the keymap change that lends a key to the character named; what
        // came before it in the text was typed.
        keymapRefused,
    };
    Reason reason = Reason::noKeyboard;
    // The characters (grapheme clusters) that could not be typed, in order of first appearance.
    std::vector<std::string> characters;
    bool operator==(const TextPostingError&) const = default;
};

// One sentence for a log or a command line.
std::string describe(const TextPostingError& error);

// Types a text (UTF-8) into the front application, as the events of SyntheticText::events.
class TextPosting {
public:
    virtual ~TextPosting() = default;
    virtual std::expected<void, TextPostingError> post(std::string_view text) = 0;
};

}  // namespace orvanta
