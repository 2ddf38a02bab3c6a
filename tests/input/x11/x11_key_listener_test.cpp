#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "core/keys/event_tap.h"
#include "core/keys/key_event.h"
#include "core/text/unicode.h"
#include "input/posting/synthetic_ledger.h"
#include "input/posting/xtest_key_poster.h"
#include "input/x11/x11_tap_system.h"
#include "support/cannot_run.h"
#include "support/x11_key_test.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

using testing::PollLoop;

constexpr uint64_t base = 0x100;  // every real key event carries it
constexpr uint64_t fnPad = 0x800000 | 0x200000;

// What a test checks of one event: its kind, key (or media key name) and flags.
struct Seen {
    std::string kind;
    std::string key;
    uint64_t flags = 0;
    bool repeat = false;
    bool operator==(const Seen&) const = default;
};

// An X client as any application is: a window with the keyboard's focus that counts the key presses
// the server sends it, and the times it read them; or, not `takingKeys`, a window with the focus that
// no client reads keys from. It holds keys through XTest, as a keyboard would.
class FocusedClient {
public:
    explicit FocusedClient(PollLoop& loop, bool takingKeys = true)
        : loop_(loop), display_(testing::openDisplay()) {
        Display* d = display_.get();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(d, window_, (takingKeys ? KeyPressMask : 0) | StructureNotifyMask);
        XMapWindow(d, window_);
        XEvent event;
        do
            XNextEvent(d, &event);
        while (event.type != MapNotify);
        XSetInputFocus(d, window_, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        loop_.watch(ConnectionNumber(d), [this] { read(); });
        // A round trip (XTest's first use is one) may read events ahead of their socket's readiness.
        loop_.watchPending(ConnectionNumber(d), [d] { return XEventsQueued(d, QueuedAlready) > 0; });
        read();
    }
    ~FocusedClient() {
        loop_.unwatch(ConnectionNumber(display_.get()));
        XDestroyWindow(display_.get(), window_);
        XSync(display_.get(), False);
    }

    Display* display() const { return display_.get(); }
    void key(uint8_t xKeycode, bool down) {
        XTestFakeKeyEvent(display_.get(), xKeycode, down ? True : False, CurrentTime);
        XFlush(display_.get());
    }
    // The times of the presses of a key, in CLOCK_MONOTONIC nanoseconds.
    const std::vector<uint64_t>& presses(uint8_t xKeycode) { return presses_[xKeycode]; }

private:
    void read() {
        while (XPending(display_.get()) > 0) {
            XEvent event;
            XNextEvent(display_.get(), &event);
            if (event.type == KeyPress)
                presses_[event.xkey.keycode].push_back(monotonicNowNs());
        }
    }

    PollLoop& loop_;
    DisplayHandle display_;
    Window window_ = 0;
    std::map<unsigned, std::vector<uint64_t>> presses_;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.kind << ' ' << s.key << ' ' << std::hex << s.flags << (s.repeat ? " repeat" : "");
}

Seen seen(const KeyEvent& event) {
    struct Visitor {
        Seen operator()(const KeyDown& e) const {
            return {"down", std::string(rawValue(e.key)), e.flags, e.isRepeat};
        }
        Seen operator()(const KeyUp& e) const { return {"up", std::string(rawValue(e.key)), e.flags}; }
        Seen operator()(const FlagsChanged& e) const {
            return {"flags", e.key ? std::string(rawValue(*e.key)) : "", e.flags};
        }
        Seen operator()(const MediaKeyEvent& e) const {
            return {e.isDown ? "mediaDown" : "mediaUp", std::string(caseName(e.key)), 0, e.isRepeat};
        }
        Seen operator()(const UnplacedKeyDown& e) const {
            return {"unplaced", unicode::encodeUTF8(e.character), e.flags, e.isRepeat};
        }
    };
    return std::visit(Visitor{}, event);
}

class X11KeyListenerTest : public testing::X11KeyTest<> {
protected:
    void SetUp() override {
        X11KeyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tap_ = std::make_unique<EventTap>(
            x11TapSystem(x11_, ledger_.get()),
            [this](const KeyEvent& e) {
                events_.push_back(seen(e));
                if (const auto* down = std::get_if<KeyDown>(&e); down && down->isRepeat)
                    repeatTimes_[std::string(rawValue(down->key))].push_back(down->timestamp);
            },
            [] {});
        ASSERT_EQ(tap_->start(), TapStatus::running);
    }
    void TearDown() override {
        if (tap_)
            tap_->stop();
        X11KeyTest::TearDown();
    }

