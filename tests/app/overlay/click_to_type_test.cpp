#include <gtest/gtest.h>

#include "input/posting/xtest_connection.h"
#include "input/posting/xtest_key_poster.h"
#include "overlay_controller_fixture.h"
#include "support/x_test_window.h"

namespace orvanta {
namespace {

struct Clicked {
    KeyID key;
    uint64_t flags;
    bool isRepeat;
    bool operator==(const Clicked&) const = default;
};

// Refuses every request, as a poster does when the X server has gone.
class RefusingPoster final : public KeyPosting {
public:
    std::vector<KeyPost> post(std::span<const KeyPost> requests) override {
        return {requests.begin(), requests.end()};
    }
};

class ClickToTypeTest : public testing::OverlayControllerTest {
protected:
    // A controller whose pointer is wherever the test says, with the button held or not.
    void makeWithPointer(std::shared_ptr<KeyPosting> keyPoster = nullptr) {
        OverlayControllerParts parts;
        PointerMonitorInstaller pointer = PointerMonitorInstaller::inert();
        pointer.isButtonDown = [this] { return buttonDown; };
        parts.pointerMonitors = pointer;
        parts.keyPoster = std::move(keyPoster);
        make(std::move(parts));
        controller->onKeyClicked = [this](KeyID key, uint64_t flags, bool isRepeat) {
            clicked.push_back({key, flags, isRepeat});
        };
        showBoard();
        controller->toggleClickToType();
    }

    void press(KeyID key) {
        buttonDown = true;
        controller->boardMouseDown(capInWindow(key), 0);
    }

    bool buttonDown = false;
    std::vector<Clicked> clicked;
};

using X11ClickToType = ClickToTypeTest;

TEST_F(X11ClickToType, AHeldCapIsLetGoOnceTheButtonIsFoundUpEvenWhenItNeverRepeats) {
    // Caps Lock and a media key never repeat, so nothing else would wake the timer while they are held.
    const KeyID caps[] = {KeyID::capsLock, KeyID::f10, KeyID::keyA};
    for (KeyID cap : caps) {
        makeWithPointer();
        now = 1;
        press(cap);
        ASSERT_TRUE(controller->typist()->isHolding()) << rawValue(cap);
        ASSERT_TRUE(controller->armedDeadline()) << rawValue(cap);
        EXPECT_LE(*controller->armedDeadline(), 1.25) << rawValue(cap);
        EXPECT_GE(*controller->armedDeadline(), 1.1) << rawValue(cap);
        // Still down at the check: the cap stays held and is looked at again.
        fireAt(*controller->armedDeadline());
        ASSERT_TRUE(controller->typist()->isHolding()) << rawValue(cap);
        ASSERT_TRUE(controller->armedDeadline()) << rawValue(cap);
        // The release went unseen.
        buttonDown = false;
        fireAt(*controller->armedDeadline());
        EXPECT_FALSE(controller->typist()->isHolding()) << rawValue(cap);
        EXPECT_FALSE(controller->renderer().isLit(cap)) << rawValue(cap);
    }
}

TEST_F(X11ClickToType, OnlyKeysThePosterSentAreVoicedAndCaptioned) {
    makeWithPointer(std::make_shared<RefusingPoster>());
    press(KeyID::keyQ);
    controller->mouseUpAnywhere(std::nullopt);
    EXPECT_TRUE(clicked.empty());

    makeWithPointer();
    press(KeyID::keyQ);
    controller->mouseUpAnywhere(std::nullopt);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked.front().key, KeyID::keyQ);
    EXPECT_FALSE(clicked.front().isRepeat);
}

// The PC boards print Print Screen, Scroll Lock and Pause where the others print F13 to F15, under the
// same names: a click sends what the clicked cap prints.
TEST_F(X11ClickToType, ClicksOnF13ToF15SendWhatTheBoardPrintsThere) {
    const struct {
        KeyboardModel model;
        KeyID cap;
        bool own;
    } cases[] = {
        {KeyboardModel::magicKeyboardNumeric, KeyID::f13, true},
        {KeyboardModel::magicKeyboardNumeric, KeyID::f15, true},
        {KeyboardModel::pcFullSize, KeyID::f13, false},
        {KeyboardModel::pcTenkeyless, KeyID::f14, false},
    };
    for (const auto& c : cases) {
        geometry = KeyboardGeometry::make(c.model, PhysicalStandard::ansi);
        poster->posted.clear();
        clicked.clear();
        makeWithPointer();
        press(c.cap);
        controller->mouseUpAnywhere(std::nullopt);
        const std::string label = std::string(rawValue(c.model)) + " " + std::string(rawValue(c.cap));
        ASSERT_EQ(poster->posted.size(), 2u) << label;
        for (const SyntheticEvent& posted : poster->posted)
            EXPECT_EQ((std::get<SyntheticKeyEvent>(posted).flags & EventFlags::ownFunctionKey) != 0, c.own)
                << label;
        ASSERT_EQ(clicked.size(), 1u) << label;
        EXPECT_EQ((clicked[0].flags & EventFlags::ownFunctionKey) != 0, c.own) << label;
    }
}

TEST_F(X11ClickToType, LatchesLastForOneKeyAndHeldKeysRepeat) {
    makeWithPointer();
    std::vector<KeySet> latches;
    controller->onLatchesChanged = [&](const KeySet& latched) { latches.push_back(latched); };
    press(KeyID::shiftLeft);
    controller->mouseUpAnywhere(
        ScreenPoint{controller->boardFrame().midX(), controller->boardFrame().midY()});
    EXPECT_TRUE(controller->renderer().isLit(KeyID::shiftLeft));
    now = 2;
    press(KeyID::keyA);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].key, KeyID::keyA);
    EXPECT_NE(clicked[0].flags & 0x20000, 0u);  // shifted
    // Held past the repeat delay: repeats, each reported as one.
    for (double t : {2.2, 2.4, 2.5, 2.625}) {
        if (controller->armedDeadline() && *controller->armedDeadline() <= t) {
            fireAt(*controller->armedDeadline());
        }
    }
    ASSERT_GE(clicked.size(), 2u);
    EXPECT_TRUE(clicked.back().isRepeat);
    controller->mouseUpAnywhere(
        ScreenPoint{controller->boardFrame().midX(), controller->boardFrame().midY()});
    EXPECT_FALSE(controller->renderer().isLit(KeyID::shiftLeft));
    ASSERT_GE(latches.size(), 2u);
    EXPECT_EQ(latches.front(), KeySet{KeyID::shiftLeft});
    EXPECT_TRUE(latches.back().empty());
}

