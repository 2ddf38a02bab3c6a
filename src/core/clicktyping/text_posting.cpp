#include "core/clicktyping/text_posting.h"

namespace orvanta {

std::string describe(const TextPostingError& error) {
    switch (error.reason) {
        case TextPostingError::Reason::noKeyboard:
            return "The keyboard could not be read, so nothing was typed.";
        case TextPostingError::Reason::untypableCharacters: {
            std::string text = "Nothing was typed: no key can type ";
            for (std::size_t i = 0; i < error.characters.size(); ++i) {
                if (i > 0)
                    text += ", ";
                text += "\u201C" + error.characters[i] + "\u201D";
            }
            return text + ".";
        }
        case TextPostingError::Reason::keymapRefused:
            return "Typing stopped: the keyboard mapping could not be changed to type \u201C" +
                   (error.characters.empty() ? std::string() : error.characters.front()) + "\u201D.";
    }
    return "Nothing was typed.";
}

}  // namespace orvanta