    // Sends keys with xdotool and waits for `count` events.
    std::vector<Seen> send(const std::string& xdotoolArgs, std::size_t count) {
        events_.clear();
        EXPECT_TRUE(testing::run("xdotool " + xdotoolArgs)) << xdotoolArgs;
        loop_.runUntil([&] { return events_.size() >= count; });
        return events_;
    }

    // Posts a press and release of the key and waits until the server has them, so that keys sent by
    // anyone afterwards come after them.
    static void post(XTestConnection& connection, KeyID key, uint64_t flags = 0) {
        XTestKeyPoster poster(std::shared_ptr<XTestConnection>(&connection, [](XTestConnection*) {}));
        const KeyPost requests[] = {KeyCodePost{.code = *macKeyCode(key), .isDown = true, .flags = flags},
                                    KeyCodePost{.code = *macKeyCode(key), .isDown = false, .flags = flags}};
        EXPECT_TRUE(poster.post(requests).empty()) << rawValue(key);
        auto guard = connection.lock();
        connection.sync();
    }

    std::shared_ptr<SyntheticLedger> ledger_ = std::make_shared<SyntheticLedger>();
    std::unique_ptr<EventTap> tap_;
    std::vector<Seen> events_;
    std::map<std::string, std::vector<uint64_t>> repeatTimes_;  // by key, the times of its repeats
};

TEST_F(X11KeyListenerTest, KeysDecodeWithTheirFlags) {
    struct Case {
        std::string keys;
        std::vector<Seen> want;
    };
    const Case cases[] = {
        {"key a", {{"down", "KeyA", base}, {"up", "KeyA", base}}},
        {"key shift+a",
         {{"flags", "ShiftLeft", base | 0x20002},
          {"down", "KeyA", base | 0x20002},
          {"flags", "ShiftLeft", base},
          {"up", "KeyA", base}}},
        {"key Left", {{"down", "ArrowLeft", base | fnPad}, {"up", "ArrowLeft", base | fnPad}}},
        {"key Down", {{"down", "ArrowDown", base | fnPad}, {"up", "ArrowDown", base | fnPad}}},
        {"key F1", {{"down", "F1", base | 0x800000}, {"up", "F1", base | 0x800000}}},
        {"key F12", {{"down", "F12", base | 0x800000}, {"up", "F12", base | 0x800000}}},
        {"key Insert",
         {{"down", "Help", base | 0x800000 | 0x400000}, {"up", "Help", base | 0x800000 | 0x400000}}},
        {"key XF86AudioPlay", {{"mediaDown", "play", 0}, {"mediaUp", "play", 0}}},
        {"key XF86AudioRaiseVolume", {{"mediaDown", "soundUp", 0}, {"mediaUp", "soundUp", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(c.keys, c.want.size()), c.want) << c.keys;
}

TEST_F(X11KeyListenerTest, BothSidesOfEveryModifier) {
    struct Case {
        std::string xKeycode;  // sent by keycode: xdotool reaches some right-hand keysyms through Shift
        std::string key;
        uint64_t flags;
    };
    const Case cases[] = {
        {"50", "ShiftLeft", 0x20002},     {"62", "ShiftRight", 0x20004},  {"37", "ControlLeft", 0x40001},
        {"105", "ControlRight", 0x42000}, {"64", "AltLeft", 0x80020},     {"108", "AltRight", 0x80040},
        {"133", "MetaLeft", 0x100008},    {"134", "MetaRight", 0x100010},
    };
    for (const Case& c : cases) {
        const std::vector<Seen> want{{"flags", c.key, base | c.flags}, {"flags", c.key, base}};
        EXPECT_EQ(send("keydown " + c.xKeycode + " keyup " + c.xKeycode, 2), want) << c.key;
    }
}

TEST_F(X11KeyListenerTest, CapsLockIsAFlagsChangeOnItsPress) {
    const std::vector<Seen> on{{"flags", "CapsLock", base | 0x10000}};
    EXPECT_EQ(send("key Caps_Lock", 1), on);
    const std::vector<Seen> typed{{"down", "KeyB", base | 0x10000}, {"up", "KeyB", base | 0x10000}};
    EXPECT_EQ(send("key b", 2), typed);
    const std::vector<Seen> off{{"flags", "CapsLock", base}};
    EXPECT_EQ(send("key Caps_Lock", 1), off);
    const std::vector<Seen> plain{{"down", "KeyB", base}, {"up", "KeyB", base}};
    EXPECT_EQ(send("key b", 2), plain);
}

TEST_F(X11KeyListenerTest, KeysCarryTheServersNumLock) {
    // By keycode (77 Num Lock, 87 the keypad's 1): xdotool would reach KP_1 through Shift. Num Lock's
    // own press and release are left out.
    auto keypadOne = [this](const std::string& keys, std::size_t count) {
        std::vector<Seen> seen = send(keys, count);
        std::erase_if(seen, [](const Seen& s) { return s.key != "Numpad1"; });
        return seen;
    };
    constexpr uint64_t numLock = 0x1000000, pad = 0x200000;
    const std::vector<Seen> off{{"down", "Numpad1", base | pad}, {"up", "Numpad1", base | pad}};
    const std::vector<Seen> on{{"down", "Numpad1", base | numLock | pad},
                               {"up", "Numpad1", base | numLock | pad}};
    EXPECT_EQ(keypadOne("key 87", 2), off);
    EXPECT_EQ(keypadOne("key 77 87", 4), on);
    EXPECT_EQ(keypadOne("key 77 87", 4), off);
}

TEST_F(X11KeyListenerTest, FunctionKeysOfTheirOwnAreToldFromThePCKeysInTheirPlaces) {
    // By keycode: 191 to 193 are F13 to F15 (the us keymap gives them launcher keysyms), 107, 78 and 127
    // Print Screen, Scroll Lock and Pause. Where xmodmap gives a keycode another keysym, the keysym is
    // what the applications receive and what counts.
    constexpr uint64_t fKey = base | 0x800000;
    const struct {
        std::string remap;
        std::string keycode;
        std::string key;
        bool own;
    } cases[] = {
        {"", "191", "F13", true},
        {"", "192", "F14", true},
        {"", "193", "F15", true},
        {"", "107", "F13", false},
        {"", "78", "F14", false},
        {"", "127", "F15", false},
        {"keycode 191 = F13", "191", "F13", true},
        {"keycode 191 = Print", "191", "F13", false},
        {"keycode 107 = F13", "107", "F13", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testing::run("setxkbmap -layout us -option ''"));
        if (!c.remap.empty()) {
            ASSERT_TRUE(testing::run("xmodmap -e '" + c.remap + "'")) << c.remap;
        }
        const uint64_t flags = fKey | (c.own ? EventFlags::ownFunctionKey : 0);
        const std::vector<Seen> want{{"down", c.key, flags}, {"up", c.key, flags}};
        EXPECT_EQ(send("key " + c.keycode, 2), want) << c.remap << " keycode " << c.keycode;
    }
}

TEST_F(X11KeyListenerTest, ASecondPressOfAHeldKeyAndAStrayReleaseGiveNothing) {
    // The server passes a second press of a key it repeats to no client; the second release of C and
    // the release of E, never pressed, give nothing either. D marks the end.
    const std::vector<Seen> want{{"down", "KeyC", base}, {"up", "KeyC", base}, {"down", "KeyD", base}};
    EXPECT_EQ(send("keydown c keydown c keyup c keyup c keyup e keydown d", 3), want);
    send("keyup d", 1);
}

// Keys held by XTest as a keyboard holds them, beside a plain client with the focus.
class X11KeyRepeatTest : public X11KeyListenerTest {
protected:
    void SetUp() override {
        X11KeyListenerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        client_ = std::make_unique<FocusedClient>(loop_);
        ASSERT_TRUE(XkbGetAutoRepeatRate(client_->display(), XkbUseCoreKbd, &delay_, &interval_));
    }
    void TearDown() override {
        if (client_) {
            Display* d = client_->display();
            XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delay_, interval_);
            XAutoRepeatOn(d);
            setKeyRepeat(d, a, AutoRepeatModeDefault);
            XSync(d, False);
            client_.reset();
        }
        X11KeyListenerTest::TearDown();
    }

    static void setKeyRepeat(Display* d, uint8_t xKeycode, int mode) {
        XKeyboardControl control{};
        control.key = xKeycode;
        control.auto_repeat_mode = mode;
        XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
    }
    void pump(int ms) {
        loop_.runUntil([] { return false; }, std::chrono::milliseconds(ms));
    }
    void hold(uint8_t xKeycode, int ms) {
        client_->key(xKeycode, true);
        pump(ms);
        client_->key(xKeycode, false);
    }
    std::size_t repeatsOf(const std::string& key) { return repeatTimes_[key].size(); }
    // The repeats the client saw: its presses after the first.
    std::size_t clientRepeatsOf(uint8_t xKeycode) {
        const std::size_t presses = client_->presses(xKeycode).size();
        return presses > 0 ? presses - 1 : 0;
    }
    // Each repeat told when the client read the same one: half of them within one repeat interval of it
    // and nine in ten within four, whatever a loaded machine holds either reader up by; repeats told in a
    // batch (at the release, say) stand hundreds of milliseconds off.
    void expectSameMoments(const std::string& key, uint8_t xKeycode, uint64_t intervalMs) {
        const std::vector<uint64_t>& theirs = client_->presses(xKeycode);
        std::vector<uint64_t> apart;
        for (uint64_t ours : repeatTimes_[key]) {
            uint64_t nearest = UINT64_MAX;
            for (uint64_t t : theirs)
                nearest = std::min(nearest, ours > t ? ours - t : t - ours);
            apart.push_back(nearest);
        }
        ASSERT_FALSE(apart.empty());
        std::sort(apart.begin(), apart.end());
        EXPECT_LT(apart[apart.size() / 2], intervalMs * 1'000'000) << key << ": the median, in ns";
        EXPECT_LT(apart[apart.size() * 9 / 10], 4 * intervalMs * 1'000'000) << key << ": nine in ten, in ns";
    }

    static constexpr uint8_t a = 38, s = 39, g = 42;
    std::unique_ptr<FocusedClient> client_;
    unsigned delay_ = 0, interval_ = 0;
};

TEST_F(X11KeyRepeatTest, AHeldKeyRepeatsAsTheFocusedClientSeesItAndATappedKeyNever) {
    struct Case {
        std::string what;
        std::function<void(Display*)> controls;
        int holdMs;
        std::size_t atLeast;  // the repeats the server makes at the least; 0: none at all
        uint64_t intervalMs;  // the repeat interval set; 0 where none comes
    };
    const Case cases[] = {
        {"a rate", [](Display* d) { XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 300, 30); }, 1200, 20, 30},
        {"a faster rate set meanwhile", [](Display* d) { XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 150, 15); },
         900, 35, 15},
        {"a tap", [](Display* d) { XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 300, 30); }, 40, 0, 0},
        {"the key's own repeat off", [](Display* d) { setKeyRepeat(d, a, AutoRepeatModeOff); }, 900, 0, 0},
        {"auto-repeat off", [](Display* d) { XAutoRepeatOff(d); }, 900, 0, 0},
    };
    for (const Case& c : cases) {
        Display* d = client_->display();
        XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delay_, interval_);
        XAutoRepeatOn(d);
        setKeyRepeat(d, a, AutoRepeatModeDefault);
        c.controls(d);
        XSync(d, False);
        repeatTimes_.clear();
        client_.reset();
        client_ = std::make_unique<FocusedClient>(loop_);
        hold(a, c.holdMs);
        // What the server made before the release still comes.
        pump(150);
        ASSERT_EQ(client_->presses(a).size() > 0, true) << c.what << ": the client has the focus";
        if (c.atLeast == 0) {
            EXPECT_EQ(clientRepeatsOf(a), 0u) << c.what;
            EXPECT_EQ(repeatsOf("KeyA"), 0u) << c.what;
            continue;
        }
        EXPECT_GE(clientRepeatsOf(a), c.atLeast) << c.what;
        EXPECT_NEAR(double(repeatsOf("KeyA")), double(clientRepeatsOf(a)), 1.0) << c.what;
        expectSameMoments("KeyA", a, c.intervalMs);
    }
}

