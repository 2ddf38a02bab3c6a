#include "app/settings/layers/key_inspector_section.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "app/settings/layers/layer_keys_section.h"
#include "app/settings/pickers/app_list_picker.h"
#include "app/settings/pickers/symbol_picker.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "core/keys/text_limits.h"
#include "core/layers/layers_copy.h"
#include "core/text/unicode.h"

namespace orvanta {

namespace {

using ActionKind = LayerEditorModel::ActionKind;
using DisplayKind = LayerEditorModel::DisplayKind;

constexpr ActionKind actionKinds[] = {ActionKind::none, ActionKind::openApp, ActionKind::typeText,
                                      ActionKind::sendShortcut, ActionKind::showSymbol};

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

QWidget* spanning(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return row;
}

}  // namespace

// The edits.

std::string KeyInspectorEdits::loadKey(const UUID& layer, KeyID key) {
    return layer.string() + "/" + std::string(rawValue(key));
}

std::vector<DisplayKind> KeyInspectorEdits::displayChoices(const LayerKey& entry) {
    if (LayerEditorModel::kindOf(entry.display) == DisplayKind::icon)
        return {DisplayKind::automatic, DisplayKind::icon, DisplayKind::symbol, DisplayKind::text};
    return {DisplayKind::automatic, DisplayKind::symbol, DisplayKind::text};
}

const LayerKey* KeyInspectorEdits::entry(const Layer& layer) const {
    const auto found = layer.keys.find(key_);
    return found == layer.keys.end() ? nullptr : &found->second;
}

void KeyInspectorEdits::load(const Layer& layer) {
    loadedFor = loadKey(layer.id, key_);
    snippet.clear();
    caption.clear();
    keyText.clear();
    const LayerKey* found = entry(layer);
    pillWords = found && found->caption ? *found->caption : std::string();
    if (!found)
        return;
    if (const auto* typed = std::get_if<LayerAction::TypeText>(&found->action.value))
        snippet = typed->text;
    else if (const auto* symbol = std::get_if<LayerAction::ShowSymbol>(&found->action.value))
        caption = symbol->caption.value_or("");
    if (found->display)
        if (const auto* text = std::get_if<CapFace::Text>(&found->display->value))
            keyText = text->text;
}

void KeyInspectorEdits::snippetChanged(const Layer& layer, const std::string& text) {
    snippet = text;
    if (!isLoaded(layer))
        return;
    const LayerKey* found = entry(layer);
    if (found && found->action == LayerAction::typeText(text))
        return;
    if (text.empty()) {
        // Emptying the text clears the key's action.
        if (found)
            model_.setAction(std::nullopt, key_);
        return;
    }
    model_.setAction(LayerAction::typeText(text), key_);
}

void KeyInspectorEdits::captionChanged(const Layer& layer, const std::string& text) {
    caption = text;
    if (!isLoaded(layer))
        return;
    const LayerKey* found = entry(layer);
    const auto* symbol = found ? std::get_if<LayerAction::ShowSymbol>(&found->action.value) : nullptr;
    // With any other action the words wait in the field for the first symbol picked.
    if (!symbol || symbol->caption.value_or("") == text)
        return;
    model_.setAction(LayerAction::showSymbol(symbol->name, text), key_);
}

void KeyInspectorEdits::keyTextChanged(const Layer& layer, const std::string& text) {
    keyText = text;
    if (!isLoaded(layer))
        return;
    const LayerKey* found = entry(layer);
    if (!found)
        return;
    const std::string letters = trimmed(text);
    if (found->display && *found->display == CapFace::text(letters))
        return;
    if (letters.empty()) {
        model_.setDisplay(std::nullopt, found->caption, key_);
        return;
    }
    // One limit for a text look, the one the layers file keeps.
    model_.setDisplay(CapFace::text(TextLimits::cut(letters, TextLimits::textFace)), found->caption, key_);
}

void KeyInspectorEdits::pillWordsChanged(const Layer& layer, const std::string& text) {
    pillWords = text;
    if (!isLoaded(layer))
        return;
    const LayerKey* found = entry(layer);
    if (!found || found->caption.value_or("") == text)
        return;
    model_.setDisplay(found->display, text, key_);
}

void KeyInspectorEdits::choose(ActionKind kind) {
    if (kind == model_.actionKind())
        return;
    if (kind == ActionKind::none) {
        model_.setAction(std::nullopt, key_);
        model_.setEditingKind(std::nullopt);
        return;
    }
    model_.setEditingKind(kind);
}

std::string KeyInspectorEdits::automaticWords(const LayerKey& entry) const {
    return orvanta::caption(
        entry, [](const Combo&) { return std::optional<std::string>(); },
        [this](const std::string& id) { return model_.isInstalled(id); });
}

void KeyInspectorEdits::chooseDisplay(DisplayKind kind, const LayerKey& entry) {
    switch (kind) {
        case DisplayKind::automatic:
            model_.setDisplay(std::nullopt, entry.caption, key_);
            return;
        case DisplayKind::icon:
            return;
        case DisplayKind::symbol:
            model_.setDisplay(CapFace::symbol(SymbolCatalog::names().front()), entry.caption, key_);
            return;
        case DisplayKind::text: {
            const std::string letters =
                keyText.empty() ? unicode::prefixGraphemes(automaticWords(entry), 6) : keyText;
            keyText = letters;
            model_.setDisplay(CapFace::text(letters), entry.caption, key_);
            return;
        }
    }
}

// The section.

KeyInspectorSection::KeyInspectorSection(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps,
                                         KeyID key, QWidget* parent)
    : LayerSection({}, parent), model_(model), apps_(std::move(apps)), edits_(model, key) {
    keyPicker_ = new QComboBox(this);
    keyPicker_->setAccessibleName(text(LayersCopy::key));
    keyPicker_->setMaxVisibleItems(20);
    keyPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(keyPicker_, &QComboBox::activated, this, [this](int index) {
        if (auto chosen = keyIDFromName(keyPicker_->itemData(index).toString().toStdString()))
            model_.setSelectedKey(*chosen);
    });
    rows().addRow(text(LayersCopy::key), keyPicker_);

    media_ = new QLabel(this);
    media_->setWordWrap(true);
    QPalette red = media_->palette();
    red.setColor(QPalette::WindowText, QColor(0xE0, 0x32, 0x2E));
    media_->setPalette(red);
    rows().addRow(media_);

    action_ = new QComboBox(this);
    action_->setAccessibleName(text(LayersCopy::action));
    action_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (ActionKind kind : actionKinds)
        action_->addItem(text(LayerEditorModel::title(kind)), static_cast<int>(kind));
    connect(action_, &QComboBox::activated, this,
            [this](int index) { edits_.choose(static_cast<ActionKind>(action_->itemData(index).toInt())); });
    rows().addRow(text(LayersCopy::action), action_);

    appRow_ = spanning(this);
    appPicker_ = new AppListPicker(apps_, std::string(LayersCopy::pickApp), appRow_);
    appPicker_->onPick = [this](const AppCandidate& app) {
        model_.setAction(LayerAction::openApp(app.bundleID, app.name), edits_.key());
    };
    appRow_->layout()->addWidget(appPicker_);
    rows().addRow(appRow_);

    snippetRow_ = spanning(this);
    snippetRow_->layout()->addWidget(new QLabel(text(LayersCopy::snippet), snippetRow_));
    snippet_ = new QPlainTextEdit(snippetRow_);
    snippet_->setFixedHeight(84);
    snippet_->setAccessibleName(text(LayersCopy::snippet));
    snippet_->setTabChangesFocus(true);
    snippet_->setObjectName(QStringLiteral("snippet"));
    connect(snippet_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && layer_)
            edits_.snippetChanged(*layer_, snippet_->toPlainText().toStdString());
    });
    snippetRow_->layout()->addWidget(snippet_);
    auto* footnote = secondary(snippetRow_, LayersCopy::snippetFooter);
    QFont small = footnote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    footnote->setFont(small);
    snippetRow_->layout()->addWidget(footnote);
    rows().addRow(snippetRow_);

    shortcutRow_ = spanning(this);
    std::vector<ShortcutPicker::BoardKey> boardKeys;
    for (const auto& each : model_.boardKeys())
        boardKeys.push_back({each.key, each.title});
    shortcut_ = new ShortcutPicker(std::string(LayersCopy::shortcut), std::move(boardKeys), model_.legends(),
                                   shortcutRow_);
    shortcut_->onChange = [this](const std::optional<RecordedShortcut>& value) {
        if (!value)
            model_.setAction(std::nullopt, edits_.key());
        else
            model_.setAction(LayerAction::sendShortcut(Combo(value->modifiers, value->key)), edits_.key());
    };
    shortcutRow_->layout()->addWidget(shortcut_);
    rows().addRow(shortcutRow_);

    symbolRow_ = spanning(this);
    symbol_ = new SymbolPicker(symbolRow_);
    symbol_->onPick = [this](const std::string& name) {
        model_.setAction(LayerAction::showSymbol(name, edits_.caption), edits_.key());
    };
    symbolRow_->layout()->addWidget(symbol_);
    auto* captionRow = new QFormLayout();
    caption_ = new QLineEdit(symbolRow_);
    caption_->setPlaceholderText(text(LayersCopy::captionPrompt));
    caption_->setAccessibleName(text(LayersCopy::caption));
    connect(caption_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (layer_)
            edits_.captionChanged(*layer_, typed.toStdString());
    });
    captionRow->addRow(text(LayersCopy::caption), caption_);
    static_cast<QVBoxLayout*>(symbolRow_->layout())->addLayout(captionRow);
    rows().addRow(symbolRow_);

    lookRows_ = spanning(this);
    auto* looks = new QFormLayout();
    looks->setContentsMargins(0, 0, 0, 0);
    look_ = new QComboBox(lookRows_);
    look_->setAccessibleName(text(LayersCopy::showOnKey));
    look_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(look_, &QComboBox::activated, this, [this](int index) {
        if (!layer_)
            return;
        const auto found = layer_->keys.find(edits_.key());
        if (found == layer_->keys.end())
            return;
        const LayerKey entry = found->second;
        edits_.chooseDisplay(static_cast<DisplayKind>(look_->itemData(index).toInt()), entry);
        const QSignalBlocker quiet(keyText_);
        keyText_->setText(text(edits_.keyText));
    });
    looks->addRow(text(LayersCopy::showOnKey), look_);
    static_cast<QVBoxLayout*>(lookRows_->layout())->addLayout(looks);
    keyTextRow_ = new QWidget(lookRows_);
    auto* keyTextLine = new QFormLayout(keyTextRow_);
    keyTextLine->setContentsMargins(0, 0, 0, 0);
    keyText_ = new QLineEdit(keyTextRow_);
    keyText_->setPlaceholderText(text(LayersCopy::keyTextPrompt));
    keyText_->setAccessibleName(text(LayersCopy::keyText));
    keyText_->setObjectName(QStringLiteral("keyText"));
    connect(keyText_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (layer_)
            edits_.keyTextChanged(*layer_, typed.toStdString());
    });
    keyTextLine->addRow(text(LayersCopy::keyText), keyText_);
    lookRows_->layout()->addWidget(keyTextRow_);
    lookSymbol_ = new SymbolPicker(lookRows_);
    lookSymbol_->onPick = [this](const std::string& name) {
        if (!layer_)
            return;
        const auto found = layer_->keys.find(edits_.key());
        if (found != layer_->keys.end())
            model_.setDisplay(CapFace::symbol(name), found->second.caption, edits_.key());
    };
    lookRows_->layout()->addWidget(lookSymbol_);
    auto* pillLine = new QFormLayout();
    pillWords_ = new QLineEdit(lookRows_);
    pillWords_->setAccessibleName(text(LayersCopy::pillWords));
    pillWords_->setObjectName(QStringLiteral("pillWords"));
    connect(pillWords_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (layer_)
            edits_.pillWordsChanged(*layer_, typed.toStdString());
    });
    pillLine->addRow(text(LayersCopy::pillWords), pillWords_);
    static_cast<QVBoxLayout*>(lookRows_->layout())->addLayout(pillLine);
    rows().addRow(lookRows_);
}

