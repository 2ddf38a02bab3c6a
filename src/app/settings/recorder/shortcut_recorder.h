#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QWidget>

#include "app/settings/recorder/shortcut_check.h"
#include "core/combos/key_modifiers.h"
#include "core/legends/legend_set.h"

namespace orvanta {

// Where shortcut recorders say that they started or stopped recording, so that the program's global hot
// keys stand aside meanwhile and the overlay does not show the keys being recorded. Observers are told
// whether any recorder records now. Main thread only.
class ShortcutRecording final {
public:
    using Token = int;

    ShortcutRecording() = default;
    ShortcutRecording(const ShortcutRecording&) = delete;
    ShortcutRecording& operator=(const ShortcutRecording&) = delete;

    // The program's one center; tests make their own.
    static ShortcutRecording& shared();

    Token observe(std::function<void(bool anyRecording)> changed);
    void forget(Token token);
    bool anyRecording() const { return !recording_.empty(); }

    // A recorder's state changed; `recorder` only identifies it.
    void changed(const void* recorder, bool recording);
    // Reaches the center while it lives, for news that arrives after its sender is gone.
    std::weak_ptr<ShortcutRecording*> weak() const { return self_; }

private:
    std::shared_ptr<ShortcutRecording*> self_ = std::make_shared<ShortcutRecording*>(this);
    std::set<const void*> recording_;
    std::map<Token, std::function<void(bool)>> observers_;
    Token nextToken_ = 1;
};

// The field that records one key combination: it shows the shortcut, starts recording on a click or on
// Space (or Return while it holds none), shows the modifiers while they are held, and ends with a
// shortcut, a clearing (a bare Backspace) or a cancel (a bare Escape). It only records: judging and
// storing the shortcut is the owner's business, through onRecord.
class ShortcutRecorder final : public QWidget {
public:
    struct Copy {
        static constexpr std::string_view empty = "Click to record";
        static constexpr std::string_view recording = "Press the shortcut";
        static constexpr std::string_view accessibilityLabel = "Shortcut";
    };

    explicit ShortcutRecorder(QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    // Told the new shortcut when one is recorded and none when it is cleared; not told on a cancel.
    std::function<void(const std::optional<RecordedShortcut>&)> onRecord;

    const std::optional<RecordedShortcut>& shortcut() const { return shortcut_; }
    void setShortcut(const std::optional<RecordedShortcut>& shortcut);
    const LegendSet& legends() const { return legends_; }
    void setLegends(const LegendSet& legends);
    void setLabel(const std::string& label);
    // Starts recording as soon as the field is shown.
    void setRecordsWhenShown(bool on) { recordsWhenShown_ = on; }
    void setRecordingCenter(ShortcutRecording& center);

    bool isRecording() const { return recording_; }
    void startRecording();
    KeyModifiers held() const { return held_; }
    std::string displayText() const;

    // The written form of a shortcut, as the settings' notes use it.
    static std::string text(const RecordedShortcut& shortcut, const LegendSet& legends) {
        return shortcutText(shortcut, legends);
    }

    QSize sizeHint() const override { return {160, 24}; }
    QSize minimumSizeHint() const override { return {160, 24}; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Answers whether the key was taken.
    bool keyPressed(const QKeyEvent& event);
    void modifiersChanged(const QKeyEvent& event, bool pressed);
    void setRecording(bool on);
    void stopRecording() { setRecording(false); }
    void refreshAccessibility();

    std::optional<RecordedShortcut> shortcut_;
    LegendSet legends_;
    bool recordsWhenShown_ = false;
    std::string label_ = std::string(Copy::accessibilityLabel);
    bool recording_ = false;
    ShortcutRecording* center_ = &ShortcutRecording::shared();
    KeyModifiers held_;
};

}  // namespace orvanta