TEST_F(X11KeyRepeatTest, ASecondKeyTakesTheRepeatOverAndItsReleaseEndsIt) {
    XkbSetAutoRepeatRate(client_->display(), XkbUseCoreKbd, 200, 20);
    XSync(client_->display(), False);
    // A held, then S held with it; after S's release A stays down and repeats no more. Each is held until
    // the client has seen it repeat, however long a loaded machine keeps the server from making repeats.
    client_->key(a, true);
    ASSERT_TRUE(loop_.runUntil([&] { return clientRepeatsOf(a) >= 15; }, std::chrono::seconds(20)));
    client_->key(s, true);
    ASSERT_TRUE(loop_.runUntil([&] { return clientRepeatsOf(s) >= 15; }, std::chrono::seconds(20)));
    client_->key(s, false);
    pump(400);
    client_->key(a, false);
    pump(150);
    EXPECT_NEAR(double(repeatsOf("KeyA")), double(clientRepeatsOf(a)), 1.0);
    EXPECT_NEAR(double(repeatsOf("KeyS")), double(clientRepeatsOf(s)), 1.0);
    expectSameMoments("KeyA", a, 20);
    expectSameMoments("KeyS", s, 20);
    // No repeat of A after S went down (one made just before may be read with S's press).
    const uint64_t sDown = client_->presses(s).front();
    EXPECT_TRUE(std::all_of(repeatTimes_["KeyA"].begin(), repeatTimes_["KeyA"].end(),
                            [&](uint64_t t) { return t < sDown + 10'000'000; }));
}