KeyInspectorSection::~KeyInspectorSection() = default;

void KeyInspectorSection::load(const Layer& layer) {
    edits_.load(layer);
    loading_ = true;
    snippet_->setPlainText(text(edits_.snippet));
    caption_->setText(text(edits_.caption));
    keyText_->setText(text(edits_.keyText));
    pillWords_->setText(text(edits_.pillWords));
    loading_ = false;
}

void KeyInspectorSection::show(const Layer& layer) {
    layer_ = layer;
    const KeyID key = edits_.key();
    if (!edits_.isLoaded(layer))
        load(layer);
    setHeader(LayersCopy::keyHeader(LayerEditorModel::title(key, model_.legends())));

    const auto choices = model_.keyChoices(layer);
    std::vector<std::string> signature;
    for (const auto& choice : choices)
        signature.push_back(std::string(rawValue(choice.key)) + "\n" + choice.title + "\n" + choice.spoken);
    if (signature != keySignature_) {
        keySignature_ = signature;
        KeyChooserSection::fillPicker(*keyPicker_, choices, std::nullopt);
    }
    {
        const QSignalBlocker quiet(keyPicker_);
        keyPicker_->setCurrentIndex(keyPicker_->findData(text(rawValue(key))));
    }

    const auto found = layer.keys.find(key);
    const LayerKey* entry = found == layer.keys.end() ? nullptr : &found->second;
    const auto note = model_.mediaKeyNote(key);
    media_->setVisible(note.has_value());
    media_->setText(note ? QStringLiteral("⊘ ") + text(*note) : QString());
    action_->setEnabled(!(note && !entry));
    const ActionKind kind = model_.actionKind();
    {
        const QSignalBlocker quiet(action_);
        action_->setCurrentIndex(action_->findData(static_cast<int>(kind)));
    }

    appRow_->setVisible(kind == ActionKind::openApp);
    snippetRow_->setVisible(kind == ActionKind::typeText);
    shortcutRow_->setVisible(kind == ActionKind::sendShortcut);
    symbolRow_->setVisible(kind == ActionKind::showSymbol);
    if (entry) {
        const auto& action = entry->action.value;
        const auto* app = std::get_if<LayerAction::OpenApp>(&action);
        appPicker_->setSelection(app ? std::optional(app->bundleID) : std::nullopt);
        const auto* sent = std::get_if<LayerAction::SendShortcut>(&action);
        shortcut_->setShortcut(sent ? std::optional(RecordedShortcut{sent->combo.modifiers, sent->combo.key})
                                    : std::nullopt);
        const auto* symbol = std::get_if<LayerAction::ShowSymbol>(&action);
        symbol_->setSelection(symbol ? std::optional(symbol->name) : std::nullopt);
    } else {
        appPicker_->setSelection(std::nullopt);
        shortcut_->setShortcut(std::nullopt);
        symbol_->setSelection(std::nullopt);
    }

    lookRows_->setVisible(entry && kind != ActionKind::none && kind != ActionKind::showSymbol);
    if (!entry)
        return;
    const auto looks = KeyInspectorEdits::displayChoices(*entry);
    std::vector<int> present;
    for (int i = 0; i < look_->count(); ++i)
        present.push_back(look_->itemData(i).toInt());
    std::vector<int> wanted;
    for (DisplayKind each : looks)
        wanted.push_back(static_cast<int>(each));
    const QSignalBlocker quiet(look_);
    if (present != wanted) {
        look_->clear();
        for (DisplayKind each : looks)
            look_->addItem(text(LayerEditorModel::title(each)), static_cast<int>(each));
    }
    const DisplayKind shown = LayerEditorModel::kindOf(entry->display);
    look_->setCurrentIndex(look_->findData(static_cast<int>(shown)));
    keyTextRow_->setVisible(shown == DisplayKind::text);
    lookSymbol_->setVisible(shown == DisplayKind::symbol);
    if (shown == DisplayKind::symbol && entry->display) {
        if (const auto* symbol = std::get_if<CapFace::Symbol>(&entry->display->value))
            lookSymbol_->setSelection(symbol->name);
        else if (const auto* captioned = std::get_if<CapFace::SymbolCaption>(&entry->display->value))
            lookSymbol_->setSelection(captioned->symbol);
    }
    pillWords_->setPlaceholderText(text(edits_.automaticWords(*entry)));
}

}  // namespace orvanta
