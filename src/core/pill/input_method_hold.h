#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/keys/key_id.h"
#include "core/pill/pill_input.h"

namespace orvanta {

// Whether an input context of the input method has the keyboard's focus, as far as it is known.
enum class InputMethodFocus : uint8_t { unknown, context, none };

// What an input method tells of the keys it is given.
struct InputMethodNews {
    // The engine in force composes text of its own (Greek, Devanagari, Chinese), unlike a keyboard
    // layout's, whose text is the keys' own. Another input method standing in for ibus cannot name its
    // engine, and may compose keys on roads of its own (its XIM server, its toolkit modules) that no
    // client on ibus's bus asks about.
    struct Engine {
        bool composes = false;
        bool named = true;
        bool operator==(const Engine&) const = default;
    };
    struct Focus {
        InputMethodFocus focus = InputMethodFocus::unknown;
        bool operator==(const Focus&) const = default;
    };
    // Text stands composed but not yet given to the application (a dead key's accent, a syllable).
    struct Preedit {
        bool open = false;
        bool operator==(const Preedit&) const = default;
    };
    // The input method's answer for one key press: whether it kept the key from the application, and the
    // text it committed while it decided. A client that waits for each answer (the XIM server) hands the
    // application a key let pass before that text; the others hand it the text first.
    struct Answer {
        KeyID key = KeyID::keyA;
        bool taken = false;
        std::vector<std::string> commits;
        bool keyFirst = false;
        bool operator==(const Answer&) const = default;
    };
    // Text committed with no key being decided (a candidate picked with the pointer, the focus leaving).
    struct Commit {
        std::string text;
        bool operator==(const Commit&) const = default;
    };
    // The input method went away or cannot be reached: nothing of it is known.
    struct Gone {
        bool operator==(const Gone&) const = default;
    };

    std::variant<Engine, Focus, Preedit, Answer, Commit, Gone> value;
    bool operator==(const InputMethodNews&) const = default;
};

// The pill's inputs for the keys an input method may compose into text of its own. While it may (its
// engine composes, or a composition stands open, and the focus is not known to be elsewhere, which for
// an engine that cannot be named says nothing), each such
// key is held until the input method says whether the application got it: a key it kept is never shown as
// typed, the text it commits is, in the order the application got both. A key it never answers for in
// `answerWait` seconds shows as the key itself (its cap), not as text: what it typed cannot be known; where
// the focus was not known then, it is taken to be on a window that is no client of the input method.
// Answers may come before the key they are for, which they then wait for a while. Times in seconds.
class InputMethodHold {
public:
    static constexpr double answerWait = 1.0;
    // Held keys and early answers each; a flood beyond it shows the oldest keys as keys.
    static constexpr std::size_t limit = 64;

    // Whether a key press the pill would show is to be held now.
    bool holds() const;
    // A key press the pill would show as `shown`, or as `asKeys` where no answer comes.
    void hold(KeyID key, PillInput shown, PillInput asKeys, double now);
    void hear(const InputMethodNews& news, double now);
    void tick(double now);
    // When `tick` has something to do: the first held key's wait running out, or that of text waiting
    // for a key that a client hands over first.
    std::optional<double> nextDeadline() const;
    // What the pill is to show now, oldest first; the call empties it.
    std::vector<PillInput> take();
    // The held keys go unshown (the pill was switched off or emptied).
    void clear();

private:
    struct Held {
        std::optional<KeyID> key;  // none for committed text queued behind held keys
        PillInput shown;
        PillInput asKeys;
        double since = 0;
        bool resolved = false;
        std::vector<PillInput> shows;  // once resolved
    };
    struct Early {
        KeyID key;
        bool taken;
        double at;
        // The text of a client that hands the application the key first, which waits for the key.
        std::vector<std::string> commits;
    };
    static void resolve(Held& held, const InputMethodNews::Answer& answer);
    void commit(std::vector<std::string> texts, double now);
    void flush();
    void expireEarly(double now);

    std::deque<Held> held_;
    std::deque<Early> early_;
    std::vector<PillInput> ready_;
    bool engineComposes_ = false;
    bool engineNamed_ = true;
    bool preeditOpen_ = false;
    InputMethodFocus focus_ = InputMethodFocus::unknown;
};

}  // namespace orvanta
