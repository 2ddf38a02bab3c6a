#pragma once
#include <cstdint>

namespace orvanta {

// Where a key press is on its way to the screen: in the order it passes them up to `uploaded`, and
// after it the stages only some of its ways pass (they came later, and a line keeps its older order).
enum class KeyStage : std::uint8_t {
    // The listener has the event from the X connection.
    read,
    // The coordinator takes it.
    coordinator,
    // The pill's model has applied it.
    model,
    // The pill's chips are laid out, their texts shaped.
    layout,
    // A window's layer tree has been walked for what the key changed.
    tree,
    // That window's picture is painted.
    painted,
    // The frame's pixels have gone to the X server.
    uploaded,
    // The board's caps have taken it (after the coordinator, before the pill's model).
    board,
    // A window's frame begins (before its layer tree is walked).
    frame,
};

// The moments of each key press's stages, for the live benchmark (bench/live/run), which times from
// outside when the key went in and when its pixels came out: with ORVANTA_KEY_STAGES naming a file at
// the start, each press writes one line there once its frame has gone to the server, the monotonic
// clock's nanoseconds at each stage it reached ("-" for those it did not), in the order of KeyStage.
// A stage keeps the first moment it was reached after the press was read. Without the variable every
// mark is one test of a flag. Main thread only.
class KeyStages final {
public:
    static bool on() { return fileNumber_ != 0; }
    // A press was read at `nowNs` (the monotonic clock): a new line begins.
    static void pressRead(std::uint64_t nowNs) {
        if (on())
            begin(nowNs);
    }
    static void mark(KeyStage stage) {
        if (on())
            reach(stage);
    }

private:
    static void begin(std::uint64_t nowNs);
    static void reach(KeyStage stage);
    // The file's descriptor plus one: 0 (off) too before the program's statics are made.
    static const int fileNumber_;
};

}  // namespace orvanta
