#include "app/layers/layer_action_runner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/keys/key_event.h"
#include "support/manual_scheduler.h"
#include "support/recording_key_poster.h"
#include "support/recording_text_poster.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

class LayerActionRunnerTest : public ::testing::Test {
protected:
    LayerActionRunnerTest()
        : runner(
              [this](const std::string& id) -> std::optional<fs::path> {
                  ++urlAsks;
                  if (id == "org.example.Editor")
                      return fs::path("/usr/share/applications/org.example.Editor.desktop");
                  return std::nullopt;
              },
              [this](const fs::path& path) { opened.push_back(path); }, keys, texts, [this] { return held; },
              scheduler, [this](const std::string& sentence) { notices.push_back(sentence); }) {}

    std::shared_ptr<RecordingKeyPoster> keys = std::make_shared<RecordingKeyPoster>();
    std::shared_ptr<testing::RecordingTextPoster> texts = std::make_shared<testing::RecordingTextPoster>();
    testing::ManualScheduler scheduler;
    testing::ManualScheduler recheck;
    bool held = false;
    int urlAsks = 0;
    std::vector<fs::path> opened;
    std::vector<std::string> notices;
    LayerActionRunner runner;
};

TEST_F(LayerActionRunnerTest, OpensFromTheDesktopEntryAskingAfreshEveryTime) {
    runner.run(LayerAction::openApp("org.example.Editor", "Editor"));
    runner.run(LayerAction::openApp("org.example.Editor", "Editor"));
    EXPECT_EQ(urlAsks, 2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].filename(), "org.example.Editor.desktop");
    EXPECT_TRUE(notices.empty());
}

TEST_F(LayerActionRunnerTest, AMissingApplicationIsNamedByItsNameOrElseItsIdentifier) {
    runner.run(LayerAction::openApp("org.example.Gone", "Gone"));
    runner.run(LayerAction::openApp("org.example.Nameless", ""));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "Gone is not installed. Pick another app in Settings, Layers.",
                           "org.example.Nameless is not installed. Pick another app in Settings, Layers.",
                       }));
}

TEST_F(LayerActionRunnerTest, TextWaitsForTheTriggerToBeReleased) {
    held = true;
    runner.run(LayerAction::typeText("first"));
    runner.run(LayerAction::typeText("second"));
    EXPECT_TRUE(texts->typed.empty());
    EXPECT_EQ(scheduler.delay, LayerActionRunner::snippetWait);

    runner.modifiersReleased();  // still held: nothing yet
    EXPECT_TRUE(texts->typed.empty());
    held = false;
    runner.modifiersReleased();
    EXPECT_EQ(texts->typed, std::vector<std::string>{"second"});
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(LayerActionRunnerTest, TextHeldTooLongIsDroppedWithASentence) {
    held = true;
    runner.run(LayerAction::typeText("late"));
    EXPECT_TRUE(scheduler.fire());
    held = false;
    runner.modifiersReleased();
    EXPECT_TRUE(texts->typed.empty());
    EXPECT_EQ(notices, std::vector<std::string>{"Release the keys to type the snippet."});
}

TEST_F(LayerActionRunnerTest, TextIsCutToTwoThousandCharactersAndItsFailureIsTold) {
    runner.run(LayerAction::typeText(std::string(2500, 'x')));
    ASSERT_EQ(texts->typed.size(), 1u);
    EXPECT_EQ(texts->typed[0].size(), 2000u);

    runner.run(LayerAction::typeText(""));
    EXPECT_EQ(texts->typed.size(), 1u);

    texts->failure = TextPostingError{TextPostingError::Reason::untypableCharacters, {"\u263A"}};
    runner.run(LayerAction::typeText("\u263A"));
    EXPECT_EQ(notices, std::vector<std::string>{"Nothing was typed: no key can type \u201C\u263A\u201D."});
}

TEST_F(LayerActionRunnerTest, AShortcutIsOneKeyDownAndOneKeyUpWithItsOwnModifiers) {
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)));
    ASSERT_EQ(keys->posted.size(), 2u);
    const auto& down = std::get<SyntheticKeyEvent>(keys->posted[0]);
    const auto& up = std::get<SyntheticKeyEvent>(keys->posted[1]);
    EXPECT_TRUE(down.isDown);
    EXPECT_FALSE(up.isDown);
    for (const SyntheticKeyEvent& event : {down, up}) {
        EXPECT_EQ(event.code, *macKeyCode(KeyID::keyN));
        EXPECT_EQ(event.flags & (EventFlags::command | EventFlags::shift), EventFlags::command);
    }
}

