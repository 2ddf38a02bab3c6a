#include "core/geometry/keyboard_model.h"

namespace orvanta {
namespace {

constexpr std::array<KeyboardModel, 4> models{KeyboardModel::macBook, KeyboardModel::magicKeyboard,
                                              KeyboardModel::magicKeyboardNumeric, KeyboardModel::tenkeyless};
constexpr std::array<std::string_view, 4> modelNames{"macBook", "magicKeyboard", "magicKeyboardNumeric",
                                                     "tenkeyless"};

}  // namespace

std::span<const KeyboardModel, 4> allKeyboardModels() {
    return models;
}

std::string_view rawValue(KeyboardModel model) {
    return modelNames[static_cast<std::size_t>(model)];
}

std::optional<KeyboardModel> keyboardModelFromRawValue(std::string_view text) {
    for (KeyboardModel model : models) {
        if (rawValue(model) == text)
            return model;
    }
    return std::nullopt;
}

JSONValue toJSON(KeyboardModel value) {
    return JSONValue(rawValue(value));
}

std::expected<KeyboardModel, DecodeError> keyboardModelFromJSON(const JSONValue& json) {
    const std::string* text = json.asString();
    if (text == nullptr) {
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected the text of a keyboard model"});
    }
    if (auto value = keyboardModelFromRawValue(*text))
        return *value;
    return std::unexpected(
        DecodeError{DecodeError::Kind::dataCorrupted, {}, "Unknown keyboard model \"" + *text + "\""});
}

}  // namespace orvanta
