#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "input/x11/x11_connection.h"
#include "input/x11/x11_handles.h"

namespace orvanta {

// The auto-repeat the X server makes of a held key. The server repeats a key after the raw events
// are made, so XInput2 raw events never carry a repeat; the RECORD extension hands over the server's
// own core key events, repeats included, on a connection of their own. Their presses and releases
// keep a key state of their own, in their own order: a press of a key that stream holds down is a
// repeat. So the repeats are the server's in number and kind: keys it does not repeat (its per-key
// mask, auto-repeat turned off) give none, a second key's press takes the repeat over as the server
// has it, and a changed rate shows at once.
//
// Which key the server repeats, and when, is foreseen from the raw presses and releases and the
// keyboard's controls (delay, interval, the keys that repeat): the server records only from halfway
// to a repeating key's first repeat until its release, so that typing, whose keys are let go sooner,
// costs nothing more. And the server sends what it records only when it writes to some client anyway:
// a repeat that the focused window takes goes out at once with it, but one that nobody takes (the
// focus in a window that reads no keys, as a window manager's own while nothing has the focus) would
// wait for the next key. So a question to the server goes out a little after each repeat is due,
// unless the repeat came first. While no key is held nothing runs: no timer, no wake-up.
class X11ServerRepeats final {
public:
    // Called on the loop's thread for each repeat, with the key's X keycode. It may destroy this object.
    using OnRepeat = std::function<void(uint8_t xKeycode)>;

    // Null when the connection has no loop to read on or the server offers no RECORD. `held` are the
    // keys the raw stream holds down, read when recording starts; it must outlive this object.
    static std::unique_ptr<X11ServerRepeats> open(X11Connection& connection, const std::bitset<256>& held,
                                                  OnRepeat onRepeat);
    ~X11ServerRepeats();
    X11ServerRepeats(const X11ServerRepeats&) = delete;
    X11ServerRepeats& operator=(const X11ServerRepeats&) = delete;

    // The raw key stream's presses and releases, with the server's time of each: which key the server
    // repeats now, and when its first repeat is due.
    void pressed(uint8_t xKeycode, uint32_t serverTime);
    void released(uint8_t xKeycode);
    // Reads the keyboard's repeat controls again, after the server said they changed.
    void readControls();

private:
    X11ServerRepeats(X11Connection& connection, const std::bitset<256>& held, DisplayHandle data,
                     unsigned long context, OnRepeat onRepeat);
    friend struct RecordIntercept;
    void readReplies();
    void recorded(bool press, uint8_t xKeycode, uint32_t serverTime);
    void noteServerTime(uint32_t serverTime);
    void armAt(uint64_t localNs);
    // A little after that moment of the server's clock.
    void armAtServerTime(uint32_t serverTime);
    void disarm();
    void expectRepeatAt(uint32_t serverTime);
    void timerFired();
    void startRecording();
    void stopRecording();

    X11Connection& connection_;
    const std::bitset<256>& held_;
    DisplayHandle data_;  // the recorded events' connection: it may send no request while recording
    unsigned long context_ = 0;
    OnRepeat onRepeat_;
    bool recording_ = false;
    std::bitset<256> down_;      // the recorded stream's keys down
    std::vector<uint8_t> read_;  // the repeats of one read, told once Xlib is done with the connection
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // The keyboard's controls: whether and which keys repeat, after what delay and how often (ms).
    bool repeatsOn_ = false;
    std::bitset<256> repeating_;
    uint32_t delayMs_ = 660;
    uint32_t intervalMs_ = 40;
    // The key the server repeats now (0 none), and the server time its next repeat is due.
    uint8_t repeatKey_ = 0;
    uint32_t dueAt_ = 0;
    bool startDue_ = false;  // the timer starts recording rather than asks
    int asked_ = 0;          // questions sent for the repeat due
    // The server's clock against ours: the least (ours − its) seen in milliseconds, wrapped as its is.
    bool clockKnown_ = false;
    int32_t clockOffsetMs_ = 0;
    int timer_ = -1;  // a timerfd, armed only while a repeat is due
    bool armed_ = false;
};

}  // namespace orvanta
