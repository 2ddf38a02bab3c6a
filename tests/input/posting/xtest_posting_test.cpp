#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>

#include "core/keys/key_event.h"
#include "input/posting/keymap_remaps.h"
#include "input/posting/xtest_key_poster.h"
#include "input/posting/xtest_text_poster.h"
#include "input/x11/evdev_keys.h"
#include "support/cannot_run.h"
#include "support/x11_test_env.h"
#include "support/x_test_window.h"

namespace orvanta {
namespace {

constexpr uint16_t codeK = 40;
constexpr uint16_t codeF5 = 96;

class X11PostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            ORVANTA_CANNOT_RUN_HERE("no X display");
        ASSERT_TRUE(window.ok()) << "the test window did not open on " << std::getenv("DISPLAY");
        auto x11 = X11Connection::open(nullptr);
        ASSERT_TRUE(x11) << message(x11.error());
        auto opened = XTestConnection::open(*x11, {ledger});
        ASSERT_TRUE(opened) << describe(opened.error());
        connection = *opened;
    }

    // Our own keys, as the listener would see them come back: each one the ledger knows, in order.
    void expectAllConsumed() {
        for (const auto& key : window.keys)
            EXPECT_TRUE(ledger->consume(key.keycode, key.press, monotonicNowNs()))
                << "keycode " << int(key.keycode) << (key.press ? " press" : " release");
        EXPECT_EQ(ledger->pending(), 0u);
    }

    testing::XTestWindow window;
    std::shared_ptr<SyntheticLedger> ledger = std::make_shared<SyntheticLedger>(std::chrono::seconds(30));
    std::shared_ptr<XTestConnection> connection;
};

TEST_F(X11PostingTest, KeysArriveWithTheModifiersOfTheirFlagsAndAreInTheLedger) {
    XTestKeyPoster poster(connection);
    const uint64_t rightShift = EventFlags::shift | DeviceModifierBits::rightShift;
    const KeyPost requests[] = {
        KeyCodePost{.code = codeK, .isDown = true, .flags = rightShift},
        KeyCodePost{.code = codeK, .isDown = false, .flags = rightShift},
        KeyCodePost{.code = codeK, .isDown = true},
        KeyCodePost{.code = codeK, .isDown = false},
    };
    EXPECT_TRUE(poster.post(requests).empty());
    ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 6; }));

    const uint8_t k = *xKeycodeForKeyID(KeyID::keyK);
    const uint8_t shiftR = *xKeycodeForKeyID(KeyID::shiftRight);
    ASSERT_EQ(window.keys.size(), 6u);
    EXPECT_EQ(window.keys[0].keycode, shiftR);
    EXPECT_EQ(window.keys[1].keycode, k);
    EXPECT_TRUE(window.keys[1].state & ShiftMask);
    EXPECT_EQ(window.keys[1].text, "K");
    EXPECT_EQ(window.keys[3].keycode, shiftR);
    EXPECT_FALSE(window.keys[3].press);
    EXPECT_EQ(window.keys[4].text, "k");
    EXPECT_FALSE(window.keys[4].state & ShiftMask);
    expectAllConsumed();
}

// The layer tap holds the keyboard while a layer key is down: a layer's shortcut sent then would go back
// to it. A poster that waits refuses everything while any client holds the keyboard.
TEST_F(X11PostingTest, APosterThatWaitsForTheKeyboardSendsNothingWhileAnotherClientHoldsIt) {
    XTestKeyPoster poster(connection, XTestKeyPoster::HeldModifiers::keep,
                          XTestKeyPoster::KeyboardGrabs::wait);
    const KeyPost requests[] = {KeyCodePost{.code = codeK, .isDown = true},
                                KeyCodePost{.code = codeK, .isDown = false}};
    auto other = testing::openDisplay();
    ASSERT_TRUE(other);
    for (const int mode : {GrabModeAsync, GrabModeSync}) {
        ASSERT_EQ(XGrabKeyboard(other.get(), DefaultRootWindow(other.get()), False, GrabModeAsync, mode,
                                CurrentTime),
                  GrabSuccess);
        XSync(other.get(), False);
        EXPECT_EQ(poster.post(requests).size(), 2u) << "keyboard mode " << mode;
        XUngrabKeyboard(other.get(), CurrentTime);
        XSync(other.get(), False);
    }
    connection->sync();
    EXPECT_EQ(ledger->pending(), 0u);

    EXPECT_TRUE(poster.post(requests).empty());
    ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 2; }));
    EXPECT_EQ(window.keys[0].text, "k");
    expectAllConsumed();
}

