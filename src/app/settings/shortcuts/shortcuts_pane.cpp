#include "app/settings/shortcuts/shortcuts_pane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/settings/frame/settings_qt.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "app/settings/shortcuts/shortcuts_copy.h"

namespace orvanta {

ShortcutsPaneView::ShortcutsPaneView(ShortcutsPaneModel& model, QWidget* parent)
    : SettingsForm(parent), model_(model) {
    setObjectName(QStringLiteral("shortcutsPane"));
    std::vector<ShortcutPicker::BoardKey> boardKeys;
    for (auto& [key, title] : model_.boardKeys())
        boardKeys.push_back({key, std::move(title)});
    const LegendSet legends = model_.legends();
    const std::string showHide = OrvantaShortcut::idFor(AppCommand::showHide);
    for (const ShortcutsPaneModel::Group& group : model_.groups()) {
        QFormLayout& rows = addSection(group.title);
        for (const OrvantaShortcut& row : group.rows) {
            auto* picker = new ShortcutPicker(row.title, boardKeys, legends, this);
            picker->setObjectName(QString::fromStdString(row.id));
            // The note line tells the outcome; the verdict itself is not needed here.
            picker->onChange = [this, id = row.id](const std::optional<RecordedShortcut>& shortcut) {
                model_.record(shortcut, id);
            };
            rows.addRow(picker);
            pickers_.emplace_back(row.id, picker);
            if (row.id == showHide) {
                fnTripleTap_ = new QCheckBox(qt(ShortcutsCopy::fnTripleTap), this);
                fnTripleTap_->setAccessibleName(qt(ShortcutsCopy::fnTripleTap));
                rows.addRow(fnTripleTap_);
                auto* fnNote = new QLabel(qt(ShortcutsCopy::fnNotReported), this);
                fnNote->setWordWrap(true);
                fnNote->setForegroundRole(QPalette::PlaceholderText);
                QFont small = fnNote->font();
                small.setPointSizeF(small.pointSizeF() * 0.9);
                fnNote->setFont(small);
                rows.addRow(fnNote);
                connect(fnTripleTap_, &QCheckBox::toggled, this,
                        [this](bool on) { model_.setFnTripleTap(on); });
            }
        }
    }
    QFormLayout& last = addSection({}, {std::string(ShortcutsCopy::footer)});
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    restore_ = new QPushButton(qt(ShortcutsCopy::restoreDefaults), line);
    restore_->setToolTip(qt(ShortcutsCopy::restoreDefaultsHelp()));
    restore_->setAccessibleName(qt(ShortcutsCopy::restoreDefaults));
    layout->addWidget(restore_);
    last.addRow(line);
    connect(restore_, &QPushButton::clicked, this, [this] { model_.restoreDefaults(); });
    finish();
    observer_ = model_.observe([this] { refresh(); });
    refresh();
}

ShortcutsPaneView::~ShortcutsPaneView() {
    model_.forget(observer_);
}

ShortcutPicker* ShortcutsPaneView::picker(const std::string& id) const {
    for (const auto& [row, picker] : pickers_)
        if (row == id)
            return picker;
    return nullptr;
}

void ShortcutsPaneView::refresh() {
    for (const auto& [id, picker] : pickers_) {
        picker->setShortcut(model_.field(id));
        const auto note = model_.note(id);
        const bool refused = model_.isRefusal(id);
        picker->setVerdict(refused ? note : std::nullopt, true, refused ? std::nullopt : note);
    }
    if (fnTripleTap_) {
        const QSignalBlocker quiet(fnTripleTap_);
        fnTripleTap_->setChecked(model_.fnTripleTap());
    }
}

std::unique_ptr<QWidget> ShortcutsPane::makeView(SettingsModel&) {
    return std::make_unique<ShortcutsPaneView>(*model_);
}

}  // namespace orvanta
