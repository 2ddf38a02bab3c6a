#include "core/pill/pill_model.h"

#include <gtest/gtest.h>

#include "core/text/unicode.h"
#include "pill_printing.h"

namespace orvanta {
namespace {

using Caps = std::vector<KeyCapText>;

const Caps cmdC{KeyCapText::text("Super"), KeyCapText::text("C")};
const Caps cmdV{KeyCapText::text("Super"), KeyCapText::text("V")};
const Caps cmdK{KeyCapText::text("Super"), KeyCapText::text("K")};
const Caps arrowUp{KeyCapText::text("↑")};
const Caps spaceCaps{KeyCapText::text("Space")};

Caps join(Caps a, const Caps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

PillSettings settingsWith(PillFilter filter, int64_t historyLength = 4, double fadeAfter = 2.5) {
    return PillSettings(filter, historyLength, fadeAfter, 1.0);
}

std::vector<PillChip> chips(const PillModel& model) {
    std::vector<PillChip> out;
    for (const auto& item : model.items())
        out.push_back(item.chip);
    return out;
}

std::vector<int64_t> liveIDs(const PillModel& model) {
    std::vector<int64_t> out;
    for (const auto& item : model.items())
        if (item.isLive())
            out.push_back(item.id);
    return out;
}

PillChip shortcutChip(Caps caps, std::optional<std::string> name, int64_t count = 1) {
    return PillChip::keys(std::move(caps), std::move(name), count, ChipKind::shortcut);
}

TEST(PillModel, TypingRunsJoinWhileTheGapStaysUnderASecond) {
    PillModel model;
    EXPECT_TRUE(model.apply(PillInput::typed("h"), 10.0));
    EXPECT_TRUE(model.apply(PillInput::typed("i"), 10.25));
    EXPECT_TRUE(model.apply(PillInput::typed("!"), 11.1875));  // 0.9375 after the last key
    ASSERT_EQ(model.items().size(), 1u);
    EXPECT_EQ(model.items()[0].chip, PillChip::typing("hi!"));
    EXPECT_EQ(model.items()[0].touched, 11.1875);

    // Exactly one second after the last key a new run starts.
    EXPECT_TRUE(model.apply(PillInput::typed("a"), 12.1875));
    EXPECT_EQ(chips(model), (std::vector{PillChip::typing("hi!"), PillChip::typing("a")}));

    // So does any letter after a shortcut chip.
    model.apply(PillInput::shortcut(cmdC, "Copy", false), 12.25);
    model.apply(PillInput::typed("b"), 12.375);
    EXPECT_EQ(model.items().back().chip, PillChip::typing("b"));
    EXPECT_EQ(model.items().size(), 4u);
}

// A long run keeps its last words within twenty-four characters, the ellipsis in front counted: cut at
// a word's start, since a word cut in the middle reads as a typo.
TEST(PillModel, ALongTypingRunIsCutAtAWordsStartWithAnEllipsis) {
    std::string thirtyAccents, twentyThreeAccents;
    for (int i = 0; i < 30; ++i)
        thirtyAccents += "e\u0301";
    for (int i = 0; i < 23; ++i)
        twentyThreeAccents += "e\u0301";
    const struct {
        std::string typed;
        bool atOnce;  // one input, as a character lent for a whole word or a composed run comes
        std::string pill;
    } cases[] = {
        {"Today: shortcuts in Mousepad", false, "\u2026shortcuts in Mousepad"},
        {"Welcome back to the second lesson", false, "\u2026to the second lesson"},
        {"Welcome back to the second lesson", true, "\u2026to the second lesson"},
        {"Cut  between   two spaces, twice", false, "\u2026two spaces, twice"},
        {"twenty-four characters!!", false, "twenty-four characters!!"},
        // One word longer than the pill is cut where it must be.
        {"abcdefghijklmnopqrstuvwxyzabcd", false, "\u2026hijklmnopqrstuvwxyzabcd"},
        // Characters, not bytes or code points: an e with a combining accent is one character.
        {thirtyAccents, true, "\u2026" + twentyThreeAccents},
        {thirtyAccents, false, "\u2026" + twentyThreeAccents},
    };
    for (const auto& c : cases) {
        PillModel model;
        double now = 1.0;
        if (c.atOnce) {
            model.apply(PillInput::typed(c.typed), now);
        } else {
            for (std::size_t i = 0; i < c.typed.size(); now += 0.125) {
                std::size_t next = i + 1;
                while (next < c.typed.size() && (static_cast<unsigned char>(c.typed[next]) & 0xC0) == 0x80)
                    ++next;
                if (c.typed[i] == ' ')
                    model.apply(PillInput::space(false, true), now);
                else
                    model.apply(PillInput::typed(c.typed.substr(i, next - i)), now);
                i = next;
            }
        }
        ASSERT_EQ(model.items().size(), 1u) << c.typed;
        EXPECT_EQ(model.items()[0].chip, PillChip::typing(c.pill)) << c.typed;
    }
}

TEST(PillModel, MalformedTypedTextIsMadeValid) {
    PillModel model;
    model.apply(PillInput::typed("a\xff"), 1.0);
    model.apply(PillInput::typed("\xc3"), 1.25);
    EXPECT_EQ(model.items()[0].chip, PillChip::typing("a\uFFFD\uFFFD"));
}

TEST(PillModel, Spaces) {
    PillModel model;
    model.apply(PillInput::typed("a"), 1.0);
    EXPECT_TRUE(model.apply(PillInput::space(false, true), 1.5));
    EXPECT_EQ(chips(model), std::vector{PillChip::typing("a ")});

    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 2.0);
    model.apply(PillInput::space(false, false), 2.25);
    model.apply(PillInput::space(false, false), 2.5);
    EXPECT_EQ(model.items().back().chip, PillChip::keys(spaceCaps, std::nullopt, 2, ChipKind::special));

    // A held space bar refreshes its chip and counts nothing.
    const auto before = model.items().size();
    EXPECT_TRUE(model.apply(PillInput::space(true, false), 2.75));
    EXPECT_FALSE(model.apply(PillInput::space(true, false), 2.75));
    EXPECT_EQ(model.items().size(), before);
    EXPECT_EQ(model.items().back().touched, 2.75);
    EXPECT_EQ(model.items().back().chip, PillChip::keys(spaceCaps, std::nullopt, 2, ChipKind::special));
}

TEST(PillModel, SameShortcutAgainCountsUpOnOneChip) {
    PillModel model;
    model.apply(PillInput::shortcut(cmdC, "Copy", false), 1.0);
    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 1.25);
    EXPECT_EQ(chips(model), std::vector{shortcutChip(cmdC, "Copy", 2)});
    EXPECT_TRUE(model.apply(PillInput::shortcut(cmdC, "Copy Style", false), 1.5));
    EXPECT_EQ(chips(model), std::vector{shortcutChip(cmdC, "Copy Style", 3)});
    EXPECT_EQ(model.items()[0].touched, 1.5);
    EXPECT_EQ(model.items()[0].id, 1);

