#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/settings/recorder/shortcut_check.h"
#include "core/legends/legend_set.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace orvanta {

class ShortcutRecorder;

// Sets one key combination two ways: pressed into a recorder field, or, under "Pick instead", put
// together from modifier toggles and a list of keys. It judges nothing and stores nothing: the owner
// hands in the value and its verdict (a refusal and a warning) and hears every change.
class ShortcutPicker final : public QWidget {
public:
    struct Toggle {
        std::string name;  // as PC keyboards print the key: "Ctrl", "Alt", "Shift", "Super", "fn"
        KeyModifiers modifier;
    };
    struct BoardKey {
        KeyID key;
        std::string title;
    };
    static const std::vector<Toggle>& toggles();
    // The value after a toggle: none stays none; otherwise the modifier added or removed, the key kept.
    static std::optional<RecordedShortcut> toggled(const std::optional<RecordedShortcut>& shortcut,
                                                   KeyModifiers modifier, bool on);
    // The value after a choice in the key list: none drops the modifiers too; a key keeps them.
    static std::optional<RecordedShortcut> withKey(const std::optional<RecordedShortcut>& shortcut,
                                                   std::optional<KeyID> key);

    ShortcutPicker(std::string title, std::vector<BoardKey> boardKeys, LegendSet legends,
                   QWidget* parent = nullptr);

    // The owner's value and verdict; none of these calls onChange.
    void setShortcut(const std::optional<RecordedShortcut>& shortcut);
    void setVerdict(const std::optional<std::string>& refusal, bool refusalInRed,
                    const std::optional<std::string>& warning);
    const std::optional<RecordedShortcut>& shortcut() const { return shortcut_; }
    std::function<void(const std::optional<RecordedShortcut>&)> onChange;

    ShortcutRecorder& recorder() const { return *recorder_; }
    QToolButton& disclosure() const { return *disclosure_; }
    QWidget& pickPanel() const { return *panel_; }
    const std::vector<QToolButton*>& toggleButtons() const { return buttons_; }
    QComboBox& keyPicker() const { return *keys_; }
    QLabel& refusalLabel() const { return *refusal_; }
    QLabel& warningLabel() const { return *warning_; }

private:
    void change(const std::optional<RecordedShortcut>& shortcut);
    void refresh();

    std::vector<BoardKey> boardKeys_;
    std::optional<RecordedShortcut> shortcut_;
    ShortcutRecorder* recorder_;
    QLabel* refusal_;
    QLabel* warning_;
    QToolButton* disclosure_;
    QWidget* panel_;
    std::vector<QToolButton*> buttons_;
    QComboBox* keys_;
};

}  // namespace orvanta