TEST_F(X11PostingTest, AReleaseOfAKeyNeverPressedSendsNothing) {
    XTestKeyPoster poster(connection);
    const KeyPost requests[] = {KeyCodePost{.code = codeK, .isDown = false}};
    EXPECT_TRUE(poster.post(requests).empty());
    connection->sync();
    EXPECT_EQ(ledger->pending(), 0u) << "a dropped release would block the ledger's head";
}

TEST_F(X11PostingTest, RequestsThatNameNoKeyComeBack) {
    XTestKeyPoster poster(connection);
    const KeyPost requests[] = {
        KeyCodePost{.code = 0x7F, .isDown = true},  // names no key
        KeyCodePost{.code = codeF5, .isDown = true},
        KeyCodePost{.code = codeF5, .isDown = false},
    };
    const std::vector<KeyPost> failed = poster.post(requests);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], requests[0]);
    ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 2; }));
    EXPECT_EQ(window.keys[0].keysym, XK_F5);
}

TEST_F(X11PostingTest, CapsLockToggleFlipsTheLockState) {
    XTestKeyPoster poster(connection);
    const auto locked = [&] {
        XkbStateRec state{};
        XkbGetState(window.display(), XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    };
    const bool before = locked();
    const KeyPost toggle[] = {CapsLockToggle{}};
    EXPECT_TRUE(poster.post(toggle).empty());
    EXPECT_TRUE(window.waitFor([&] { return locked() != before; }));
    EXPECT_TRUE(poster.post(toggle).empty());
    EXPECT_TRUE(window.waitFor([&] { return locked() == before; }));
}

TEST_F(X11PostingTest, MediaKeysGoOutAsTheirKeysymsKeycode) {
    XTestKeyPoster poster(connection);
    const KeyCode expected = XKeysymToKeycode(window.display(), keysymForMediaKey(MediaKey::soundUp));
    if (expected == 0)
        ORVANTA_CANNOT_RUN_HERE("the keymap has no volume-up key");
    const KeyPost requests[] = {MediaKeyPost{MediaKey::soundUp, true},
                                MediaKeyPost{MediaKey::soundUp, false}};
    EXPECT_TRUE(poster.post(requests).empty());
    ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 2; }));
    EXPECT_EQ(window.keys[0].keycode, expected);
    expectAllConsumed();
}

// F13 to F15 share their names with Print Screen, Scroll Lock and Pause; the flags say which is meant, and
// it goes out on the keycode that types it, where the keymap has one (xmodmap puts F13 on a spare one).
TEST_F(X11PostingTest, FunctionKeysAndThePCKeysSharingTheirNamesGoOutAsTheKeysMeant) {
    const struct {
        std::string remap;
        KeyID key;
        bool own;
        uint8_t keycode;
    } cases[] = {
        {"", KeyID::f13, false, 107},
        {"", KeyID::f14, false, 78},
        {"", KeyID::f15, false, 127},
        {"", KeyID::f13, true, 191},
        {"", KeyID::f15, true, 193},
        {"keycode 201 = F13", KeyID::f13, true, 201},
        {"keycode 201 = F13", KeyID::f13, false, 107},
    };
    XTestKeyPoster poster(connection);
    for (const auto& c : cases) {
        ASSERT_TRUE(testing::run("setxkbmap -layout us -option ''"));
        if (!c.remap.empty()) {
            ASSERT_TRUE(testing::run("xmodmap -e '" + c.remap + "'")) << c.remap;
        }
        window.keys.clear();
        const uint64_t flags = EventFlags::function | (c.own ? EventFlags::ownFunctionKey : 0);
        const KeyPost requests[] = {KeyCodePost{.code = *macKeyCode(c.key), .isDown = true, .flags = flags},
                                    KeyCodePost{.code = *macKeyCode(c.key), .isDown = false, .flags = flags}};
        EXPECT_TRUE(poster.post(requests).empty());
        ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 2; })) << rawValue(c.key);
        EXPECT_EQ(int(window.keys[0].keycode), int(c.keycode))
            << c.remap << " " << rawValue(c.key) << (c.own ? " of its own" : " in its place");
    }
    ASSERT_TRUE(testing::run("setxkbmap -layout us -option ''"));
}

