// Keys that shift to level three or five are modifiers, whichever key carries them; the caps bit is
// the server's lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keys/event_tap.h"
#include "core/keys/key_event.h"
#include "input/posting/synthetic_ledger.h"
#include "input/x11/x11_tap_system.h"
#include "support/cannot_run.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

constexpr uint64_t base = 0x100;             // every real key event carries it
constexpr uint64_t option = 0x80000 | 0x40;  // option, right side: level three
constexpr uint64_t capsBit = 0x10000;

struct Seen {
    std::string kind;
    std::string key;
    uint64_t flags = 0;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.kind << ' ' << s.key << ' ' << std::hex << s.flags;
}

Seen seen(const KeyEvent& event) {
    struct Visitor {
        Seen operator()(const KeyDown& e) const { return {"down", std::string(rawValue(e.key)), e.flags}; }
        Seen operator()(const KeyUp& e) const { return {"up", std::string(rawValue(e.key)), e.flags}; }
        Seen operator()(const FlagsChanged& e) const {
            return {"flags", e.key ? std::string(rawValue(*e.key)) : "", e.flags};
        }
        Seen operator()(const MediaKeyEvent&) const { return {"media", "", 0}; }
        Seen operator()(const UnplacedKeyDown&) const { return {"unplaced", "", 0}; }
    };
    return std::visit(Visitor{}, event);
}

class X11LevelKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::hasDisplay())
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(hold_.ok());
    }
    void TearDown() override {
        if (tap_)
            tap_->stop();
        if (testing::hasDisplay())
            testing::run("setxkbmap -layout us -option ''");
    }

    // The layout is set before listening starts, as a person's would be.
    void listenWith(const std::string& setxkbmapArgs) {
        ASSERT_TRUE(testing::run("setxkbmap -option '' " + setxkbmapArgs)) << setxkbmapArgs;
        if (tap_)
            tap_->stop();
        tap_.reset();
        x11_.reset();
        auto opened = X11Connection::open(&loop_);
        ASSERT_TRUE(opened) << message(opened.error());
        x11_ = std::move(*opened);
        tap_ = std::make_unique<EventTap>(
            x11TapSystem(x11_, ledger_.get()), [this](const KeyEvent& e) { events_.push_back(seen(e)); },
            [] {});
        ASSERT_EQ(tap_->start(), TapStatus::running);
    }

    // Sends keys with xdotool and waits for `count` events (and a moment more for any extra).
    std::vector<Seen> send(const std::string& xdotoolArgs, std::size_t count) {
        events_.clear();
        EXPECT_TRUE(testing::run("xdotool " + xdotoolArgs)) << xdotoolArgs;
        loop_.runUntil([&] { return events_.size() >= count; });
        loop_.runUntil([] { return false; }, std::chrono::milliseconds(100));
        return events_;
    }

    testing::PrivateHome home_;
    testing::ServerHold hold_;
    testing::PollLoop loop_;
    std::shared_ptr<SyntheticLedger> ledger_ = std::make_shared<SyntheticLedger>();
    std::shared_ptr<X11Connection> x11_;
    std::unique_ptr<EventTap> tap_;
    std::vector<Seen> events_;
};

// A key held for level three while Q (24) is typed: the key held is told, with the right Alt's flag.
std::vector<Seen> levelThreeQ(const std::string& held) {
    return {
        {"flags", held, base | option},
        {"down", "KeyQ", base | option},
        {"up", "KeyQ", base | option},
        {"flags", held, base},
    };
}

TEST_F(X11LevelKeys, CapsLockAsLevelThreeOnNeo) {
    listenWith("-layout de -variant neo");
    EXPECT_EQ(send("keydown 66 key 24 keyup 66", 4), levelThreeQ("CapsLock"));
    EXPECT_EQ(send("keydown 51 key 24 keyup 51", 4), levelThreeQ("Backslash"));
    // The lock never moved: no caps bit afterwards.
    EXPECT_EQ(send("key 24", 2), (std::vector<Seen>{{"down", "KeyQ", base}, {"up", "KeyQ", base}}));
}

TEST_F(X11LevelKeys, CapsLockSwitchedToLevelThree) {
    listenWith("-layout de -option lv3:caps_switch");
    EXPECT_EQ(send("keydown 66 key 24 keyup 66", 4), levelThreeQ("CapsLock"));
    EXPECT_EQ(send("key 24", 2), (std::vector<Seen>{{"down", "KeyQ", base}, {"up", "KeyQ", base}}));
}