    model.apply(PillInput::shortcut(cmdV, "Paste", false), 1.75);
    model.apply(PillInput::shortcut(cmdC, "Copy", false), 2.0);
    EXPECT_EQ(chips(model), (std::vector{shortcutChip(cmdC, "Copy Style", 3), shortcutChip(cmdV, "Paste"),
                                         shortcutChip(cmdC, "Copy")}));
    // A special key with the same keycaps is another kind of chip.
    model.apply(PillInput::special(cmdC, "Copy", false), 2.25);
    EXPECT_EQ(model.items().size(), 4u);
}

TEST(PillModel, HeldKeyKeepsItsChipAliveWithoutCounting) {
    PillModel model;
    model.apply(PillInput::special(arrowUp, "Up", false), 1.0);
    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 1.5);
    for (double now = 2.0; now <= 8.0; now += 0.5) {
        model.tick(now);
        EXPECT_TRUE(model.items()[0].isLive()) << now;
        model.apply(PillInput::special(arrowUp, "Up", true), now);
    }
    // The arrow chip lives on while the ⌘C chip before it has faded and left.
    ASSERT_EQ(model.items().size(), 1u);
    EXPECT_EQ(model.items()[0].chip, PillChip::keys(arrowUp, "Up", 1, ChipKind::special));
    EXPECT_EQ(model.items()[0].touched, 8.0);

    // A repeat with no chip to refresh adds one.
    model.apply(PillInput::shortcut(cmdV, "Paste", true), 8.25);
    EXPECT_EQ(model.items().back().chip, shortcutChip(cmdV, "Paste"));
}

