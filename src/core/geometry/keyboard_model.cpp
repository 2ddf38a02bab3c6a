#include "core/geometry/keyboard_model.h"

namespace orvanta {
namespace {

constexpr std::array<KeyboardModel, 7> models{
    KeyboardModel::macBook,    KeyboardModel::magicKeyboard, KeyboardModel::magicKeyboardNumeric,
    KeyboardModel::tenkeyless, KeyboardModel::pcLaptop,      KeyboardModel::pcTenkeyless,
    KeyboardModel::pcFullSize};
constexpr std::array<std::string_view, 7> modelNames{"macBook",    "magicKeyboard", "magicKeyboardNumeric",
                                                     "tenkeyless", "pcLaptop",      "pcTenkeyless",
                                                     "pcFullSize"};

}  // namespace

std::span<const KeyboardModel, 7> allKeyboardModels() {
    return models;
}

KeyboardModel automaticKeyboardModel(bool isLaptop) {
    return isLaptop ? KeyboardModel::pcLaptop : KeyboardModel::pcTenkeyless;
}

bool isPC(KeyboardModel model) {
    return model == KeyboardModel::pcLaptop || model == KeyboardModel::pcTenkeyless ||
           model == KeyboardModel::pcFullSize;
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
