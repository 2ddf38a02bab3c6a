#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "core/keys/event_tap.h"
#include "core/keys/key_event.h"
#include "core/keys/key_state.h"
#include "core/legends/command_key_map.h"
#include "core/legends/legend_provider.h"
#include "core/pill/pill_classifier.h"
#include "input/posting/keymap_remaps.h"
#include "input/posting/xtest_text_poster.h"
#include "input/x11/x11_tap_system.h"
#include "input/xkb/input_source.h"
#include "input/xkb/xkb_layout.h"
#include "support/cannot_run.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

struct LegendCase {
    KeyID key;
    std::string base, shift, option, optionShift;
};

void expectLegends(const LegendSet& set, const std::vector<LegendCase>& cases, std::string_view layout) {
    for (const LegendCase& c : cases) {
        auto it = set.legends.find(c.key);
        ASSERT_NE(it, set.legends.end()) << layout << ' ' << rawValue(c.key);
        EXPECT_EQ(it->second.base, c.base) << layout << ' ' << rawValue(c.key);
        EXPECT_EQ(it->second.shift, c.shift) << layout << ' ' << rawValue(c.key);
        EXPECT_EQ(it->second.option, c.option) << layout << ' ' << rawValue(c.key);
        EXPECT_EQ(it->second.optionShift, c.optionShift) << layout << ' ' << rawValue(c.key);
    }
}

const std::vector<LegendCase>& usCases() {
    static const std::vector<LegendCase> cases{
        {KeyID::keyA, "a", "A", "", ""},
        {KeyID::digit2, "2", "@", "", ""},
        {KeyID::backquote, "`", "~", "", ""},
        {KeyID::slash, "/", "?", "", ""},
    };
    return cases;
}

const std::vector<LegendCase>& deCases() {
    static const std::vector<LegendCase> cases{
        {KeyID::keyY, "z", "Z", "\u2190", "\u00A5"},
        {KeyID::keyZ, "y", "Y", "\u00BB", "\u203A"},
        {KeyID::keyQ, "q", "Q", "@", "\u03A9"},
        {KeyID::digit2, "2", "\"", "\u00B2", "\u215B"},
        // Dead keys print their own mark.
        {KeyID::equal, "\u00B4", "`", "\u00B8", "\u02DB"},
        // ISO boards: the key left of 1 is the section key, the one beside the left shift backquote.
        {KeyID::intlSection, "^", "\u00B0", "\u2032", "\u2033"},
        {KeyID::backquote, "<", ">", "|", "\u02CD"},
    };
    return cases;
}

const std::vector<LegendCase>& frCases() {
    static const std::vector<LegendCase> cases{
        {KeyID::keyQ, "a", "A", "\u00E6", "\u00C6"},
        {KeyID::keyA, "q", "Q", "@", "\u03A9"},
        {KeyID::digit1, "&", "1", "\u00B9", "\u00A1"},
        {KeyID::bracketLeft, "^", "\u00A8", "\u00A8", "\u02DA"},
    };
    return cases;
}

TEST(XkbLayout, LegendsOfLayoutsById) {
    testing::PrivateHome home;
    struct Case {
        std::string id;
        std::string name;
        PhysicalStandard standard;
        const std::vector<LegendCase>& legends;
    };
    const Case cases[] = {
        {"xkb:us", "English (US)", PhysicalStandard::ansi, usCases()},
        {"com.apple.keylayout.US", "English (US)", PhysicalStandard::ansi, usCases()},
        {"xkb:de", "German", PhysicalStandard::iso, deCases()},
        {"xkb:fr", "French", PhysicalStandard::iso, frCases()},
    };
    for (const Case& c : cases) {
        auto layout = XkbLayout::fromID(c.id);
        ASSERT_TRUE(layout) << c.id;
        EXPECT_EQ(layout->name(), c.name);
        EXPECT_EQ(layout->physicalStandard(), c.standard) << c.id;
        const LegendSet set = LegendProvider::legends(layout);
        EXPECT_EQ(set.sourceName, c.name);
        EXPECT_FALSE(set.legends.contains(KeyID::space));
        EXPECT_TRUE(set.typing) << c.id;
        expectLegends(set, c.legends, c.id);
    }
}

