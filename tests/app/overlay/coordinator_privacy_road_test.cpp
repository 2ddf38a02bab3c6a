#include "coordinator_fixture.h"

namespace orvanta::testing {
namespace {

constexpr uint64_t shiftFlags = 0x20002;
constexpr uint64_t controlFlags = 0x40001;

using PrivacyRoad = CoordinatorTest;

// What the pill made of the keys, leaving out the status line.
enum class Caption { nothing, typed, dotted, chip };

Caption caption(const std::vector<PillItem>& items) {
    Caption seen = Caption::nothing;
    for (const PillItem& item : items) {
        if (const auto* typing = std::get_if<PillChip::Typing>(&item.chip.value)) {
            seen = typing->text.find("\u2022") != std::string::npos ? Caption::dotted : Caption::typed;
        } else if (std::get<PillChip::Keys>(item.chip.value).kind != ChipKind::status) {
            seen = Caption::chip;
        }
    }
    return seen;
}

// Every output a key reaches, for every privacy situation, in one table: the board's caps, the legends'
// layer, the pill, the key sounds, the face a held modifier brings, the Studio's stage and the Welcome's
// check (both through the board's keys), and the caps a click on the board may light. An output added to
// the key road answers here or fails here.
TEST_F(PrivacyRoad, EveryOutputOfAKeyFollowsThePrivacyState) {
    const PrivacyState shown = PrivacyState::open();
    const PrivacyState dots{false, TypingVisibility::dots, std::nullopt};
    const PrivacyState listed{false, TypingVisibility::hidden, PillStatus::hiddenIn("Vault")};
    const PrivacyState secure{false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")};
    const PrivacyState paused{true, TypingVisibility::hidden, PillStatus::paused()};

    enum class Keys { shiftH, controlShiftC, enter, backspace, heldControl, clickedA };
    const KeySet none;
    const KeySet shiftH{KeyID::shiftLeft, KeyID::keyH};
    const KeySet controlShiftC{KeyID::controlLeft, KeyID::shiftLeft, KeyID::keyC};
    const struct {
        const char* name;
        PrivacyState state;
        Keys keys;
        KeySet lit;
        Caption pill;
        size_t sounds;
        bool face;
        bool clickDark;
    } cases[] = {
        {"shown: Shift+H", shown, Keys::shiftH, shiftH, Caption::typed, 2, false, false},
        {"dotted: Shift+H", dots, Keys::shiftH, {KeyID::shiftLeft}, Caption::dotted, 2, false, false},
        {"listed: Shift+H", listed, Keys::shiftH, none, Caption::nothing, 2, false, false},
        {"secure: Shift+H", secure, Keys::shiftH, none, Caption::nothing, 0, false, false},
        {"paused: Shift+H", paused, Keys::shiftH, none, Caption::nothing, 0, false, false},

        {"shown: Ctrl+Shift+C", shown, Keys::controlShiftC, controlShiftC, Caption::chip, 3, false, false},
        {"listed: Ctrl+Shift+C", listed, Keys::controlShiftC, controlShiftC, Caption::chip, 3, false, false},
        {"secure: Ctrl+Shift+C", secure, Keys::controlShiftC, none, Caption::nothing, 0, false, false},

        {"shown: Enter", shown, Keys::enter, {KeyID::enter}, Caption::chip, 1, false, false},
        {"listed: Enter", listed, Keys::enter, {KeyID::enter}, Caption::chip, 1, false, false},
        {"secure: Enter", secure, Keys::enter, none, Caption::nothing, 0, false, false},

        {"dotted: Backspace", dots, Keys::backspace, {KeyID::backspace}, Caption::chip, 1, false, false},
        {"listed: Backspace", listed, Keys::backspace, none, Caption::nothing, 1, false, false},
        {"secure: Backspace", secure, Keys::backspace, none, Caption::nothing, 0, false, false},

        {"shown: Ctrl held",
         shown,
         Keys::heldControl,
         {KeyID::controlLeft},
         Caption::nothing,
         1,
         true,
         false},
        {"listed: Ctrl held",
         listed,
         Keys::heldControl,
         {KeyID::controlLeft},
         Caption::nothing,
         1,
         true,
         false},
        {"secure: Ctrl held", secure, Keys::heldControl, none, Caption::nothing, 0, false, false},
        {"paused: Ctrl held", paused, Keys::heldControl, none, Caption::nothing, 0, false, false},

        {"shown: A clicked", shown, Keys::clickedA, none, Caption::typed, 1, false, false},
        {"dotted: A clicked", dots, Keys::clickedA, none, Caption::dotted, 1, false, true},
        {"listed: A clicked", listed, Keys::clickedA, none, Caption::nothing, 1, false, true},
        {"secure: A clicked", secure, Keys::clickedA, none, Caption::nothing, 1, false, true},
        {"paused: A clicked", paused, Keys::clickedA, none, Caption::nothing, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallyDown = {};
        make();
        attachPill();
        coordinator->attach(sounds);
        sounds->heard.clear();
        coordinator->set(c.state);
        const size_t faces = board->faces.size();
        KeyID last = KeyID::keyA;
        switch (c.keys) {
            case Keys::shiftH:
                modifiers(KeyID::shiftLeft, shiftFlags);
                down(last = KeyID::keyH, shiftFlags);
                break;
            case Keys::controlShiftC:
                modifiers(KeyID::controlLeft, controlFlags);
                modifiers(KeyID::shiftLeft, controlFlags | shiftFlags);
                down(last = KeyID::keyC, controlFlags | shiftFlags);
                break;
            case Keys::enter:
                down(last = KeyID::enter);
                break;
            case Keys::backspace:
                down(last = KeyID::backspace);
                break;
            case Keys::heldControl:
                // Held past the cheatsheet's delay; the key state finds it still down when it asks.
                reallyDown = {KeyID::controlLeft};
                modifiers(last = KeyID::controlLeft, controlFlags);
                for (int ticks = 0; ticks < 4 && fireTimer();)
                    ++ticks;
                break;
            case Keys::clickedA:
                coordinator->clicked(KeyID::keyA, 0, false);
                break;
        }
        const KeySet lit = c.state.paused ? KeySet{} : board->last.pressed;
        EXPECT_EQ(lit, c.lit);
        EXPECT_TRUE(c.state.typing == TypingVisibility::shown || board->last.layer == CharacterLayer::base);
        EXPECT_EQ(caption(pill->last), c.pill);
        EXPECT_EQ(sounds->heard.size(), c.sounds);
        // What is voiced where typing is hidden cannot be told apart by its sound.
        if (c.state.typing == TypingVisibility::hidden) {
            for (const auto& heard : sounds->heard)
                EXPECT_EQ(heard.second, TypingVisibility::hidden);
        }
        bool faced = false;
        for (size_t i = faces; i < board->faces.size(); ++i)
            faced = faced || (board->faces[i] && !board->faces[i]->face.isKeys());
        EXPECT_EQ(faced, c.face);
        const KeyStateSnapshot stage{coordinator->pressedKeys(), false, CharacterLayer::shift, {}};
        EXPECT_EQ(coordinator->privacyFiltered(stage).pressed, c.lit);
        if (c.keys != Keys::clickedA)
            EXPECT_EQ(coordinator->shows(last), c.lit.contains(last));
        else
            EXPECT_EQ(board->last.dark.contains(KeyID::keyA), c.clickDark);
        // Only the status speaks for hidden typing.
        if (c.state.status) {
            ASSERT_FALSE(pill->last.empty());
            EXPECT_EQ(std::get<PillChip::Keys>(pill->last.back().chip.value).kind, ChipKind::status);
        }
    }
}

// The Enter that ends a password is pressed while the prompt waits and let go after it ended: it stays
// unheard to its release, while the next key shows.
TEST_F(PrivacyRoad, TheEndOfAPasswordIsAsHiddenAsThePassword) {
    make();
    attachPill();
    coordinator->attach(sounds);
    coordinator->set({false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")});
    down(KeyID::enter);
    coordinator->set(PrivacyState::open());
    EXPECT_TRUE(board->last.pressed.empty());
    EXPECT_TRUE(board->last.dark.contains(KeyID::enter));
    down(KeyID::enter, 0, true);
    up(KeyID::enter);
    EXPECT_TRUE(sounds->heard.empty());
    EXPECT_EQ(caption(pill->last), Caption::nothing);

    down(KeyID::keyX);
    EXPECT_EQ(board->last.pressed, KeySet{KeyID::keyX});
    EXPECT_EQ(sounds->heard.size(), 1u);
    EXPECT_EQ(pillText(), "x");

    // A key whose release went unheard while secure input held the keys is heard at its next press.
    coordinator->set({false, TypingVisibility::hidden, PillStatus::secureInputIn("xterm")});
    down(KeyID::keyQ);
    coordinator->set(PrivacyState::open());
    down(KeyID::keyQ);
    EXPECT_TRUE(board->last.pressed.contains(KeyID::keyQ));
}

}  // namespace
}  // namespace orvanta::testing