TEST(PillModel, HistoryLimitMakesTheOldestLeave) {
    PillModel model(settingsWith(PillFilter::everything, 4));
    const Caps keys[] = {cmdC, cmdV, cmdK, arrowUp};
    double now = 1.0;
    for (const auto& caps : keys)
        model.apply(PillInput::shortcut(caps, std::nullopt, false), now += 0.125);
    EXPECT_EQ(liveIDs(model), (std::vector<int64_t>{1, 2, 3, 4}));

    model.apply(PillInput::typed("z"), 2.0);
    EXPECT_EQ(liveIDs(model), (std::vector<int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(model.items()[0].leavingSince, 2.0);
    EXPECT_EQ(model.nextDeadline(), 2.0 + PillModel::leaveDuration);

    EXPECT_FALSE(model.tick(2.25));
    EXPECT_EQ(model.items().size(), 5u);
    EXPECT_TRUE(model.tick(2.3));
    EXPECT_EQ(model.items().front().id, 2);
}

TEST(PillModel, FadingAtItsBoundaries) {
    PillModel model(settingsWith(PillFilter::everything, 4, 2.5));
    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 10.0);
    EXPECT_EQ(model.nextDeadline(), 12.5);
    EXPECT_FALSE(model.tick(12.4375));
    EXPECT_TRUE(model.items()[0].isLive());

    EXPECT_TRUE(model.tick(12.5));
    EXPECT_EQ(model.items()[0].leavingSince, 12.5);
    ASSERT_TRUE(model.nextDeadline());
    EXPECT_DOUBLE_EQ(*model.nextDeadline(), 12.8);
    EXPECT_FALSE(model.tick(12.75));
    // 12.5 + 0.3 rounds to a neighbour of 12.8; the chip still leaves at 12.8.
    EXPECT_TRUE(model.tick(12.8));
    EXPECT_TRUE(model.items().empty());
    EXPECT_EQ(model.nextDeadline(), std::nullopt);

    // A deadline reached by a sum that rounds one step high still counts as reached.
    PillModel rounding(settingsWith(PillFilter::everything, 4, 1.1));
    rounding.apply(PillInput::shortcut(cmdC, std::nullopt, false), 0.1);
    ASSERT_GT(0.1 + 1.1, 1.2);
    EXPECT_TRUE(rounding.tick(1.2));
    EXPECT_FALSE(rounding.items()[0].isLive());

    // A chip that is leaving does not take typing.
    PillModel typing;
    typing.apply(PillInput::typed("a"), 1.0);
    typing.apply(PillInput::typed("b"), 3.5);
    EXPECT_EQ(chips(typing), (std::vector{PillChip::typing("a"), PillChip::typing("b")}));
}

TEST(PillModel, StatusLineStaysLastAndNeverFadesByTime) {
    PillModel model;
    EXPECT_TRUE(model.setStatus(PillStatus::paused(), 1.0));
    const PillChip paused = PillChip::keys({KeyCapText::symbol("pause.fill")}, "Paused", 1, ChipKind::status);
    EXPECT_EQ(chips(model), std::vector{paused});
    EXPECT_EQ(model.nextDeadline(), std::nullopt);

    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 1.25);
    model.apply(PillInput::typed("a"), 1.5);
    EXPECT_EQ(chips(model), (std::vector{shortcutChip(cmdC, std::nullopt), PillChip::typing("a"), paused}));
    EXPECT_EQ(model.nextDeadline(), 3.75);

    model.tick(3.75);
    model.tick(4.0);
    model.tick(100.0);
    EXPECT_EQ(chips(model), std::vector{paused});
    EXPECT_TRUE(model.items()[0].isLive());

    // Another status replaces the chip in place; the same one again changes nothing.
    const int64_t id = model.items()[0].id;
    EXPECT_TRUE(model.setStatus(PillStatus::hiddenIn("Mail"), 101.0));
    EXPECT_EQ(model.items()[0].id, id);
    EXPECT_EQ(model.items()[0].touched, 1.0);
    EXPECT_EQ(model.items()[0].chip, PillChip::keys({KeyCapText::symbol("lock.fill")},
                                                    "Typing hidden in Mail", 1, ChipKind::status));
    EXPECT_FALSE(model.setStatus(PillStatus::hiddenIn("Mail"), 101.25));

    EXPECT_TRUE(model.setStatus(std::nullopt, 102.0));
    EXPECT_EQ(model.items()[0].leavingSince, 102.0);
    EXPECT_FALSE(model.setStatus(std::nullopt, 102.125));
    // While the old line leaves, a new status gets a line of its own at the end.
    EXPECT_TRUE(model.setStatus(PillStatus::paused(), 102.25));
    ASSERT_EQ(model.items().size(), 2u);
    EXPECT_EQ(model.items()[1].chip, paused);
    EXPECT_TRUE(model.items()[1].isLive());
    EXPECT_TRUE(model.tick(102.3));
    EXPECT_EQ(chips(model), std::vector{paused});
}