TEST_F(X11KeyRepeatTest, RepeatsNoWindowTakesComeWhileTheKeyIsHeld) {
    // The focus is in a window no client reads keys from: the server sends its repeats to nobody else.
    client_ = std::make_unique<FocusedClient>(loop_, false);
    XkbSetAutoRepeatRate(client_->display(), XkbUseCoreKbd, 300, 30);
    XSync(client_->display(), False);
    client_->key(a, true);
    pump(1200);
    const uint64_t released = monotonicNowNs();
    client_->key(a, false);
    pump(150);
    ASSERT_GE(repeatsOf("KeyA"), 20u);
    // Told as the server made them, not all at once with the release: the tenth came 300 ms after the
    // press and 600 ms before the release.
    EXPECT_LT(repeatTimes_["KeyA"][9], released - 400'000'000);
}

TEST_F(X11KeyRepeatTest, TheRepeatsOfAKeyWePostedAreOursToo) {
    auto connection = XTestConnection::open(x11_, {ledger_});
    ASSERT_TRUE(connection) << describe(connection.error());
    XkbSetAutoRepeatRate(client_->display(), XkbUseCoreKbd, 200, 20);
    XSync(client_->display(), False);
    XTestKeyPoster poster(*connection);
    const KeyPost press[] = {KeyCodePost{.code = *macKeyCode(KeyID::keyG), .isDown = true}};
    const KeyPost release[] = {KeyCodePost{.code = *macKeyCode(KeyID::keyG), .isDown = false}};
    ASSERT_TRUE(poster.post(press).empty());
    pump(700);
    ASSERT_TRUE(poster.post(release).empty());
    // A key of xdotool's after them: everything before it has been told.
    ASSERT_TRUE(testing::run("xdotool key b"));
    loop_.runUntil([&] { return events_.size() >= 2; });
    EXPECT_GE(clientRepeatsOf(g), 15u) << "the server repeated the key";
    const std::vector<Seen> want{{"down", "KeyB", base}, {"up", "KeyB", base}};
    EXPECT_EQ(events_, want);
}

