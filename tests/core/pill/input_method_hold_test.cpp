#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/pill/input_method_hold.h"

namespace orvanta {
namespace {

KeyID keyNamed(const std::string& name) {
    if (name == "space")
        return KeyID::space;
    return static_cast<KeyID>(static_cast<int>(KeyID::keyA) + (name[0] - 'a'));
}

// Runs a script of what the keys and the input method do, one step a line: "hold K" (a key the pill would
// show as typed), "answer K taken|passed [first] [TEXT...]", "commit TEXT", "at SECONDS" (the clock moves
// and the hold ticks), "engine on|off", "preedit on|off", "focus none|context", "gone". Answers whole
// what the pill was given: typed text as it is, a space as " ", a key shown as a key as "[K]".
std::string run(const std::vector<std::string>& script, bool composing = true) {
    InputMethodHold hold;
    double now = 0;
    if (composing)
        hold.hear({InputMethodNews::Engine{true}}, now);
    std::string shown;
    for (const std::string& line : script) {
        std::istringstream words(line);
        std::string verb, key;
        words >> verb;
        if (verb == "hold") {
            words >> key;
            const KeyID id = keyNamed(key);
            PillInput typed = key == "space" ? PillInput::space(false, true) : PillInput::typed(key);
            std::string cap = key;
            cap[0] = static_cast<char>(std::toupper(cap[0]));
            hold.hold(id, typed, PillInput::special({KeyCapText::text(cap)}, std::nullopt, false), now);
        } else if (verb == "answer") {
            InputMethodNews::Answer answer;
            std::string how, word;
            words >> key >> how;
            answer.key = keyNamed(key);
            answer.taken = how == "taken";
            while (words >> word) {
                if (word == "first")
                    answer.keyFirst = true;
                else
                    answer.commits.push_back(word);
            }
            hold.hear({answer}, now);
        } else if (verb == "commit") {
            std::string text;
            words >> text;
            hold.hear({InputMethodNews::Commit{text}}, now);
        } else if (verb == "at") {
            words >> now;
            hold.tick(now);
        } else if (verb == "engine" || verb == "preedit" || verb == "focus") {
            std::string value;
            words >> value;
            if (verb == "engine")
                hold.hear({InputMethodNews::Engine{value == "on"}}, now);
            else if (verb == "preedit")
                hold.hear({InputMethodNews::Preedit{value == "on"}}, now);
            else
                hold.hear({InputMethodNews::Focus{value == "none" ? InputMethodFocus::none
                                                                  : InputMethodFocus::context}},
                          now);
        } else if (verb == "gone") {
            hold.hear({InputMethodNews::Gone{}}, now);
        }
        for (const PillInput& input : hold.take()) {
            if (const auto* typed = std::get_if<PillInput::Typed>(&input.value))
                shown += typed->text;
            else if (std::holds_alternative<PillInput::Space>(input.value))
                shown += " ";
            else if (const auto* special = std::get_if<PillInput::Special>(&input.value))
                shown += "[" + special->keycaps.front().string() + "]";
        }
    }
    return shown;
}

// Recorded from ibus's m17n engines (Greek el-kbd, Devanagari hi-itrans) as mousepad got the text.
TEST(InputMethodHold, ShowsWhatTheApplicationGot) {
    const struct {
        const char* what;
        std::vector<std::string> script;
        std::string shown;
    } cases[] = {
        {"each key commits its own letter",
         {"hold k", "answer k taken κ", "hold a", "answer a taken α"},
         "κα"},
        // "nam" and a space: "m" commits the syllable before it; the space, let pass, commits the last.
        {"the text comes before a key let pass",
         {"hold n", "answer n taken", "hold a", "answer a taken", "hold m", "answer m taken न", "hold a",
          "answer a taken", "hold space", "answer space passed म"},
         "नम "},
        {"a client that waits hands the key over first",
         {"hold n", "answer n taken", "hold a", "answer a taken", "hold m", "answer m taken न", "hold a",
          "answer a taken", "hold space", "answer space passed first म"},
         "न म"},
        {"an answer before its key", {"answer s taken म", "hold s"}, "म"},
        {"a client that waits, answered before the key",
         {"hold n", "answer n taken न", "answer space passed first म", "hold space"},
         "न म"},
        {"a key given up for, its text shown all the same", {"answer space passed first म", "at 1"}, "म"},
        {"a passed key answered before it came", {"answer x passed", "hold x"}, "x"},
        {"a key the input method never answers for shows as a key", {"hold k", "at 0.5", "at 1"}, "[K]"},
        {"keys wait behind one not yet answered",
         {"hold k", "hold a", "answer a taken α", "commit ω", "at 1", "hold b", "answer b taken β"},
         "[K]αωβ"},
        {"text committed behind a held key waits for it", {"hold k", "commit ω", "answer k taken κ"}, "κω"},
        {"an early answer lapses", {"answer k taken", "at 1", "hold k", "at 2"}, "[K]"},
        {"the input method gone, its held keys show as keys", {"hold k", "hold a", "gone"}, "[K][A]"},
        {"the same key twice, answered in turn",
         {"hold a", "hold a", "answer a taken α", "answer a passed"},
         "αa"},
        {"committed text but for a layout's engine",
         {"commit ω", "engine off", "commit ψ", "answer k taken κ"},
         "ω"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.script), c.shown) << c.what;
}

TEST(InputMethodHold, HoldsWhileTheInputMethodMayCompose) {
    const struct {
        bool engineComposes;
        bool preeditOpen;
        std::optional<InputMethodFocus> focus;
        bool holds;
    } cases[] = {
        {false, false, std::nullopt, false},         {true, false, std::nullopt, true},
        {false, true, std::nullopt, true},           {true, false, InputMethodFocus::context, true},
        {true, true, InputMethodFocus::none, false},
    };
    for (const auto& c : cases) {
        InputMethodHold hold;
        hold.hear({InputMethodNews::Engine{c.engineComposes}}, 0);
        hold.hear({InputMethodNews::Preedit{c.preeditOpen}}, 0);
        if (c.focus)
            hold.hear({InputMethodNews::Focus{*c.focus}}, 0);
        EXPECT_EQ(hold.holds(), c.holds) << c.engineComposes << c.preeditOpen;
        hold.hear({InputMethodNews::Gone{}}, 0);
        EXPECT_FALSE(hold.holds());
    }

    // A key no client of the input method asked about: where the focus was not known, the window in front
    // is none of its clients; where it was, the input method hangs, and keys are still held.
    for (const bool focusKnown : {false, true}) {
        InputMethodHold hold;
        hold.hear({InputMethodNews::Engine{true}}, 0);
        if (focusKnown)
            hold.hear({InputMethodNews::Focus{InputMethodFocus::context}}, 0);
        hold.hold(KeyID::keyK, PillInput::typed("k"), PillInput::typed("K"), 0);
        hold.tick(InputMethodHold::answerWait);
        EXPECT_EQ(hold.holds(), focusKnown);
        hold.hear({InputMethodNews::Focus{InputMethodFocus::context}}, 2);
        EXPECT_TRUE(hold.holds());
    }

    // Another input method standing in for ibus, which cannot name its engine: a key none of its clients
    // on ibus's bus asks about may still be composed on a road of its own, and the focus leaving them
    // says nothing either. Each key is held, and shows as its key.
    InputMethodHold standIn;
    standIn.hear({InputMethodNews::Engine{true, false}}, 0);
    standIn.hold(KeyID::keyK, PillInput::typed("k"),
                 PillInput::special({KeyCapText::text("K")}, std::nullopt, false), 0);
    standIn.tick(InputMethodHold::answerWait);
    EXPECT_TRUE(standIn.holds());
    standIn.hear({InputMethodNews::Focus{InputMethodFocus::none}}, 2);
    EXPECT_TRUE(standIn.holds());
    standIn.hold(KeyID::keyA, PillInput::typed("a"),
                 PillInput::special({KeyCapText::text("A")}, std::nullopt, false), 2);
    standIn.tick(2 + InputMethodHold::answerWait);
    const std::vector<PillInput> shown = standIn.take();
    ASSERT_EQ(shown.size(), 2u);
    for (const PillInput& input : shown)
        EXPECT_TRUE(std::holds_alternative<PillInput::Special>(input.value));
}

TEST(InputMethodHold, WakesOnlyForAKeyStillWaiting) {
    InputMethodHold hold;
    hold.hear({InputMethodNews::Engine{true}}, 0);
    EXPECT_EQ(hold.nextDeadline(), std::nullopt);
    hold.hold(KeyID::keyK, PillInput::typed("k"), PillInput::typed("K"), 0.25);
    hold.hold(KeyID::keyA, PillInput::typed("a"), PillInput::typed("A"), 0.5);
    EXPECT_EQ(hold.nextDeadline(), 1.25);
    hold.hear({InputMethodNews::Answer{KeyID::keyK, true, {"κ"}, false}}, 0.5);
    EXPECT_EQ(hold.nextDeadline(), 1.5);
    hold.hear({InputMethodNews::Answer{KeyID::keyA, true, {"α"}, false}}, 0.5);
    EXPECT_EQ(hold.nextDeadline(), std::nullopt);

    // Text that waits for a key the client hands over first wakes the hold when the key is given up for.
    hold.hear({InputMethodNews::Answer{KeyID::space, false, {"म"}, true}}, 3);
    EXPECT_EQ(hold.nextDeadline(), 3 + InputMethodHold::answerWait);
    hold.tick(3 + InputMethodHold::answerWait);
    EXPECT_EQ(hold.nextDeadline(), std::nullopt);

    // The pill switched off forgets what it held.
    hold.hold(KeyID::keyK, PillInput::typed("k"), PillInput::typed("K"), 0.75);
    hold.clear();
    EXPECT_TRUE(hold.take().empty());
    EXPECT_EQ(hold.nextDeadline(), std::nullopt);
}

}  // namespace
}  // namespace orvanta