TEST_F(X11PostingTest, TextTypesThroughTheLayoutWithLevelModifiersAndLineBreaksAsReturn) {
    XTestTextPoster poster(connection);
    ASSERT_TRUE(poster.post("Hi, you!\r\nA;b"));
    const std::string expected = "Hi, you!\rA;b";
    ASSERT_TRUE(window.waitFor([&] { return window.typed().size() >= expected.size(); })) << window.typed();
    EXPECT_EQ(window.typed(), expected);
    expectAllConsumed();
}

TEST_F(X11PostingTest, TextFollowsTheCapsLockState) {
    XTestKeyPoster keys(connection);
    const KeyPost toggle[] = {CapsLockToggle{}};
    XkbStateRec state{};
    XkbGetState(window.display(), XkbUseCoreKbd, &state);
    const bool wasLocked = (state.locked_mods & LockMask) != 0;
    if (!wasLocked)
        keys.post(toggle);
    XTestTextPoster poster(connection);
    ASSERT_TRUE(poster.post("aB"));
    ASSERT_TRUE(window.waitFor([&] { return window.typed().size() >= 2; }));
    EXPECT_EQ(window.typed(), "aB");
    if (!wasLocked)
        keys.post(toggle);
}

TEST_F(X11PostingTest, ACharacterTheLayoutLacksIsLentASpareKeycodeAndTheKeymapIsRestored) {
    XTestTextPoster poster(connection, {.reuseAfter = std::chrono::milliseconds(50),
                                        .restoreAfter = std::chrono::milliseconds(100)});
    constexpr char32_t snowman = U'\u2603';
    if (poster.spotFor(snowman))
        ORVANTA_CANNOT_RUN_HERE("the layout types the test character");
    const uint64_t loansBefore = KeymapRemaps::count();
    ASSERT_TRUE(poster.post("x\u2603y"));
    EXPECT_EQ(KeymapRemaps::count(), loansBefore + 1);
    EXPECT_TRUE(KeymapRemaps::expectNotices(monotonicNowNs()));
    ASSERT_TRUE(window.waitFor([&] { return window.presses() >= 3; }));

    const uint8_t spare = window.keys[2].keycode;
    EXPECT_EQ(window.keys[0].text, "x");
    EXPECT_EQ(window.keys[4].text, "y");
    ASSERT_TRUE(window.waitFor([&] { return poster.lentKeycodes() == 0; }));
    int perKey = 0;
    KeySym* syms = XGetKeyboardMapping(window.display(), spare, 1, &perKey);
    ASSERT_NE(syms, nullptr);
    bool empty = true;
    for (int i = 0; i < perKey; ++i)
        empty = empty && syms[i] == NoSymbol;
    XFree(syms);
    EXPECT_TRUE(empty) << "the lent keycode " << int(spare) << " still types something";
    EXPECT_FALSE(poster.spotFor(snowman));
    expectAllConsumed();
}

TEST_F(X11PostingTest, XdotoolKeysAreNotOurs) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        ORVANTA_CANNOT_RUN_HERE("xdotool missing");
    window.focus();
    ASSERT_EQ(std::system("xdotool key --clearmodifiers k"), 0);
    ASSERT_TRUE(window.waitFor([&] { return window.presses() >= 1; }));
    for (const auto& key : window.keys)
        EXPECT_FALSE(ledger->consume(key.keycode, key.press, monotonicNowNs()));
}

// Time from an XTest post to the key's arrival at a window, in process. Printed, never asserted.
TEST_F(X11PostingTest, LatencyFromPostToWindow) {
    XTestKeyPoster poster(connection);
    std::vector<double> micros;
    micros.reserve(1000);
    const KeyPost down[] = {KeyCodePost{.code = codeK, .isDown = true}};
    const KeyPost up[] = {KeyCodePost{.code = codeK, .isDown = false}};
    for (int i = 0; i < 1000; ++i) {
        window.keys.clear();
        const uint64_t start = monotonicNowNs();
        poster.post(down);
        ASSERT_TRUE(window.waitFor([&] { return window.presses() >= 1; }));
        micros.push_back(static_cast<double>(monotonicNowNs() - start) / 1000.0);
        poster.post(up);
        ASSERT_TRUE(window.waitFor([&] { return window.keys.size() >= 2; }));
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double p95 = micros[micros.size() * 95 / 100];
    fmt::print("XTest post to window, 1000 presses: median {:.1f} us, p95 {:.1f} us\n", median, p95);
    RecordProperty("median_us", static_cast<int>(median));
    RecordProperty("p95_us", static_cast<int>(p95));
    ledger = nullptr;
}

}  // namespace
}  // namespace orvanta