TEST(PillModel, StatusLineIsOutsideTheHistoryLimit) {
    PillModel model(settingsWith(PillFilter::everything, 1));
    model.setStatus(PillStatus::secureInput(), 1.0);
    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 1.25);
    EXPECT_EQ(liveIDs(model), (std::vector<int64_t>{2, 1}));
    model.apply(PillInput::shortcut(cmdV, std::nullopt, false), 1.5);
    EXPECT_EQ(liveIDs(model), (std::vector<int64_t>{3, 1}));
}

TEST(PillModel, TwoStepShortcutReplacesItsFirstStep) {
    const Caps chord = join(cmdK, cmdC);
    PillModel model;
    model.apply(PillInput::shortcut(cmdK, std::nullopt, false), 1.0);
    EXPECT_TRUE(model.apply(PillInput::chord(cmdK, cmdC, "Comment"), 1.25));
    ASSERT_EQ(model.items().size(), 1u);
    EXPECT_EQ(model.items()[0].id, 1);
    EXPECT_EQ(model.items()[0].chip, shortcutChip(chord, "Comment"));
    EXPECT_EQ(model.items()[0].touched, 1.25);

    // Both steps again: the new first step goes and the chord chip counts.
    model.apply(PillInput::shortcut(cmdK, std::nullopt, false), 1.5);
    model.apply(PillInput::chord(cmdK, cmdC, "Comment Line"), 1.75);
    EXPECT_EQ(chips(model), std::vector{shortcutChip(chord, "Comment Line", 2)});
    EXPECT_EQ(model.items()[0].touched, 1.75);

    // A first step pressed twice gives up only its last press to the chord.
    PillModel twice;
    twice.apply(PillInput::shortcut(cmdK, std::nullopt, false), 1.0);
    twice.apply(PillInput::shortcut(cmdK, std::nullopt, false), 1.25);
    twice.apply(PillInput::chord(cmdK, cmdC, "Comment"), 1.5);
    EXPECT_EQ(chips(twice), (std::vector{shortcutChip(cmdK, std::nullopt), shortcutChip(chord, "Comment")}));
    EXPECT_EQ(twice.items()[0].touched, 1.25);

    // A layer key is never a first step; without a first step the chord merges into the newest chip.
    PillModel layered;
    layered.apply(PillInput::layer(cmdK, "Nav"), 1.0);
    layered.apply(PillInput::chord(cmdK, cmdC, "Comment"), 1.25);
    layered.apply(PillInput::chord(cmdK, cmdC, "Comment"), 1.5);
    EXPECT_EQ(chips(layered), (std::vector{PillChip::keys(cmdK, "Nav", 1, ChipKind::layer),
                                           shortcutChip(chord, "Comment", 2)}));
}

TEST(PillModel, LayerNoticeAndClickMerging) {
    PillModel model(settingsWith(PillFilter::shortcutsOnly, 8));
    model.apply(PillInput::layer(arrowUp, "Nav"), 1.0);
    model.apply(PillInput::layer(arrowUp, "Nav Up"), 1.125);
    model.apply(PillInput::notice("Saved"), 1.25);
    model.apply(PillInput::notice("Saved again"), 1.375);
    model.apply(PillInput::click(cmdC, "Click"), 1.5);
    model.apply(PillInput::click(cmdC, "Click"), 1.625);
    model.apply(PillInput::click(cmdC, "Double Click"), 1.75);
    const Caps notice{KeyCapText::symbol("exclamationmark.circle")};
    EXPECT_EQ(chips(model), (std::vector{PillChip::keys(arrowUp, "Nav Up", 2, ChipKind::layer),
                                         PillChip::keys(notice, "Saved again", 2, ChipKind::notice),
                                         PillChip::keys(cmdC, "Click", 2, ChipKind::click),
                                         PillChip::keys(cmdC, "Double Click", 1, ChipKind::click)}));
}

