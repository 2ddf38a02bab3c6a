#include "coordinator_fixture.h"

namespace orvanta::testing {
namespace {

constexpr uint64_t leftShift = 0x20002;
constexpr uint64_t leftControl = 0x40001;
constexpr uint64_t leftCommand = 0x100008;
constexpr uint64_t fnFlag = 0x800000;

class LayerControllerStandIn final : public LayerControlling {
public:
    class Tap final : public LayerTapping {
    public:
        void install(std::span<const LayerRoute>) override {}
        void uninstall() override {}
        bool isInstalled() const override { return installed; }
        std::optional<Percentiles> callbackMicros() const override { return micros; }
        long keysPassedWhileLate() const override { return 0; }
        bool installed = false;
        std::optional<Percentiles> micros;
    };

    const std::vector<LayerRoute>& routes() const override { return routes_; }
    const std::vector<LayerArming>& armings() const override { return armings_; }
    const Layer* storedLayer(const UUID&) const override { return nullptr; }
    bool isInstalled(const std::string&) const override { return false; }
    const LayerTapping& tap() const override { return tap_; }
    void modifiersReleased() override { ++releases; }

    std::vector<LayerRoute> routes_;
    std::vector<LayerArming> armings_;
    Tap tap_;
    int releases = 0;
};

using KeyRoad = CoordinatorTest;

TEST_F(KeyRoad, DrawsOnlyWhatChangedWithOneCommitPerEvent) {
    make();
    const int rendersBefore = board->renderCount;
    const int commitsBefore = transactions.outerCommits;

    down(KeyID::keyA);
    EXPECT_EQ(board->renderCount, rendersBefore + 1);
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::keyA});
    EXPECT_EQ(transactions.measureCount, 1);  // a key-down that adds keys is measured
    EXPECT_EQ(transactions.outerCommits, commitsBefore + 1);
    EXPECT_EQ(transactions.depth, 0);

    down(KeyID::keyA, 0, true);  // an auto-repeat changes nothing
    EXPECT_EQ(board->renderCount, rendersBefore + 1);
    EXPECT_EQ(transactions.outerCommits, commitsBefore + 1);

    up(KeyID::keyA);
    EXPECT_EQ(board->renderCount, rendersBefore + 2);
    EXPECT_TRUE(board->last.pressed.empty());
    EXPECT_EQ(transactions.measureCount, 1);  // releases are not measured

    // Swapping one modifier for another in one event adds and removes: drawn, not measured.
    modifiers(KeyID::shiftLeft, leftShift);
    EXPECT_EQ(transactions.measureCount, 2);
    modifiers(KeyID::controlLeft, leftControl);
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::controlLeft});
    EXPECT_EQ(transactions.measureCount, 2);
}

TEST_F(KeyRoad, LatencyIsMeasuredWhenTheFrameIsPresented) {
    make();
    attachPill();
    down(KeyID::keyA);
    EXPECT_TRUE(coordinator->perf().latencies().empty());  // only once the frame is on screen
    transactions.present();
    ASSERT_EQ(coordinator->perf().latencies().size(), 1u);
    EXPECT_DOUBLE_EQ(coordinator->perf().latencies()[0], 0.001);  // the fixture's uptime runs 1 µs late
    EXPECT_EQ(coordinator->perf().pillTimes().size(), 1u);  // the pill's drawing is timed on every change
    fireTimer();
    EXPECT_FALSE(coordinator->perf().cpuSamples().empty());
}

TEST_F(KeyRoad, PauseKeepsTrackingButVoicesDrawsAndCaptionsNothing) {
    make();
    coordinator->fnTripleTapEnabled = true;
    attachPill();
    coordinator->attach(sounds);
    coordinator->set(PrivacyState{true, TypingVisibility::hidden, PillStatus::paused()});
    const int renders = board->renderCount;
    const int pillRenders = pill->renderCount;

    down(KeyID::keyA);
    EXPECT_TRUE(coordinator->pressedKeys().contains(KeyID::keyA));
    EXPECT_EQ(board->renderCount, renders);
    EXPECT_EQ(pill->renderCount, pillRenders);
    EXPECT_EQ(sounds->count, 0);
    down(KeyID::escape);
    EXPECT_EQ(board->escapes, 1);

    // The Fn triple tap still toggles the overlay.
    for (int press = 0; press < 3; ++press) {
        modifiers(KeyID::fn, fnFlag);
        modifiers(KeyID::fn, 0);
        now += 0.125;
    }
    EXPECT_FALSE(coordinator->isVisible());
    EXPECT_FALSE(store->value().visible);
}

