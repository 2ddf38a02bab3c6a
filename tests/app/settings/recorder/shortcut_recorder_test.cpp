#include "app/settings/recorder/shortcut_recorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "input/x11/evdev_keys.h"
#include "support/app_test_support.h"

namespace orvanta::testing {
namespace {

constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers shift = KeyModifiers::shift;

// Sends one key as the X11 platform delivers it: the X keycode as the native scan code.
bool press(QWidget& widget, KeyID key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false,
           int qtKey = Qt::Key_unknown) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, *xKeycodeForKeyID(key), 0, 0, QString(), repeat);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

void modifier(QWidget& widget, int qtKey, QEvent::Type type, Qt::KeyboardModifiers after) {
    QKeyEvent event(type, qtKey, after, 0, 0, 0);
    QCoreApplication::sendEvent(&widget, &event);
}

class ShortcutRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        token = center.observe([this](bool any) { told.push_back(any); });
        recorder = std::make_unique<ShortcutRecorder>();
        recorder->setRecordingCenter(center);
        recorder->onRecord = [this](const std::optional<RecordedShortcut>& shortcut) {
            recorded.push_back(shortcut);
        };
    }
    void TearDown() override {
        recorder.reset();
        center.forget(token);
    }

    ShortcutRecording center;
    ShortcutRecording::Token token = 0;
    std::vector<bool> told;
    std::vector<std::optional<RecordedShortcut>> recorded;
    std::unique_ptr<ShortcutRecorder> recorder;
};

TEST_F(ShortcutRecorderTest, RecordsClearsAndCancels) {
    EXPECT_EQ(recorder->displayText(), "Click to record");
    recorder->startRecording();
    EXPECT_TRUE(center.anyRecording());
    EXPECT_EQ(recorder->displayText(), "Press the shortcut");

    // A bare letter, Tab or Space is recorded as it is; the verdict judges it later.
    press(*recorder, KeyID::tab);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.back(), (RecordedShortcut{{}, KeyID::tab}));
    EXPECT_FALSE(recorder->isRecording());

    // Ctrl with Backspace is a shortcut; only a bare Backspace clears.
    recorder->startRecording();
    press(*recorder, KeyID::backspace, Qt::ControlModifier);
    EXPECT_EQ(recorded.back(), (RecordedShortcut{ctrl, KeyID::backspace}));
    recorder->startRecording();
    press(*recorder, KeyID::escape, Qt::ShiftModifier);
    EXPECT_EQ(recorded.back(), (RecordedShortcut{shift, KeyID::escape}));

    // A repeat records nothing; a bare Escape cancels and keeps the shortcut.
    recorder->startRecording();
    press(*recorder, KeyID::keyK, Qt::ControlModifier, true);
    EXPECT_TRUE(recorder->isRecording());
    press(*recorder, KeyID::escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorder->shortcut(), (RecordedShortcut{shift, KeyID::escape}));

    recorder->startRecording();
    press(*recorder, KeyID::backspace);
    EXPECT_EQ(recorded.back(), std::nullopt);
    EXPECT_EQ(recorder->shortcut(), std::nullopt);
    EXPECT_EQ(recorder->displayText(), "Click to record");

    // Every start and stop was told, and nothing records now.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
}

TEST_F(ShortcutRecorderTest, HeldModifiersShowWhileRecording) {
    recorder->startRecording();
    modifier(*recorder, Qt::Key_Control, QEvent::KeyPress, Qt::NoModifier);
    modifier(*recorder, Qt::Key_Alt, QEvent::KeyPress, Qt::ControlModifier);
    EXPECT_EQ(recorder->displayText(), "Ctrl+Alt");
    // A lone modifier key records nothing.
    EXPECT_TRUE(recorded.empty());
    modifier(*recorder, Qt::Key_Alt, QEvent::KeyRelease, Qt::ControlModifier | Qt::AltModifier);
    modifier(*recorder, Qt::Key_Control, QEvent::KeyRelease, Qt::ControlModifier);
    EXPECT_EQ(recorder->displayText(), "Press the shortcut");
}

TEST_F(ShortcutRecorderTest, WhatStartsRecordingWhileIdle) {
    // Return starts only while no shortcut is set; Space always; with a modifier held nothing starts.
    EXPECT_FALSE(press(*recorder, KeyID::space, Qt::ControlModifier));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(press(*recorder, KeyID::enter));
    EXPECT_TRUE(recorder->isRecording());
    press(*recorder, KeyID::keyK, Qt::ControlModifier);
    EXPECT_FALSE(press(*recorder, KeyID::enter));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(press(*recorder, KeyID::space));
    EXPECT_TRUE(recorder->isRecording());
    // A click on a recorder that records keeps it recording and tells nothing new.
    const std::size_t toldBefore = told.size();
    recorder->startRecording();
    EXPECT_EQ(told.size(), toldBefore);
}

TEST_F(ShortcutRecorderTest, ARecorderLetGoWhileRecordingIsToldLater) {
    recorder->startRecording();
    recorder.reset();
    EXPECT_TRUE(center.anyRecording());
    QCoreApplication::processEvents();
    EXPECT_FALSE(center.anyRecording());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // An idle one tells nothing.
    auto idle = std::make_unique<ShortcutRecorder>();
    idle->setRecordingCenter(center);
    idle.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace orvanta::testing