TEST(PillModel, FiltersDropWhatTheyDoNotSpell) {
    const struct {
        PillFilter filter;
        PillInput input;
        bool shown;
    } cases[] = {
        {PillFilter::shortcutsOnly, PillInput::typed("a"), false},
        {PillFilter::shortcutsOnly, PillInput::space(false, false), false},
        {PillFilter::shortcutsOnly, PillInput::special(arrowUp, "Up", false), false},
        {PillFilter::shortcutsOnly, PillInput::shortcut(cmdC, std::nullopt, false), true},
        {PillFilter::shortcutsOnly, PillInput::chord(cmdK, cmdC, "Comment"), true},
        {PillFilter::shortcutsOnly, PillInput::layer(cmdK, "Nav"), true},
        {PillFilter::shortcutsOnly, PillInput::notice("Saved"), true},
        {PillFilter::shortcutsOnly, PillInput::click(cmdK, "Click"), true},
        {PillFilter::shortcutsAndSpecialKeys, PillInput::typed("a"), false},
        {PillFilter::shortcutsAndSpecialKeys, PillInput::space(false, true), false},
        {PillFilter::shortcutsAndSpecialKeys, PillInput::space(false, false), true},
        {PillFilter::shortcutsAndSpecialKeys, PillInput::special(arrowUp, "Up", false), true},
    };
    for (const auto& c : cases) {
        PillModel model(settingsWith(c.filter));
        model.apply(PillInput::shortcut(cmdV, std::nullopt, false), 1.0);
        EXPECT_EQ(model.apply(c.input, 1.25), c.shown) << testing::PrintToString(c.input);
        EXPECT_EQ(model.items().size(), c.shown ? 2u : 1u) << testing::PrintToString(c.input);
    }

    // Under shortcutsAndSpecialKeys a space never joins typing: it is its own chip.
    PillModel model(settingsWith(PillFilter::shortcutsAndSpecialKeys));
    model.apply(PillInput::space(false, false), 1.0);
    EXPECT_EQ(chips(model), std::vector{PillChip::keys(spaceCaps, std::nullopt, 1, ChipKind::special)});

    // A dropped input still ages the row, and says so.
    PillModel aging(settingsWith(PillFilter::shortcutsOnly));
    aging.apply(PillInput::shortcut(cmdV, std::nullopt, false), 1.0);
    EXPECT_TRUE(aging.apply(PillInput::typed("a"), 3.5));
    EXPECT_EQ(aging.items()[0].leavingSince, 3.5);
}

TEST(PillModel, UpdateRemovesTheSurplusAtOnce) {
    PillModel model(settingsWith(PillFilter::everything, 8, 10.0));
    model.setStatus(PillStatus::paused(), 0.5);
    for (int i = 0; i < 6; ++i)
        model.apply(PillInput::typed(std::string(1, static_cast<char>('a' + i))), 1.0 + i);
    ASSERT_EQ(liveIDs(model), (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 1}));

    EXPECT_TRUE(model.update(settingsWith(PillFilter::everything, 2)));
    EXPECT_EQ(liveIDs(model), (std::vector<int64_t>{6, 7, 1}));
    EXPECT_EQ(model.items().size(), 3u);
    EXPECT_EQ(model.settings().historyLength(), 2);

    EXPECT_FALSE(model.update(settingsWith(PillFilter::shortcutsOnly, 2, 5.0)));
    EXPECT_EQ(model.settings(), settingsWith(PillFilter::shortcutsOnly, 2, 5.0));
    EXPECT_EQ(model.nextDeadline(), 5.0 + 5.0);
}

TEST(PillModel, ClearKeepsTheStatusLineAndNeverReusesIDs) {
    PillModel model;
    model.apply(PillInput::shortcut(cmdC, std::nullopt, false), 1.0);
    model.apply(PillInput::typed("a"), 1.25);
    model.setStatus(PillStatus::paused(), 1.5);
    model.clear();
    ASSERT_EQ(model.items().size(), 1u);
    EXPECT_EQ(model.items()[0].id, 3);
    EXPECT_EQ(model.nextDeadline(), std::nullopt);

    model.clear();
    EXPECT_EQ(model.items().size(), 1u);
    model.apply(PillInput::typed("b"), 2.0);
    EXPECT_EQ(model.items()[0].id, 4);
    EXPECT_EQ(model.nextID(), 5);
}

}  // namespace
}  // namespace orvanta
