#include "app/settings/recorder/shortcut_picker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings/frame/settings_qt.h"
#include "app/settings/recorder/shortcut_recorder.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

const std::vector<ShortcutPicker::Toggle>& ShortcutPicker::toggles() {
    // The keys as the board and the menus name them.
    static const std::vector<Toggle> table = [] {
        std::vector<Toggle> made;
        for (KeyModifiers modifier :
             {KeyModifiers::control, KeyModifiers::option, KeyModifiers::shift, KeyModifiers::command})
            made.push_back({modifier.glyphs().front(), modifier});
        made.push_back({"fn", KeyModifiers::function});
        return made;
    }();
    return table;
}

std::optional<RecordedShortcut> ShortcutPicker::toggled(const std::optional<RecordedShortcut>& shortcut,
                                                        KeyModifiers modifier, bool on) {
    if (!shortcut)
        return std::nullopt;
    return RecordedShortcut{
        on ? shortcut->modifiers.inserting(modifier) : shortcut->modifiers.removing(modifier), shortcut->key};
}

std::optional<RecordedShortcut> ShortcutPicker::withKey(const std::optional<RecordedShortcut>& shortcut,
                                                        std::optional<KeyID> key) {
    if (!key)
        return std::nullopt;
    return RecordedShortcut{shortcut ? shortcut->modifiers : KeyModifiers{}, *key};
}

ShortcutPicker::ShortcutPicker(std::string title, std::vector<BoardKey> boardKeys, LegendSet legends,
                               QWidget* parent)
    : QWidget(parent), boardKeys_(std::move(boardKeys)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(qt(title), this));
    row->addStretch(1);
    recorder_ = new ShortcutRecorder(this);
    recorder_->setLegends(legends);
    recorder_->setFixedSize(170, 24);
    recorder_->setLabel(title);
    recorder_->onRecord = [this](const std::optional<RecordedShortcut>& recorded) { change(recorded); };
    row->addWidget(recorder_);
    layout->addLayout(row);

    refusal_ = new QLabel(this);
    refusal_->setWordWrap(true);
    refusal_->hide();
    layout->addWidget(refusal_);
    warning_ = new QLabel(this);
    warning_->setWordWrap(true);
    warning_->setForegroundRole(QPalette::PlaceholderText);
    warning_->hide();
    layout->addWidget(warning_);

    disclosure_ = new QToolButton(this);
    disclosure_->setText(qt(LayersCopy::pickInstead));
    disclosure_->setCheckable(true);
    disclosure_->setChecked(false);
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setArrowType(Qt::RightArrow);
    disclosure_->setAutoRaise(true);
    layout->addWidget(disclosure_);

    panel_ = new QWidget(this);
    auto* pick = new QFormLayout(panel_);
    pick->setContentsMargins(16, 0, 0, 0);
    auto* holds = new QHBoxLayout();
    holds->setSpacing(4);
    for (const Toggle& toggle : toggles()) {
        auto* button = new QToolButton(panel_);
        button->setText(qt(toggle.name));
        button->setCheckable(true);
        button->setAccessibleName(qt(toggle.name));
        const KeyModifiers modifier = toggle.modifier;
        connect(button, &QToolButton::clicked, this,
                [this, modifier](bool on) { change(toggled(shortcut_, modifier, on)); });
        holds->addWidget(button);
        buttons_.push_back(button);
    }
    holds->addStretch(1);
    pick->addRow(qt(LayersCopy::hold), holds);
    keys_ = new QComboBox(panel_);
    keys_->setAccessibleName(qt(LayersCopy::key));
    keys_->setMaxVisibleItems(20);
    keys_->addItem(qt(LayersCopy::none), QString());
    for (const BoardKey& key : boardKeys_)
        keys_->addItem(qt(key.title), qt(rawValue(key.key)));
    connect(keys_, &QComboBox::activated, this, [this](int index) {
        change(withKey(shortcut_, keyIDFromName(keys_->itemData(index).toString().toStdString())));
    });
    pick->addRow(qt(LayersCopy::key), keys_);
    panel_->hide();
    layout->addWidget(panel_);
    connect(disclosure_, &QToolButton::toggled, this, [this](bool open) {
        disclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        panel_->setVisible(open);
    });
    refresh();
}

void ShortcutPicker::setShortcut(const std::optional<RecordedShortcut>& shortcut) {
    shortcut_ = shortcut;
    refresh();
}

void ShortcutPicker::setVerdict(const std::optional<std::string>& refusal, bool refusalInRed,
                                const std::optional<std::string>& warning) {
    refusal_->setVisible(refusal.has_value());
    refusal_->setText(refusal ? QStringLiteral("⚠ ") + qt(*refusal) : QString());
    // On a section's white box a label writes in the Text role, elsewhere in WindowText: both turn red.
    QPalette colours = refusal_->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        colours.setColor(role, refusalInRed ? QColor(0xE0, 0x32, 0x2E) : palette().color(role));
    refusal_->setPalette(colours);
    warning_->setVisible(warning.has_value());
    warning_->setText(warning ? qt(*warning) : QString());
}

void ShortcutPicker::change(const std::optional<RecordedShortcut>& shortcut) {
    shortcut_ = shortcut;
    refresh();
    if (onChange)
        onChange(shortcut_);
}

void ShortcutPicker::refresh() {
    recorder_->setShortcut(shortcut_);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker quiet(buttons_[i]);
        buttons_[i]->setEnabled(shortcut_.has_value());
        buttons_[i]->setChecked(shortcut_ && shortcut_->modifiers.contains(toggles()[i].modifier));
    }
    const QSignalBlocker quiet(keys_);
    if (!shortcut_) {
        keys_->setCurrentIndex(0);
        return;
    }
    const int index = keys_->findData(qt(rawValue(shortcut_->key)));
    if (index >= 0) {
        keys_->setCurrentIndex(index);
    } else {
        // A recorded key the list does not offer shows by its own name at the end.
        keys_->addItem(qt(rawValue(shortcut_->key)), qt(rawValue(shortcut_->key)));
        keys_->setCurrentIndex(keys_->count() - 1);
    }
}

}  // namespace orvanta