TEST_F(X11LevelKeys, AltGrIsLevelThreeAndTheLevelFiveKeyHasNoFlag) {
    listenWith("-layout de");
    EXPECT_EQ(send("keydown 108 key 24 keyup 108", 4), levelThreeQ("AltRight"));
    // The keycode xdotool reaches level three with has no cap of its own: the right Alt stands for it.
    EXPECT_EQ(send("keydown 92 key 24 keyup 92", 4), levelThreeQ("AltRight"));
    listenWith("-layout de -variant neo");
    // Neo's right Alt shifts to level five.
    const std::vector<Seen> levelFive{
        {"flags", "", base},
        {"down", "KeyQ", base},
        {"up", "KeyQ", base},
        {"flags", "", base},
    };
    EXPECT_EQ(send("keydown 108 key 24 keyup 108", 4), levelFive);
}

TEST_F(X11LevelKeys, XdotoolReachesLevelThroughTheLevelThreeKeycode) {
    listenWith("-layout de");
    // xdotool types @ and the euro sign with the keycode of ISO_Level3_Shift that has no key of its
    // own on the board; the keys still carry the option flag, so the board shows their level.
    const std::vector<Seen> events = send("type '@\u20AC'", 8);
    std::vector<Seen> presses;
    for (const Seen& s : events)
        if (s.kind == "down")
            presses.push_back(s);
    EXPECT_EQ(presses, (std::vector<Seen>{{"down", "KeyQ", base | option}, {"down", "KeyE", base | option}}));
}

// The key state sweeps a key it has not heard of for a while unless the server says it is down: a
// level-three key the listener told as the right Alt must count as the right Alt down, whichever key it
// is, so that its face and characters last as long as it is held.
TEST_F(X11LevelKeys, TheRightAltIsDownWhileAnyLevelThreeKeyIsHeld) {
    struct Case {
        std::string layout;
        std::string keycode;
        bool altRightDown;
    };
    const std::vector<Case> cases{
        {"-layout de", "92", true},                          // the keycode xdotool reaches level three with
        {"-layout de -option lv3:caps_switch", "66", true},  // Caps Lock made the level-three key
        {"-layout de", "108", true},                         // AltGr itself
        {"-layout us", "108", true},                         // a plain right Alt
        {"-layout us", "66", false},                         // Caps Lock that locks
        {"-layout de", "64", false},                         // the left Alt
    };
    for (const Case& c : cases) {
        listenWith(c.layout);
        X11LiveKeyState live(x11_, [] { return PhysicalStandard::iso; });
        ASSERT_TRUE(testing::run("xdotool keydown " + c.keycode));
        loop_.runUntil([&] { return live.isDown(KeyID::altRight); }, std::chrono::milliseconds(500));
        EXPECT_EQ(live.isDown(KeyID::altRight), c.altRightDown) << c.layout << " keycode " << c.keycode;
        EXPECT_EQ(live.isAnyDown({KeyID::keyQ, KeyID::altRight}), c.altRightDown) << c.layout;
        EXPECT_FALSE(live.isDown(KeyID::metaRight)) << c.layout;
        ASSERT_TRUE(testing::run("xdotool keyup " + c.keycode));
        // Caps Lock locked on the way down: a second tap lets the lock go for the next case.
        if (c.keycode == "66" && !c.altRightDown) {
            ASSERT_TRUE(testing::run("xdotool key 66"));
        }
        EXPECT_TRUE(loop_.runUntil([&] { return !live.isDown(KeyID::altRight); })) << c.layout;
    }
}

TEST_F(X11LevelKeys, TheCapsLockKeyStillLocksOnPlainLayouts) {
    listenWith("-layout us");
    EXPECT_EQ(send("key 66", 1), (std::vector<Seen>{{"flags", "CapsLock", base | capsBit}}));
    EXPECT_EQ(send("key 24", 2),
              (std::vector<Seen>{{"down", "KeyQ", base | capsBit}, {"up", "KeyQ", base | capsBit}}));
    EXPECT_EQ(send("key 66", 1), (std::vector<Seen>{{"flags", "CapsLock", base}}));
}

}  // namespace
}  // namespace orvanta