TEST(XkbLayout, IdsAreCheckedBeforeAnythingIsCompiled) {
    testing::PrivateHome home;
    for (std::string_view id : {"xkb:nosuchlayout", "xkb:", "xkb:us(", "xkb:us(intl", "us", "xkb:../us",
                                "xkb:us(intl)x", "com.apple.keylayout.German"})
        EXPECT_FALSE(XkbLayout::fromID(id)) << id;
    auto variant = XkbLayout::fromID("xkb:us(dvorak)");
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->id(), "xkb:us(dvorak)");
    EXPECT_TRUE(variant->isASCIICapable());
    EXPECT_EQ(XkbLayout::fromID("xkb:jp")->physicalStandard(), PhysicalStandard::jis);
    EXPECT_FALSE(XkbLayout::fromID("xkb:ru")->isASCIICapable());
}

TEST(XkbLayout, TheRightAltCapSaysAltGrWhereItTypesTheThirdLevel) {
    for (const auto& [id, altGr] : {std::pair{"xkb:de", true},
                                    {"xkb:fr", true},
                                    {"xkb:us", false},
                                    {"xkb:us(intl)", true},
                                    {"xkb:gb", true},
                                    {"xkb:ru", false}}) {
        auto layout = XkbLayout::fromID(id);
        ASSERT_TRUE(layout) << id;
        EXPECT_EQ(layout->rightAltIsLevelThree(), altGr) << id;
        EXPECT_EQ(LegendProvider::legends(layout).altGr, altGr) << id;
    }
}

TEST(XkbLayout, DeadKeysComposeThroughTheCallersState) {
    testing::PrivateHome home;
    auto de = LayoutTyping::make(XkbLayout::fromID("xkb:de"));
    ASSERT_TRUE(de);
    uint32_t state = 0;
    auto pending = de->type(KeyID::equal, false, false, false, false, state);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(std::holds_alternative<PendingDeadKey>(*pending));
    EXPECT_NE(state, 0u);
    EXPECT_EQ(de->type(KeyID::keyE, false, false, false, false, state), ComposedText(TypedText{"\u00E9"}));
    EXPECT_EQ(state, 0u);
    // A key the dead key does not combine with comes out after its mark.
    de->type(KeyID::equal, false, false, false, false, state);
    EXPECT_EQ(de->type(KeyID::keyX, false, false, false, false, state), ComposedText(TypedText{"\u00B4x"}));
    // Shift and caps lock pick the upper case.
    EXPECT_EQ(de->type(KeyID::keyA, false, false, true, false, state), ComposedText(TypedText{"A"}));
    EXPECT_EQ(de->type(KeyID::keyY, true, false, false, false, state), ComposedText(TypedText{"Z"}));
    // A key without an X keycode leaves a pending dead key waiting.
    de->type(KeyID::equal, false, false, false, false, state);
    const uint32_t waiting = state;
    EXPECT_FALSE(de->type(KeyID::touchID, false, false, false, false, state));
    EXPECT_EQ(state, waiting);
}

TEST(XkbLayout, CommandKeyMapFollowsTheLayout) {
    testing::PrivateHome home;
    const CommandKeyMap de = LegendProvider::commandKeyMap(*XkbLayout::fromID("xkb:de"));
    EXPECT_EQ(de.plainIndex().at("z"), KeyID::keyY);
    EXPECT_TRUE(de.hasLatinLetters());
    const CommandKeyMap ru = LegendProvider::commandKeyMap(*XkbLayout::fromID("xkb:ru"));
    EXPECT_FALSE(ru.hasLatinLetters());
    const CommandKeyMap empty = LegendProvider::commandKeyMap(*XkbLayout::empty());
    EXPECT_TRUE(empty.plain().empty());
}