TEST_F(X11ClickToType, ClicksOnCapsTypeIntoTheWindowInFront) {
    testing::XTestWindow window;
    ASSERT_TRUE(window.ok());
    auto ledger = std::make_shared<SyntheticLedger>(std::chrono::seconds(30));
    auto x11 = X11Connection::open(nullptr);
    ASSERT_TRUE(x11);
    auto xtest = XTestConnection::open(*x11, {ledger});
    ASSERT_TRUE(xtest);
    OverlayControllerParts parts;
    parts.pointerMonitors = liveMonitors();
    parts.keyPoster = std::make_shared<XTestKeyPoster>(*xtest);
    make(std::move(parts));
    controller->onKeyClicked = [this](KeyID key, uint64_t flags, bool isRepeat) {
        clicked.push_back({key, flags, isRepeat});
    };
    showBoard();
    controller->toggleClickToType();
    window.focus();

    // A tap on the cap, the pointer coming from elsewhere: the board takes the click, and the key goes
    // to the focused window, not to the board.
    fakeMove({2, 2});
    fakeTap(capOnScreen(KeyID::keyK));
    EXPECT_TRUE(testing::runEventsUntil([&] {
        window.pump();
        return window.typed() == "k";
    }));
    EXPECT_EQ(window.presses(), 1u);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked.front().key, KeyID::keyK);
    // Let go: nothing stays down.
    EXPECT_TRUE(testing::runEventsUntil([&] {
        window.pump();
        return window.keys.size() == 2;
    }));
    EXPECT_FALSE(controller->typist()->isHolding());
    fakeMove({2, 2});
}

}  // namespace
}  // namespace orvanta