TEST_F(KeyRoad, FnTripleTapHonoursThePreference) {
    make();
    coordinator->fnTripleTapEnabled = false;
    for (int press = 0; press < 3; ++press) {
        modifiers(KeyID::fn, fnFlag);
        modifiers(KeyID::fn, 0);
    }
    EXPECT_TRUE(coordinator->isVisible());
}

TEST_F(KeyRoad, SoundsHearEveryEventFirstWithTheTypingVisibility) {
    make();
    coordinator->attach(sounds);
    coordinator->set(PrivacyState{false, TypingVisibility::dots, std::nullopt});
    type(KeyID::keyA);
    ASSERT_EQ(sounds->heard.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<KeyDown>(sounds->heard[0].first));
    EXPECT_EQ(sounds->heard[0].second, TypingVisibility::dots);
}

TEST_F(KeyRoad, LostReleasesAreSweptAndTheTimerIdlesWithoutDeadlines) {
    make();
    EXPECT_FALSE(scheduler.isArmed());
    reallyDown = {KeyID::keyA};
    down(KeyID::keyA);
    ASSERT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, Coordinator::sweepAfter);

    // Still down when asked: kept, and asked again later.
    fireTimer();
    EXPECT_TRUE(coordinator->pressedKeys().contains(KeyID::keyA));
    ASSERT_TRUE(scheduler.isArmed());

    reallyDown.clear();
    const int renders = board->renderCount;
    fireTimer();
    EXPECT_TRUE(coordinator->pressedKeys().empty());
    EXPECT_EQ(board->renderCount, renders + 1);
    EXPECT_TRUE(board->last.pressed.empty());
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(KeyRoad, APassedDeadlineFiresAtOnce) {
    make();
    down(KeyID::keyA);
    now += 5;  // the timer was late
    up(KeyID::keyB);
    EXPECT_EQ(scheduler.delay, 0);
}

TEST_F(KeyRoad, LastHeldModifierReleasedTellsTheLayerController) {
    make();
    auto layers = std::make_shared<LayerControllerStandIn>();
    coordinator->attach(layers);
    modifiers(KeyID::metaLeft, leftCommand);
    EXPECT_EQ(layers->releases, 0);
    modifiers(KeyID::metaLeft, 0);
    EXPECT_EQ(layers->releases, 1);
    // Caps Lock is no held modifier: its flags-changed event finds nothing held and asks again.
    modifiers(KeyID::capsLock, 0x10000);
    EXPECT_EQ(layers->releases, 2);

    // A release that was lost: the sweep drops the key and tells the controller.
    modifiers(KeyID::controlLeft, leftControl);
    down(KeyID::keyA, leftControl);
    up(KeyID::keyA, leftControl);
    const int before = layers->releases;
    for (int i = 0; i < 4 && coordinator->pressedKeys().contains(KeyID::controlLeft); ++i)
        fireTimer();
    EXPECT_FALSE(coordinator->pressedKeys().contains(KeyID::controlLeft));
    EXPECT_EQ(layers->releases, before + 1);
}

TEST_F(KeyRoad, LayerTapReport) {
    make();
    EXPECT_EQ(coordinator->layerTapReport(), LayerTapReport{});
    auto layers = std::make_shared<LayerControllerStandIn>();
    coordinator->attach(layers);
    EXPECT_FALSE(coordinator->layerTapReport().installed);
    layers->tap_.installed = true;
    layers->tap_.micros = Percentiles::of({1, 2, 3});
    EXPECT_EQ(coordinator->layerTapReport(), (LayerTapReport{true, Percentiles::of({1, 2, 3})}));
}

TEST_F(KeyRoad, BoardClicksReachSoundsAndPillOnly) {
    make();
    attachPill();
    coordinator->attach(sounds);
    const int renders = board->renderCount;

    coordinator->clicked(KeyID::keyA, 0, false);
    EXPECT_EQ(pillText(), "a");
    EXPECT_EQ(board->renderCount, renders);  // the board lights clicked keys itself
    EXPECT_TRUE(coordinator->pressedKeys().empty());

    // With secure input on, the click is voiced as hidden typing and not spelled.
    secureInput = true;
    coordinator->clicked(KeyID::keyB, 0, false);
    ASSERT_EQ(sounds->heard.size(), 2u);
    EXPECT_EQ(sounds->heard[1].second, TypingVisibility::hidden);
    EXPECT_EQ(pillText().find('b'), std::string::npos);
}