class X11InputSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::hasDisplay())
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(hold_.ok());
        ASSERT_TRUE(testing::run("setxkbmap -layout us"));
        auto x11 = X11Connection::open(&loop_);
        ASSERT_TRUE(x11) << message(x11.error());
        x11_ = std::move(*x11);
        auto source = InputSource::open(loop_, x11_);
        ASSERT_TRUE(source);
        source_ = std::move(*source);
        source_->onChange = [this] { ++changes_; };
        // Notices of the reset above may still be on their way.
        loop_.runUntil([] { return false; }, std::chrono::milliseconds(400));
        changes_ = 0;
    }

    void TearDown() override {
        if (testing::hasDisplay())
            testing::run("setxkbmap -layout us -option ''");
    }

    testing::PrivateHome home_;
    testing::ServerHold hold_;
    testing::PollLoop loop_;
    std::shared_ptr<X11Connection> x11_;
    std::unique_ptr<InputSource> source_;
    int changes_ = 0;
};

TEST_F(X11InputSourceTest, ALayoutChangeReachesTheCallbackOnceWithTheNewLegends) {
    struct Case {
        std::string layout;
        std::string id;
        PhysicalStandard standard;
        const std::vector<LegendCase>& legends;
    };
    const Case cases[] = {
        {"de", "xkb:de", PhysicalStandard::iso, deCases()},
        {"fr", "xkb:fr", PhysicalStandard::iso, frCases()},
        {"us", "xkb:us", PhysicalStandard::ansi, usCases()},
    };
    for (const Case& c : cases) {
        changes_ = 0;
        ASSERT_TRUE(testing::run("setxkbmap -layout " + c.layout));
        ASSERT_TRUE(loop_.runUntil([&] { return changes_ > 0; })) << c.layout;
        // The rest of the burst of notices must not call again.
        loop_.runUntil([] { return false; }, std::chrono::milliseconds(600));
        EXPECT_EQ(changes_, 1) << c.layout;
        auto current = std::dynamic_pointer_cast<const XkbLayout>(source_->currentLayout());
        ASSERT_TRUE(current);
        EXPECT_EQ(current->id(), c.id);
        EXPECT_EQ(source_->physicalStandard(), c.standard);
        expectLegends(LegendProvider::legends(current), c.legends, c.layout);
    }
}

TEST_F(X11InputSourceTest, TheASCIICapableLayoutIsAnotherGroupOrUS) {
    ASSERT_TRUE(testing::run("setxkbmap -layout ru,de"));
    ASSERT_TRUE(loop_.runUntil([&] { return changes_ > 0; }));
    auto current = std::dynamic_pointer_cast<const XkbLayout>(source_->currentLayout());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id(), "xkb:ru");
    auto ascii = std::dynamic_pointer_cast<const XkbLayout>(source_->asciiCapableLayout());
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->id(), "xkb:de");
    ASSERT_TRUE(testing::run("setxkbmap -layout ru"));
    ASSERT_TRUE(loop_.runUntil([&] {
        auto layout = std::dynamic_pointer_cast<const XkbLayout>(source_->asciiCapableLayout());
        return layout && layout->id() == "xkb:us";
    }));
}

