#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/combos/key_cap_text.h"

namespace orvanta {

// One input the pill may show. The classifier makes typed text, spaces, shortcuts, special keys and
// chords from key events; layer keys, notices and pointer clicks come from the rest of the program.
struct PillInput {
    struct Typed {
        std::string text;
        bool operator==(const Typed&) const = default;
    };
    struct Space {
        bool isRepeat = false;
        bool inTextField = false;
        bool operator==(const Space&) const = default;
    };
    struct Shortcut {
        std::vector<KeyCapText> keycaps;
        std::optional<std::string> name;
        bool isRepeat = false;
        bool operator==(const Shortcut&) const = default;
    };
    struct Special {
        std::vector<KeyCapText> keycaps;
        std::optional<std::string> name;
        bool isRepeat = false;
        bool operator==(const Special&) const = default;
    };
    struct Layer {
        std::vector<KeyCapText> keycaps;
        std::string caption;
        bool operator==(const Layer&) const = default;
    };
    struct Notice {
        std::string text;
        bool operator==(const Notice&) const = default;
    };
    // The second step of a two-step shortcut.
    struct Chord {
        std::vector<KeyCapText> first;
        std::vector<KeyCapText> then;
        std::string name;
        bool operator==(const Chord&) const = default;
    };
    struct Click {
        std::vector<KeyCapText> keycaps;
        std::string name;
        bool operator==(const Click&) const = default;
    };

    std::variant<Typed, Space, Shortcut, Special, Layer, Notice, Chord, Click> value;

    static PillInput typed(std::string text) { return {Typed{std::move(text)}}; }
    static PillInput space(bool isRepeat, bool inTextField) { return {Space{isRepeat, inTextField}}; }
    static PillInput shortcut(std::vector<KeyCapText> keycaps, std::optional<std::string> name,
                              bool isRepeat) {
        return {Shortcut{std::move(keycaps), std::move(name), isRepeat}};
    }
    static PillInput special(std::vector<KeyCapText> keycaps, std::optional<std::string> name,
                             bool isRepeat) {
        return {Special{std::move(keycaps), std::move(name), isRepeat}};
    }
    static PillInput layer(std::vector<KeyCapText> keycaps, std::string caption) {
        return {Layer{std::move(keycaps), std::move(caption)}};
    }
    static PillInput notice(std::string text) { return {Notice{std::move(text)}}; }
    static PillInput chord(std::vector<KeyCapText> first, std::vector<KeyCapText> then, std::string name) {
        return {Chord{std::move(first), std::move(then), std::move(name)}};
    }
    static PillInput click(std::vector<KeyCapText> keycaps, std::string name) {
        return {Click{std::move(keycaps), std::move(name)}};
    }

    bool operator==(const PillInput&) const = default;
};

}  // namespace orvanta