TEST_F(X11KeyRepeatTest, NothingWakesTheTapWhileNoKeyIsHeld) {
    client_.reset();
    pump(100);
    // No timer and no connection has anything to say.
    EXPECT_TRUE(loop_.turn(1000).quiet);
    // A key held and let go, and all is quiet again.
    ASSERT_TRUE(testing::run("xdotool key a"));
    loop_.runUntil([&] { return events_.size() >= 2; });
    pump(100);
    EXPECT_TRUE(loop_.turn(1000).quiet);
}

TEST_F(X11KeyListenerTest, OnlyTheKeysTheLedgerExpectsAreOurs) {
    // A (X keycode 38) is expected, so xdotool's press and release of it are taken for ours; G, not
    // expected, shows although it comes from the same XTest device.
    ledger_->expect(38, true, monotonicNowNs());
    ledger_->expect(38, false, monotonicNowNs());
    const std::vector<Seen> want{{"down", "KeyG", base}, {"up", "KeyG", base}};
    EXPECT_EQ(send("key a g", 2), want);
    EXPECT_EQ(ledger_->pending(), 0u);
    // With the ledger spent, A shows again.
    const std::vector<Seen> again{{"down", "KeyA", base}, {"up", "KeyA", base}};
    EXPECT_EQ(send("key a", 2), again);
}

