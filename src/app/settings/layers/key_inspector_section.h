#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/layers/layer_editor_model.h"
#include "app/settings/layers/layer_section.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvanta {

class AppListPicker;
class AppPickerModel;
class ShortcutPicker;
class SymbolPicker;

// The texts the key inspector's fields hold for one key of one layer, and how each change of them is
// handed to the editing model. The fields are loaded for a layer and key; until then, and for any other
// layer or key, no change is stored, so text meant for one key never lands on another and loading a
// field is never taken for an edit.
class KeyInspectorEdits {
public:
    using ActionKind = LayerEditorModel::ActionKind;
    using DisplayKind = LayerEditorModel::DisplayKind;

    // The layer's id and the key's code name: "…/KeyA".
    static std::string loadKey(const UUID& layer, KeyID key);
    // Automatic, then App Icon only while it is the key's look, then Symbol and Text.
    static std::vector<DisplayKind> displayChoices(const LayerKey& entry);

    KeyInspectorEdits(LayerEditorModel& model, KeyID key) : model_(model), key_(key) {}

    KeyID key() const { return key_; }
    bool isLoaded(const Layer& layer) const { return loadedFor == loadKey(layer.id, key_); }
    void load(const Layer& layer);

    // The commits of the four fields, each given the field's new text.
    void snippetChanged(const Layer& layer, const std::string& text);
    void captionChanged(const Layer& layer, const std::string& text);
    void keyTextChanged(const Layer& layer, const std::string& text);
    void pillWordsChanged(const Layer& layer, const std::string& text);

    // The Action picker: none clears the action at once; another kind waits for its parameter.
    void choose(ActionKind kind);
    // The look picker.
    void chooseDisplay(DisplayKind kind, const LayerKey& entry);
    // What the pill says for the key when it has no words of its own.
    std::string automaticWords(const LayerKey& entry) const;

    std::string snippet;
    std::string caption;
    std::string keyText;
    std::string pillWords;
    std::string loadedFor;

private:
    const LayerKey* entry(const Layer& layer) const;

    LayerEditorModel& model_;
    KeyID key_;
};

// The section that edits one key of the selected layer: which key, what it does, the parameter of that
// action, and how it looks on the board and in the pill.
class KeyInspectorSection final : public LayerSection {
public:
    KeyInspectorSection(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps, KeyID key,
                        QWidget* parent = nullptr);
    ~KeyInspectorSection() override;

    void show(const Layer& layer) override;

    const KeyInspectorEdits& edits() const { return edits_; }
    QComboBox& keyPicker() const { return *keyPicker_; }
    QComboBox& actionPicker() const { return *action_; }
    QLabel& mediaNote() const { return *media_; }
    AppListPicker& appPicker() const { return *appPicker_; }
    QPlainTextEdit& snippetField() const { return *snippet_; }
    ShortcutPicker& shortcutPicker() const { return *shortcut_; }
    SymbolPicker& symbolPicker() const { return *symbol_; }
    QLineEdit& captionField() const { return *caption_; }
    QComboBox& lookPicker() const { return *look_; }
    QLineEdit& keyTextField() const { return *keyText_; }
    SymbolPicker& lookSymbolPicker() const { return *lookSymbol_; }
    QLineEdit& pillWordsField() const { return *pillWords_; }
    QWidget& lookRows() const { return *lookRows_; }

private:
    void load(const Layer& layer);

    LayerEditorModel& model_;
    std::shared_ptr<AppPickerModel> apps_;
    KeyInspectorEdits edits_;
    std::optional<Layer> layer_;
    std::vector<std::string> keySignature_;
    QComboBox* keyPicker_;
    QLabel* media_;
    QComboBox* action_;
    QWidget* appRow_;
    AppListPicker* appPicker_;
    QWidget* snippetRow_;
    QPlainTextEdit* snippet_;
    QWidget* shortcutRow_;
    ShortcutPicker* shortcut_;
    QWidget* symbolRow_;
    SymbolPicker* symbol_;
    QLineEdit* caption_;
    QWidget* lookRows_;
    QComboBox* look_;
    QWidget* keyTextRow_;
    QLineEdit* keyText_;
    SymbolPicker* lookSymbol_;
    QLineEdit* pillWords_;
    bool loading_ = false;
};

}  // namespace orvanta
