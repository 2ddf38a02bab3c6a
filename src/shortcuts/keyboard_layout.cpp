#include "shortcuts/keyboard_layout.h"

#include "core/combos/key_glyph.h"
#include "core/text/unicode.h"

namespace orvanta {

KeyboardLayout::KeyboardLayout(Translate translate, OnMain onMain)
    : translate_(std::move(translate)), onMain_(std::move(onMain)) {}

KeyboardLayout::Translate KeyboardLayout::translating(
    std::function<std::shared_ptr<const KeyLayoutData>()> layout) {
    return [layout = std::move(layout)](uint16_t keyCode) -> std::optional<std::string> {
        if (auto data = layout ? layout() : nullptr) {
            KeyTranslationRequest request;
            request.keyCode = keyCode;
            request.action = KeyAction::display;
            request.options = KeyTranslationOptions::noDeadKeys;
            uint32_t deadKeys = 0;
            if (auto typed = data->translate(request, deadKeys); typed && !typed->empty())
                return unicode::lowercased(*typed);
        }
        return KeyGlyph::typedCharacter(keyCode);
    };
}

std::optional<std::string> KeyboardLayout::character(uint16_t keyCode) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(keyCode); it != cache_.end())
            return it->second;
    }
    // The lock is not held while translating: two threads missing the same key both translate it, to the
    // same text.
    std::optional<std::string> answer;
    onMain_([&] { answer = translate_(keyCode); });
    if (answer) {
        std::lock_guard lock(mutex_);
        cache_[keyCode] = *answer;
    }
    return answer;
}

void KeyboardLayout::invalidate() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace orvanta