TEST_F(X11KeyListenerTest, OurPostedKeysAreDroppedWhileXdotoolsKeysShowInBetween) {
    // The program's one posting connection writes into the listener's ledger.
    auto connection = XTestConnection::open(x11_, {ledger_});
    ASSERT_TRUE(connection) << describe(connection.error());
    const uint64_t shift = EventFlags::shift | DeviceModifierBits::leftShift;
    struct Step {
        std::optional<KeyID> ours{};  // else xdotool's keys
        uint64_t flags = 0;
        std::string xdotool{};
        std::vector<Seen> want{};  // what the listener shows for the step
    };
    const Step steps[] = {
        {.ours = KeyID::keyK},
        {.xdotool = "key a", .want = {{"down", "KeyA", base}, {"up", "KeyA", base}}},
        {.ours = KeyID::keyK, .flags = shift},
        {.xdotool = "key shift+b",
         .want = {{"flags", "ShiftLeft", base | 0x20002},
                  {"down", "KeyB", base | 0x20002},
                  {"flags", "ShiftLeft", base},
                  {"up", "KeyB", base}}},
        // The same key from both: the device is the same, only the ledger tells them apart.
        {.ours = KeyID::keyA},
        {.xdotool = "key a", .want = {{"down", "KeyA", base}, {"up", "KeyA", base}}},
        {.ours = KeyID::keyA},
        {.ours = KeyID::escape},
        {.xdotool = "key c", .want = {{"down", "KeyC", base}, {"up", "KeyC", base}}},
    };
    std::vector<Seen> want;
    for (const Step& step : steps) {
        if (step.ours) {
            post(**connection, *step.ours, step.flags);
            continue;
        }
        ASSERT_TRUE(testing::run("xdotool " + step.xdotool)) << step.xdotool;
        want.insert(want.end(), step.want.begin(), step.want.end());
        // Read before the next keys of ours go out, so the order on the server is the order of the steps.
        ASSERT_TRUE(loop_.runUntil([&] { return events_.size() >= want.size(); })) << step.xdotool;
    }
    EXPECT_EQ(events_, want);
    EXPECT_EQ(ledger_->pending(), 0u);
}

