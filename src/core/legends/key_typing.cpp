#include "core/legends/key_typing.h"

#include <fmt/format.h>

#include <utility>

namespace orvanta {

namespace {

uint64_t fnv1a(std::span<const uint8_t> bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

std::string layoutIdentity(const KeyLayoutData& layout) {
    return fmt::format("{} {} {:x}", layout.name(), layout.keyboardType(), fnv1a(layout.data()));
}

LayoutTyping::LayoutTyping(std::string identity, std::shared_ptr<const KeyLayoutData> layout)
    : identity_(std::move(identity)), layout_(std::move(layout)) {}

std::shared_ptr<const LayoutTyping> LayoutTyping::make(std::shared_ptr<const KeyLayoutData> layout) {
    if (!layout || layout->data().size() < minimumLayoutDataSize) {
        return nullptr;
    }
    std::string identity = layoutIdentity(*layout);
    return std::shared_ptr<const LayoutTyping>(new LayoutTyping(std::move(identity), std::move(layout)));
}

std::optional<ComposedText> LayoutTyping::type(KeyID key, bool shift, bool option, bool capsLock,
                                               bool isRepeat, uint32_t& state) const {
    const auto keyCode = macKeyCode(key);
    if (!keyCode) {
        return std::nullopt;
    }
    uint32_t modifierState = 0;
    if (shift) {
        modifierState |= TranslationModifiers::shift;
    }
    if (capsLock) {
        modifierState |= TranslationModifiers::capsLock;
    }
    if (option) {
        modifierState |= TranslationModifiers::option;
    }
    const KeyTranslationRequest request{
        .keyCode = *keyCode,
        .action = isRepeat ? KeyAction::autoKey : KeyAction::down,
        .modifierState = modifierState,
        .options = KeyTranslationOptions::none,
    };
    if (layout_->data().empty()) {
        state = 0;
        return std::nullopt;
    }
    auto produced = translateKey(*layout_, request, state);
    if (!produced) {
        state = 0;
        return std::nullopt;
    }
    if (produced->empty() && state != 0) {
        return PendingDeadKey{};
    }
    return TypedText{std::move(*produced)};
}

std::optional<KeypadLevel> LayoutTyping::keypad(KeyID key, bool shift, bool numLock) const {
    const auto keyCode = macKeyCode(key);
    if (!keyCode)
        return std::nullopt;
    return layout_->keypadLevel(*keyCode, shift, numLock);
}

}  // namespace orvanta