TEST_F(X11InputSourceTest, TheTextPostersKeymapLoansAreNoLayoutChange) {
    auto connection = XTestConnection::open(x11_, {});
    ASSERT_TRUE(connection) << describe(connection.error());
    XTestTextPoster poster(*connection, {.reuseAfter = std::chrono::milliseconds(50),
                                         .restoreAfter = std::chrono::milliseconds(100)});
    constexpr char32_t snowman = U'\u2603';
    if (poster.spotFor(snowman))
        ORVANTA_CANNOT_RUN_HERE("the layout types the test character");
    const uint64_t loans = KeymapRemaps::count();
    ASSERT_TRUE(poster.post("\u2603"));
    ASSERT_EQ(KeymapRemaps::count(), loans + 1) << "no keycode was lent";
    // Long enough for the loan's notices to arrive and for the watcher's quiet period to run out.
    const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(4 * KeyboardWatcher::settleNs));
    loop_.runUntil([&] { return changes_ > 0; }, quiet);
    EXPECT_EQ(changes_, 0);

    ASSERT_TRUE(testing::run("setxkbmap -layout de"));
    ASSERT_TRUE(loop_.runUntil([&] { return changes_ > 0; }));
    loop_.runUntil([] { return false; }, quiet);
    EXPECT_EQ(changes_, 1);
}

// Typing at a quick pace right after Alt+Shift switched the group: every letter is spelled by the legends
// the change notice brought, read as the overlay reads them, before the letter itself is handed out.
TEST_F(X11InputSourceTest, KeysTypedRightAfterAGroupSwitchAreSpelledInTheNewGroup) {
    ASSERT_TRUE(testing::run("setxkbmap -layout us,ru -option grp:alt_shift_toggle"));
    ASSERT_TRUE(loop_.runUntil([&] { return changes_ > 0; }));
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(400));
    std::shared_ptr<const KeyTyping> typing = LegendProvider::legends(source_->currentLayout()).typing;
    source_->onChange = [&] { typing = LegendProvider::legends(source_->currentLayout()).typing; };
    std::string spelled;
    std::size_t letters = 0;
    EventTap tap(
        x11TapSystem(x11_, nullptr),
        [&](const KeyEvent& event) {
            const auto* down = std::get_if<KeyDown>(&event);
            uint32_t state = 0;
            if (down && kind(down->key) == KeyKind::character)
                ++letters;
            if (down && typing)
                if (auto text = typing->type(down->key, false, false, false, false, state))
                    if (const auto* typed = std::get_if<TypedText>(&*text))
                        spelled += typed->text;
        },
        [] {});
    ASSERT_EQ(tap.start(), TapStatus::running);

    // Left Alt, left Shift, then the keys of "ghbdtn", as a keyboard sends them: all in one go.
    const DisplayHandle keyboard = testing::openDisplay();
    ASSERT_TRUE(keyboard);
    auto key = [&](unsigned code, bool down) { XTestFakeKeyEvent(keyboard.get(), code, down, CurrentTime); };
    const struct { std::string_view typed; } cases[] = {{"\u043f\u0440\u0438\u0432\u0435\u0442"}, {"ghbdtn"}};
    for (const auto& c : cases) {
        spelled.clear();
        letters = 0;
        key(64, true);
        key(50, true);
        key(50, false);
        key(64, false);
        for (unsigned code : {42u, 43u, 56u, 40u, 28u, 57u}) {
            key(code, true);
            key(code, false);
        }
        XSync(keyboard.get(), False);
        EXPECT_TRUE(loop_.runUntil([&] { return letters == 6; })) << spelled;
        EXPECT_EQ(spelled, c.typed);
    }
    tap.stop();
}

// What the pill makes of the keys the server delivers, as the overlay feeds it: each key classified with
// the legends of the layout told last, a pending compose sequence kept from key to key. Typed text is
// written as it is, any other chip in brackets.
class XkbPillReader {
public:
    XkbPillReader(std::shared_ptr<X11Connection> x11, InputSource& source)
        : source_(source),
          legends_(LegendProvider::legends(source.currentLayout())),
          tap_(
              x11TapSystem(std::move(x11), nullptr), [this](const KeyEvent& event) { feed(event); }, [] {}) {
        source_.onChange = [this] { legends_ = LegendProvider::legends(source_.currentLayout()); };
    }
    ~XkbPillReader() {
        tap_.stop();
        source_.onChange = std::move(before_);
    }
    bool start() { return tap_.start() == TapStatus::running; }