TEST_F(X11KeyListenerTest, ModifiersLetGoWhileOneOfOurHotKeysIsDownAreReleased) {
    // A hot key of this client, as the program's own are grabbed on the listener's connection: while it
    // is down the keyboard is ours and the server sends us no raw events.
    Display* display = x11_->display();
    const auto j = static_cast<int>(XKeysymToKeycode(display, XK_j));
    XGrabKey(display, j, ControlMask | ShiftMask, x11_->rootWindow(), True, GrabModeAsync, GrabModeAsync);
    // The keyboard's focus in some window, as a window manager keeps it.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window focus = XCreateWindow(display, x11_->rootWindow(), 0, 0, 1, 1, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, focus);
    XSync(display, False);
    XSetInputFocus(display, focus, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    const uint64_t ctrl = 0x40001, shift = 0x20002;
    // Ctrl and Shift go up before J, as a hand often lets go of them.
    const std::vector<Seen> want{
        {"flags", "ControlLeft", base | ctrl}, {"flags", "ShiftLeft", base | ctrl | shift},
        {"down", "KeyJ", base | ctrl | shift}, {"flags", "ShiftLeft", base | ctrl},
        {"flags", "ControlLeft", base},        {"up", "KeyJ", base}};
    EXPECT_EQ(send("keydown 37 keydown 50 keydown j keyup 50 keyup 37 keyup j", want.size()), want);
    // With the grab over, the raw events come again and nothing is told twice.
    const std::vector<Seen> typed{{"down", "KeyA", base}, {"up", "KeyA", base}};
    EXPECT_EQ(send("key a", 2), typed);
    XUngrabKey(display, j, ControlMask | ShiftMask, x11_->rootWindow());
    XDestroyWindow(display, focus);
    XSync(display, False);
}

TEST_F(X11KeyListenerTest, PostedISOKeysArriveAsTheKeysTheListenerReportsForTheirPlace) {
    // A ledger of its own, so that the listener shows what we post.
    auto connection = XTestConnection::open(x11_, {std::make_shared<SyntheticLedger>()});
    ASSERT_TRUE(connection) << describe(connection.error());
    struct Case {
        std::string layout;
        KeyID key;
        std::string xKeycode;  // where the key sits on the board the layout is typed on
    };
    const Case cases[] = {
        {"us", KeyID::intlSection, "94"}, {"us", KeyID::backquote, "49"},   {"gb", KeyID::intlSection, "49"},
        {"gb", KeyID::backquote, "94"},   {"de", KeyID::intlSection, "49"}, {"de", KeyID::backquote, "94"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testing::run("setxkbmap -layout " + c.layout));
        const std::string name(rawValue(c.key));
        const std::vector<Seen> want{{"down", name, base}, {"up", name, base}};
        EXPECT_EQ(send("key " + c.xKeycode, 2), want) << c.layout << ": the physical key";
        events_.clear();
        post(**connection, c.key);
        loop_.runUntil([&] { return events_.size() >= 2; });
        EXPECT_EQ(events_, want) << c.layout << ": posted";
    }
}

TEST_F(X11KeyListenerTest, KeysHeldBeforeTheTapStartedCountAsHeld) {
    tap_->stop();
    EXPECT_FALSE(tap_->isRunning());
    // xdotool lets go of the modifiers it pressed when it exits, so one run holds shift while the tap
    // starts.
    ASSERT_TRUE(testing::run("(xdotool keydown 50 sleep 3 key a keyup 50 &)"));
    auto live = std::make_unique<X11LiveKeyState>(x11_, [] { return PhysicalStandard::ansi; });
    ASSERT_TRUE(loop_.runUntil([&] { return live->isDown(KeyID::shiftLeft); }));
    ASSERT_EQ(tap_->start(), TapStatus::running);
    const std::vector<Seen> want{
        {"down", "KeyA", base | 0x20002}, {"up", "KeyA", base | 0x20002}, {"flags", "ShiftLeft", base}};
    loop_.runUntil([&] { return events_.size() >= 3; }, std::chrono::seconds(8));
    EXPECT_EQ(events_, want);
}

// Another user of the connection waits for a reply, and the reply's read brings the key's events into
// the queue: the socket stays quiet, and the loop must still hand them out before it sleeps.
TEST_F(X11KeyListenerTest, KeysReadAheadByAnotherRoundTripAreStillTold) {
    ASSERT_TRUE(testing::run("xdotool key a"));
    XSync(x11_->display(), False);
    ASSERT_GT(XEventsQueued(x11_->display(), QueuedAlready), 0) << "the round trip read the key's events";
    loop_.runUntil([&] { return events_.size() >= 2; }, std::chrono::seconds(1));
    const std::vector<Seen> want{{"down", "KeyA", base}, {"up", "KeyA", base}};
    EXPECT_EQ(events_, want);
}

TEST(X11LiveKeyState, AnswersFromTheServersKeyMap) {
    if (!testing::hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    testing::PrivateHome home;
    testing::ServerHold hold;
    ASSERT_TRUE(hold.ok());
    auto x11 = X11Connection::open(nullptr);
    ASSERT_TRUE(x11) << message(x11.error());
    auto live = std::make_unique<X11LiveKeyState>(*x11, [] { return PhysicalStandard::ansi; });
    PollLoop wait;
    ASSERT_TRUE(testing::run("xdotool keydown k"));
    EXPECT_TRUE(wait.runUntil([&] { return live->isDown(KeyID::keyK); }));
    EXPECT_TRUE(live->isAnyDown({KeyID::keyJ, KeyID::keyK}));
    EXPECT_FALSE(live->isAnyDown({KeyID::keyJ, KeyID::fn}));
    ASSERT_TRUE(testing::run("xdotool keyup k"));
    EXPECT_TRUE(wait.runUntil([&] { return !live->isDown(KeyID::keyK); }));
    EXPECT_FALSE(live->isAnyDown({KeyID::keyJ, KeyID::keyK}));
    EXPECT_FALSE(live->isDown(KeyID::touchID));
    EXPECT_FALSE(live->isDown(KeyID::lockKey));
    EXPECT_FALSE(live->isDown(KeyID::fn));
}

}  // namespace
}  // namespace orvanta
