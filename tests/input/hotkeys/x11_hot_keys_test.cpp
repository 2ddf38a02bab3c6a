#include "input/hotkeys/x11_hot_keys.h"

// gtest before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/keys/key_id.h"
#include "input/x11/evdev_keys.h"
#include "support/cannot_run.h"
#include "support/recording_log_sink.h"
#include "support/x11_key_test.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

using namespace HotKeyModifiers;

constexpr uint32_t codeK = 40;
constexpr uint32_t codeJ = 38;

// Another X client, grabbing combinations the way any program would.
class OtherClient {
public:
    OtherClient() : display_(testing::openDisplay()) {}
    bool ok() const { return display_ != nullptr; }

    // Whether the server let it grab the key with exactly these modifiers.
    bool grab(uint8_t xKeycode, uint16_t xModifiers) {
        xcb_connection_t* c = XGetXCBConnection(display_.get());
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_grab_key_checked(c, 1, DefaultRootWindow(display_.get()), xModifiers,
                                                      xKeycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    DisplayHandle display_;
};

class X11HotKeysTest : public testing::X11KeyTest<> {
protected:
    void SetUp() override {
        X11KeyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hotKeys_ = X11HotKeys::make(x11_);
    }
    X11HotKeys::Handler recorder(std::string name) {
        return [this, name](const HotKeyEvent& event) {
            events_.push_back(name + (event.isPress ? " press" : " release"));
            times_.push_back(event.serverTime);
        };
    }

    // Sends keys with xdotool and reads the connection until `count` events arrived or a while passed.
    void send(const std::string& xdotoolArgs, std::size_t count) {
        ASSERT_TRUE(testing::run("xdotool " + xdotoolArgs)) << xdotoolArgs;
        loop_.runUntil([&] { return events_.size() >= count; }, std::chrono::seconds(2));
    }

    std::shared_ptr<X11HotKeys> hotKeys_;
    std::vector<std::string> events_;
    std::vector<uint32_t> times_;
};

TEST_F(X11HotKeysTest, AGrabbedCombinationReachesOnlyItsHandlerAlsoWithNumLockOn) {
    auto showHide = hotKeys_->grab(codeK, control | option | command, recorder("showHide"));
    ASSERT_TRUE(showHide) << caseName(showHide.error());
    auto other = hotKeys_->grab(codeJ, control | shift, recorder("other"));
    ASSERT_TRUE(other) << caseName(other.error());

    send("key ctrl+alt+super+k", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"showHide press", "showHide release"}));

    // The same key with fewer modifiers, or others, is no hot key of ours.
    events_.clear();
    send("key ctrl+alt+k ctrl+shift+k", 1);
    EXPECT_TRUE(events_.empty());

    // The lock states do not hide a combination.
    events_.clear();
    send("key Num_Lock key ctrl+shift+j key Num_Lock", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"other press", "other release"}));
    events_.clear();
    send("key Caps_Lock key ctrl+alt+super+k key Caps_Lock", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"showHide press", "showHide release"}));
}

TEST_F(X11HotKeysTest, ACombinationAnotherClientHoldsIsReportedAndLeavesNoGrabOfOurs) {
    OtherClient client;
    ASSERT_TRUE(client.ok());
    const uint8_t k = *xKeycodeForKeyID(KeyID::keyK);
    ASSERT_TRUE(client.grab(k, ControlMask | ShiftMask));

    testing::ScopedRecordingLog log;
    auto refused = hotKeys_->grab(codeK, control | shift, recorder("refused"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), HotKeyGrabError::takenByAnotherApp);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].category, "hotkey");
    EXPECT_EQ(log.records()[0].level, LogLevel::error);
    EXPECT_EQ(log.records()[0].message, "XGrabKey failed (10)");
    // The variants our grab did get were given back: the other client may have them.
    EXPECT_TRUE(client.grab(k, ControlMask | ShiftMask | LockMask));
    // The connection lives on after the refusal and grabs what is free.
    auto free = hotKeys_->grab(codeK, control | option, recorder("free"));
    EXPECT_TRUE(free);
    EXPECT_TRUE(x11_->isAlive());
}

TEST_F(X11HotKeysTest, LettingGoUngrabsAtOnceAndOursAreNotGrabbedTwice) {
    auto grab = hotKeys_->grab(codeK, control | option, recorder("first"));
    ASSERT_TRUE(grab);
    auto again = hotKeys_->grab(codeK, control | option, recorder("second"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), HotKeyGrabError::alreadyRegistered);
    EXPECT_EQ(hotKeys_->grab(0xFFFF, control, recorder("none")).error(), HotKeyGrabError::noKey);

    grab->reset();
    send("key ctrl+alt+k", 1);
    EXPECT_TRUE(events_.empty());
    OtherClient client;
    ASSERT_TRUE(client.ok());
    EXPECT_TRUE(client.grab(*xKeycodeForKeyID(KeyID::keyK), ControlMask | Mod1Mask));
}

TEST_F(X11HotKeysTest, AHeldCombinationIsOnePressAndOneReleaseWithTheServersTimes) {
    auto grab = hotKeys_->grab(codeK, control | shift, recorder("hold"));
    ASSERT_TRUE(grab);
    send("keydown ctrl+shift+k sleep 0.3 keyup k keyup ctrl+shift", 2);
    ASSERT_EQ(events_, (std::vector<std::string>{"hold press", "hold release"}));
    // The server's milliseconds: non-zero, and the hold shows in them.
    ASSERT_EQ(times_.size(), 2u);
    EXPECT_GT(times_[0], 0u);
    EXPECT_GE(times_[1] - times_[0], 250u);
}

// Puts the Super keys on Mod3 instead of Mod4, as some layouts and tools do.
bool superOnMod3(Display* display) {
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr)
        return false;
    for (const char* name : {"Super_L", "Super_R"}) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
        map = XDeleteModifiermapEntry(map, code, Mod4MapIndex);
        map = XInsertModifiermapEntry(map, code, Mod3MapIndex);
    }
    const bool done = XSetModifierMapping(display, map) == MappingSuccess;
    XFreeModifiermap(map);
    XSync(display, False);
    return done;
}

TEST_F(X11HotKeysTest, GrabsFollowANewLayoutAndModifierMap) {
    // Super moves from Mod3 back to Mod4 with the new layout: the combination is grabbed where it now is.
    {
        DisplayHandle other = testing::openDisplay();
        ASSERT_TRUE(other && superOnMod3(other.get()));
    }
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(100));
    auto showHide = hotKeys_->grab(codeK, control | option | command, recorder("showHide"));
    ASSERT_TRUE(showHide) << caseName(showHide.error());
    ASSERT_TRUE(testing::run("setxkbmap -layout us -option ''"));
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(300));
    send("key ctrl+alt+super+k", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"showHide press", "showHide release"}));

    // On an ISO layout the key left of 1 and the key beside the left shift trade places.
    constexpr uint32_t codeBackquote = 0x32;
    auto grave = hotKeys_->grab(codeBackquote, control | option, recorder("grave"));
    ASSERT_TRUE(grave) << caseName(grave.error());
    events_.clear();
    ASSERT_TRUE(testing::run("setxkbmap -layout de"));
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(300));
    send("key ctrl+alt+less", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"grave press", "grave release"}));
    // The old place is no hot key any more, and the others still work.
    events_.clear();
    send("key ctrl+alt+dead_circumflex ctrl+alt+super+k", 2);
    EXPECT_EQ(events_, (std::vector<std::string>{"showHide press", "showHide release"}));
    ASSERT_TRUE(testing::run("setxkbmap -layout us"));
}

}  // namespace
}  // namespace orvanta
