#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/clicktyping/text_posting.h"
#include "input/posting/xtest_connection.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {

// Where the current keymap types one keysym: the X keycode and the X modifier mask of its level.
struct KeymapSpot {
    uint8_t xKeycode = 0;
    uint32_t xModifiers = 0;  // ShiftMask and/or the mask of the level-three key
    bool operator==(const KeymapSpot&) const = default;
};

// Types a text through the keyboard layout in use, the way a person would: each character as its key
// with the modifiers of its level, line breaks as Return. A character the layout lacks is lent a
// spare keycode (one that types nothing; where the keymap has none, one of the rarely pressed keys:
// F13 to F35, the launcher keys, Tools), with both cases of a letter on it. Control characters other
// than the tab and line breaks are typed by no key.
//
// A receiving client looks the keysym of a key event up only when it gets to the event, from the
// keymap of that moment. So a lent keycode keeps its character for a while: it takes another one only
// after `reuseAfter`, the lent keycodes are used round-robin, and each is given back `restoreAfter`
// after its last use, by a thread of the poster's own (or when the poster goes, waiting that long).
class XTestTextPoster final : public TextPosting {
public:
    struct Timing {
        // A client busy or slowed down (it reads the whole keymap again after each change) can take
        // its time; these err on the side of the character arriving.
        std::chrono::milliseconds reuseAfter{2000};
        std::chrono::milliseconds restoreAfter{5000};
    };

    explicit XTestTextPoster(std::shared_ptr<XTestConnection> connection);
    XTestTextPoster(std::shared_ptr<XTestConnection> connection, Timing timing);
    ~XTestTextPoster() override;
    XTestTextPoster(const XTestTextPoster&) = delete;
    XTestTextPoster& operator=(const XTestTextPoster&) = delete;

    // Nothing is typed when a character has no key and none can be lent, or the keymap cannot be read.
    std::expected<void, TextPostingError> post(std::string_view text) override;

    // The key and level that type the scalar now, caps lock and group considered; nothing when the
    // layout lacks it.
    std::optional<KeymapSpot> spotFor(char32_t scalar);

    // Keycodes lent and not yet given back.
    std::size_t lentKeycodes();

private:
    struct Keymap;
    struct Loan {
        uint8_t xKeycode = 0;
        std::vector<unsigned long> original;  // what the keycode typed before, given back at the end
        std::vector<unsigned long> lent;
        uint64_t lastUseNs = 0;
    };

    // The loans and the thread that gives them back, which a server that does not answer may keep past
    // the poster's end: what it touches is its own.
    struct Lending;
    void dropLoansTheServerForgot();
    void scheduleRestore();

    std::shared_ptr<XTestConnection> connection_;
    Timing timing_;
    std::shared_ptr<Lending> lending_;
    std::vector<Loan>& loans_;  // the lending's, guarded by the connection's lock
    uint64_t lastRemapNs_ = 0;
    std::optional<WorkerThread> restorer_;
};

}  // namespace orvanta