// A stored F13 to F15 is Print Screen, Scroll Lock or Pause on a PC board and the F-key itself on the
// others; the poster sends the one the flags mean.
TEST_F(LayerActionRunnerTest, AStoredF13IsSentAsThePCKeyOnAPCBoardAndAsTheFKeyElsewhere) {
    const struct {
        std::optional<bool> pcBoard;  // none: the runner is not told
        KeyID key;
        bool own;
    } cases[] = {
        {true, KeyID::f13, false}, {true, KeyID::f15, false},        {false, KeyID::f13, true},
        {false, KeyID::f14, true}, {std::nullopt, KeyID::f13, true}, {true, KeyID::f12, false},
    };
    for (const auto& c : cases) {
        runner.pcBoard = nullptr;
        if (c.pcBoard)
            runner.pcBoard = [pc = *c.pcBoard] { return pc; };
        keys->posted.clear();
        runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::control, c.key)));
        ASSERT_EQ(keys->posted.size(), 2u) << rawValue(c.key);
        for (const SyntheticEvent& posted : keys->posted) {
            const auto& event = std::get<SyntheticKeyEvent>(posted);
            EXPECT_EQ(event.code, *macKeyCode(c.key));
            EXPECT_EQ((event.flags & EventFlags::ownFunctionKey) != 0, c.own)
                << rawValue(c.key)
                << (c.pcBoard ? (*c.pcBoard ? " on a PC board" : " on another board") : "");
        }
    }
}

TEST_F(LayerActionRunnerTest, AShortcutWaitsForItsLayerKeyToBeReleased) {
    KeySet down{KeyID::keyS};
    runner.anyKeyDown = [&](const KeySet& keys) { return keys.intersects(down); };
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyS);
    EXPECT_TRUE(keys->posted.empty());
    runner.keyReleased(KeyID::keyT);
    EXPECT_TRUE(keys->posted.empty());
    down = {};
    runner.keyReleased(KeyID::keyS);
    EXPECT_EQ(keys->posted.size(), 2u);
    // Already released, or clicked on the board: at once.
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyS);
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)));
    EXPECT_EQ(keys->posted.size(), 6u);

    // A text waits for both the trigger and the layer key.
    down = {KeyID::keyT};
    held = true;
    runner.run(LayerAction::typeText("both"), KeyID::keyT);
    held = false;
    runner.modifiersReleased();
    EXPECT_TRUE(texts->typed.empty());
    down = {};
    runner.keyReleased(KeyID::keyT);
    EXPECT_EQ(texts->typed, std::vector<std::string>{"both"});
}

