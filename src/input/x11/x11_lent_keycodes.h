#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace orvanta {

// The keysyms of the keycodes that no key of the board sends, as the server had them when each key
// came. Tools that type a character the layout lacks lend such a keycode that character for one press
// and take it back a moment later (xdotool type, on-screen keyboards, text expanders, remote desktops),
// at the pace of the typing: 5 ms a character and less. X11 tells that a keycode changed, not what it
// became, so each change is asked after as it is read, with a question of its own; the serials of the
// events and of the answer place them in the server's one ordered stream, and an answer stands for a
// key only where no other change of that keycode came between the two. Main thread only.
class X11LentKeycodes final {
public:
    // Asks after every keycode at once, as the server has them now.
    explicit X11LentKeycodes(Display* display);
    ~X11LentKeycodes();
    X11LentKeycodes(const X11LentKeycodes&) = delete;
    X11LentKeycodes& operator=(const X11LentKeycodes&) = delete;

    // The server changed the keycodes `first` to `first + count - 1`, in an event of `serial`.
    void changed(unsigned first, unsigned count, unsigned long serial);

    // The keysyms of `xKeycode` in the core protocol's order (the first group's two levels, then the
    // second's) for the key whose event has `serial`; none where the keymap that key came in cannot
    // be known any more: the keycode changed again before the question reached the server. Waits for
    // the answer where it has not come yet.
    std::optional<std::vector<uint32_t>> at(uint8_t xKeycode, unsigned long serial);

    // Takes in the answers that came, without waiting: those no key asked for keep no memory.
    void collect();

    // The keysym that a key with these keysyms types with Shift and Caps Lock as given, by the core
    // protocol's rule: a second level that is empty stands in for the first's capital, Caps Lock makes
    // a lowercase letter capital. `group` 1 and later take the second group where the key has one.
    static uint32_t keysym(const std::vector<uint32_t>& syms, uint32_t group, bool shift, bool capsLock);

private:
    struct Question {
        uint32_t sequence;
        unsigned first;
        unsigned count;
    };
    void ask(unsigned first, unsigned count);
    // False where the answer has not come and `wait` is false.
    bool answer(const Question& question, bool wait);
    // Whether an event still queued, and so after the key being told, changed `xKeycode` before the
    // question of `before` reached the server.
    bool changedAfter(uint8_t xKeycode, uint32_t before);

    Display* display_;
    int xkbEventBase_ = 0;
    int minKeycode_ = 8;
    int maxKeycode_ = 255;
    std::deque<Question> questions_;          // in the order asked, so answered in that order
    std::array<uint32_t, 256> askedAt_{};     // per keycode, the latest question about it
    std::array<uint32_t, 256> answeredAt_{};  // and the question its keysyms answer
    std::array<std::vector<uint32_t>, 256> syms_;
};

}  // namespace orvanta