// A separate volume or play key lights the F-key only on a board whose F-keys print its symbol, and every
// board prints the F-keys' names there; the pill names it on every board.
TEST_F(KeyRoad, MediaKeysLightNoFKeyOnBoardsThatPrintNoMediaSymbols) {
    for (KeyboardModel model : allKeyboardModels()) {
        for (MediaKey key : {MediaKey::soundUp, MediaKey::play, MediaKey::mute}) {
            OverlaySettings both;
            both.mode = OverlayMode::both;
            both.model = model;
            make(both);
            attachPill();
            coordinator->handle(MediaKeyEvent{key, true, stamp()});
            EXPECT_EQ(board->last.pressed, KeySet{}) << rawValue(model) << " " << caseName(key);
            EXPECT_FALSE(pill->last.empty()) << rawValue(model) << " " << caseName(key);
            coordinator->handle(MediaKeyEvent{key, false, stamp()});
        }
    }
}

// F13 to F15 of their own are named so and light their own caps; the PC boards print Print Screen,
// Scroll Lock and Pause in those places, which an F13 of its own does not light. The PC keys, arriving as
// the same keys, stay what they were on every board.
TEST_F(KeyRoad, FunctionKeysOfTheirOwnAreNotThePCKeysInTheirPlaces) {
    const struct {
        KeyboardModel model;
        KeyID key;
        bool own;
        KeySet lit;
        std::string pill;
    } cases[] = {
        {KeyboardModel::pcFullSize, KeyID::f13, true, {}, "F13"},
        {KeyboardModel::pcTenkeyless, KeyID::f14, true, {}, "F14"},
        {KeyboardModel::pcFullSize, KeyID::f15, true, {}, "F15"},
        {KeyboardModel::magicKeyboardNumeric, KeyID::f13, true, {KeyID::f13}, "F13"},
        {KeyboardModel::magicKeyboardNumeric, KeyID::f15, true, {KeyID::f15}, "F15"},
        {KeyboardModel::pcFullSize, KeyID::f13, false, {KeyID::f13}, "Print Screen"},
        {KeyboardModel::pcTenkeyless, KeyID::f14, false, {KeyID::f14}, "Scroll Lock"},
        {KeyboardModel::pcFullSize, KeyID::f15, false, {KeyID::f15}, "Pause"},
        {KeyboardModel::magicKeyboardNumeric, KeyID::f13, false, {KeyID::f13}, "Print Screen"},
    };
    for (const auto& c : cases) {
        OverlaySettings both;
        both.mode = OverlayMode::both;
        both.model = c.model;
        make(both);
        attachPill();
        const uint64_t flags = fnFlag | (c.own ? EventFlags::ownFunctionKey : 0);
        const std::string label = std::string(rawValue(c.model)) + " " + std::string(rawValue(c.key)) +
                                  (c.own ? " of its own" : " in its place");
        down(c.key, flags);
        EXPECT_EQ(board->last.pressed, c.lit) << label;
        ASSERT_FALSE(pill->last.empty()) << label;
        const auto* chip = std::get_if<PillChip::Keys>(&pill->last.back().chip.value);
        ASSERT_NE(chip, nullptr) << label;
        std::string words;
        for (const KeyCapText& cap : chip->keycaps)
            words += cap.string();
        if (chip->name)
            words += " " + *chip->name;
        EXPECT_EQ(words, c.pill) << label;
        up(c.key, flags);
        EXPECT_TRUE(board->last.pressed.empty()) << label;
    }
}

TEST_F(KeyRoad, HeldKeysFromFlags) {
    const struct {
        uint64_t flags;
        KeySet keys;
    } cases[] = {
        {0x20000, {KeyID::shiftLeft}},
        {0x20000 | 0x2 | 0x4, {KeyID::shiftLeft, KeyID::shiftRight}},
        {0x20000 | 0x4, {KeyID::shiftRight}},
        {0x40000 | 0x2000, {KeyID::controlRight}},
        {0x80000, {KeyID::altLeft}},
        {0x100000 | 0x10, {KeyID::metaRight}},
        {0x800000, {KeyID::fn}},
        {0x100008 | 0x800000, {KeyID::metaLeft, KeyID::fn}},
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Coordinator::heldKeys(c.flags), c.keys) << std::hex << c.flags;
}

TEST_F(KeyRoad, ResetForgetsHeldKeysButKeepsLatches) {
    make();
    coordinator->latchesChanged({KeyID::shiftLeft});
    down(KeyID::keyA);
    capsLock = true;
    coordinator->resetKeys();
    EXPECT_TRUE(coordinator->pressedKeys().empty());
    EXPECT_TRUE(board->last.capsLockOn);
    EXPECT_EQ(coordinator->latches(), KeySet{KeyID::shiftLeft});
}

TEST_F(KeyRoad, GoneCoordinatorLeavesNoTimerBehind) {
    make();
    down(KeyID::keyA);
    ASSERT_TRUE(scheduler.isArmed());
    coordinator.reset();
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(transactions.presented);
}

}  // namespace
}  // namespace orvanta::testing