    std::string text;
    int presses = 0;

private:
    void feed(const KeyEvent& event) {
        keys_.apply(event, 0);
        const auto* down = std::get_if<KeyDown>(&event);
        if (!down)
            return;
        ++presses;
        uint32_t working = state_;
        bool composed = false;
        auto none = [](const Combo&) { return std::optional<std::string>(); };
        auto compose = [&](KeyID key, KeyModifiers mods) -> std::optional<ComposedText> {
            composed = true;
            if (!legends_.typing)
                return std::nullopt;
            return legends_.typing->type(key, mods.contains(KeyModifiers::shift),
                                         mods.contains(KeyModifiers::option), false, false, working);
        };
        const auto answer = PillClassifier::classify(
            event, keys_.snapshot().pressed, false, legends_, true, TopRowMode::media, none, none, true,
            false, [] { return false; }, std::nullopt,
            [](const Combo&, const Combo&) { return std::optional<std::string>(); }, compose, KeySet{},
            legends_.composeKeys,
            [this](KeyID key, bool shift, bool numLock) {
                return legends_.typing ? legends_.typing->keypad(key, shift, numLock) : std::nullopt;
            });
        const auto* typed = answer ? std::get_if<PillInput::Typed>(&answer->value) : nullptr;
        state_ = composed && (!answer || typed) ? working : 0;
        if (typed) {
            text += typed->text;
        } else if (const auto* special = answer ? std::get_if<PillInput::Special>(&answer->value) : nullptr) {
            text += "[" + (special->name ? *special->name : special->keycaps.back().string()) + "]";
        }
    }

    InputSource& source_;
    std::function<void()> before_ = std::exchange(source_.onChange, nullptr);
    LegendSet legends_;
    KeyState keys_{0.5, 2};
    uint32_t state_ = 0;
    EventTap tap_;
};

// Compose sequences as the locale's compose table has them, whichever key the layout makes Compose.
TEST_F(X11InputSourceTest, ComposeSequencesComposeInThePill) {
    const struct {
        std::string option;
        std::vector<unsigned> keycodes;  // 135 Menu, 108 right Alt, then o c and a e
        std::string_view pill;
    } cases[] = {
        {"compose:menu", {135, 32, 54}, "\u00A9"},
        {"compose:ralt", {108, 32, 54, 108, 38, 26}, "\u00A9\u00E6"},
        {"", {135, 32, 54}, "[Menu]oc"},
    };
    const DisplayHandle keyboard = testing::openDisplay();
    ASSERT_TRUE(keyboard);
    for (const auto& c : cases) {
        changes_ = 0;
        ASSERT_TRUE(testing::run("setxkbmap -layout us -option '' -option '" + c.option + "'"));
        loop_.runUntil([&] { return changes_ > 0; }, std::chrono::seconds(2));
        loop_.runUntil([] { return false; }, std::chrono::milliseconds(400));
        XkbPillReader pill(x11_, *source_);
        ASSERT_TRUE(pill.start());
        for (unsigned code : c.keycodes) {
            XTestFakeKeyEvent(keyboard.get(), code, True, CurrentTime);
            XTestFakeKeyEvent(keyboard.get(), code, False, CurrentTime);
        }
        XSync(keyboard.get(), False);
        EXPECT_TRUE(loop_.runUntil([&] { return pill.presses == static_cast<int>(c.keycodes.size()); }))
            << c.option << ": " << pill.text;
        EXPECT_EQ(pill.text, c.pill) << c.option;
    }
}

TEST(InputSource, FallsBackToTheASCIICapableLayout) {
    auto us = XkbLayout::fromID("xkb:us");
    InputSource source([] { return nullptr; }, [us] { return us; });
    EXPECT_EQ(source.currentLayout(), us);
    InputSource nothing(nullptr, nullptr);
    EXPECT_TRUE(nothing.currentLayout()->data().empty());
}

}  // namespace
}  // namespace orvanta