// A fast typist has the next layer key down before the last one's shortcut goes out. The tap holds the
// keyboard for that key, so a shortcut posted then would come back to the tap, not reach the application.
TEST_F(LayerActionRunnerTest, ShortcutsWaitUntilNoLayerKeyIsDownAndGoOutInTheOrderTheyRan) {
    KeySet down{KeyID::keyN};
    runner.anyKeyDown = [&](const KeySet& keys) { return keys.intersects(down); };
    runner.layerKeys = [] { return KeySet{KeyID::keyN, KeyID::keyM, KeyID::keyT}; };
    const auto codes = [&] {
        std::vector<std::pair<uint16_t, bool>> sent;
        for (const auto& post : keys->posted) {
            const auto& event = std::get<SyntheticKeyEvent>(post);
            sent.emplace_back(event.code, event.isDown);
        }
        return sent;
    };
    const uint16_t n = *macKeyCode(KeyID::keyN);
    const uint16_t m = *macKeyCode(KeyID::keyM);

    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyN);
    down = {KeyID::keyM};  // N up and M down in one breath
    runner.keyReleased(KeyID::keyN);
    EXPECT_TRUE(keys->posted.empty());
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyM)), KeyID::keyM);
    down = {KeyID::keyA};  // a key no layer uses keeps nothing waiting
    runner.keyReleased(KeyID::keyM);
    EXPECT_EQ(codes(),
              (std::vector<std::pair<uint16_t, bool>>{{n, true}, {n, false}, {m, true}, {m, false}}));

    // A text waits for the other layer keys too, once the trigger is up.
    down = {KeyID::keyM};
    runner.run(LayerAction::typeText("snippet"), KeyID::keyT);
    runner.modifiersReleased();
    EXPECT_TRUE(texts->typed.empty());
    down = {};
    runner.keyReleased(KeyID::keyM);
    EXPECT_EQ(texts->typed, std::vector<std::string>{"snippet"});

    // A keyboard the tap holds by the time the keys would go out refuses them: they wait for the next
    // release.
    keys->keyboardHeld = true;
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyM)), KeyID::keyM);
    runner.keyReleased(KeyID::keyM);
    EXPECT_EQ(keys->posted.size(), 4u);
    keys->keyboardHeld = false;
    runner.keyReleased(KeyID::keyT);
    EXPECT_EQ(keys->posted.size(), 6u);

    // Layers standing aside forget what waits.
    down = {KeyID::keyT};
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyN);
    runner.dropPending();
    down = {};
    runner.keyReleased(KeyID::keyT);
    EXPECT_EQ(keys->posted.size(), 6u);
}

// The last key event of a wait may be seen before the server's key map shows it (or, for the trigger
// we lift and press again around a shortcut, after it); no event at all says another client let the
// keyboard go. What waits goes out at a later look, without another key.
TEST_F(LayerActionRunnerTest, WhatWaitsGoesOutAtALaterLookWithoutAnotherKey) {
    runner.recheckScheduler = &recheck;
    KeySet down;
    runner.anyKeyDown = [&](const KeySet& keys) { return keys.intersects(down); };

    held = true;
    runner.run(LayerAction::typeText("snippet"), KeyID::keyT);
    runner.modifiersReleased();  // the trigger's release, while the key map still shows it held
    EXPECT_TRUE(texts->typed.empty());
    ASSERT_TRUE(recheck.isArmed());
    EXPECT_EQ(recheck.delay, LayerActionRunner::recheckFirst);
    EXPECT_TRUE(recheck.fire());
    EXPECT_TRUE(texts->typed.empty());
    EXPECT_EQ(recheck.delay, 2 * LayerActionRunner::recheckFirst)
        << "looked at less often while nothing moves";
    held = false;
    EXPECT_TRUE(recheck.fire());
    EXPECT_EQ(texts->typed, std::vector<std::string>{"snippet"});
    EXPECT_FALSE(recheck.isArmed()) << "nothing waits any more";

    // A shortcut refused while another client held the keyboard.
    keys->keyboardHeld = true;
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyN);
    runner.keyReleased(KeyID::keyN);
    EXPECT_TRUE(keys->posted.empty());
    keys->keyboardHeld = false;
    EXPECT_TRUE(recheck.fire());
    EXPECT_EQ(keys->posted.size(), 2u);
    EXPECT_FALSE(recheck.isArmed());

    // Layers standing aside stop the looks.
    down = {KeyID::keyN};
    runner.run(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyN)), KeyID::keyN);
    EXPECT_TRUE(recheck.isArmed());
    runner.dropPending();
    EXPECT_FALSE(recheck.isArmed());
}

TEST_F(LayerActionRunnerTest, ASymbolDoesNothingAndDropPendingIsSilent) {
    runner.run(LayerAction::showSymbol("globe"));
    EXPECT_TRUE(keys->posted.empty());
    held = true;
    runner.run(LayerAction::typeText("never"));
    runner.dropPending();
    EXPECT_FALSE(scheduler.isArmed());
    held = false;
    runner.modifiersReleased();
    EXPECT_TRUE(texts->typed.empty());
    EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace orvanta
