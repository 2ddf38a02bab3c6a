#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/clicktyping/text_posting.h"
#include "input/posting/xtest_connection.h"

namespace orvanta {

// Where the current keymap types one keysym: the X keycode and the X modifier mask of its level.
struct KeymapSpot {
    uint8_t xKeycode = 0;
    uint32_t xModifiers = 0;  // ShiftMask and/or the mask of the level-three key
    bool operator==(const KeymapSpot&) const = default;
};

// Types a text through the keyboard layout in use, the way a person would: each character as its key
// with the modifiers of its level, line breaks as Return. A character the layout lacks is lent a
// spare keycode for the moment it is typed, and the keymap is put back when the text is done.
class XTestTextPoster final : public TextPosting {
public:
    explicit XTestTextPoster(std::shared_ptr<XTestConnection> connection);
    ~XTestTextPoster() override;

    void post(std::string_view text) override;

    // The key and level that type the scalar now, caps lock and group considered; nothing when the
    // layout lacks it.
    std::optional<KeymapSpot> spotFor(char32_t scalar);

private:
    struct Keymap;

    std::shared_ptr<XTestConnection> connection_;
};

}  // namespace orvanta
