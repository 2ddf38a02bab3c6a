#include "app/settings/layers/layer_settings_section.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include "app/layers/layer_editor_model.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/shortcuts/shortcuts_copy.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

namespace TriggerRows {

std::optional<TriggerPart::Side> side(const LayerTrigger& trigger, TriggerModifier modifier) {
    for (const TriggerPart& part : trigger.parts())
        if (part.modifier() == modifier)
            return part.side();
    return std::nullopt;
}

LayerTrigger withSide(const LayerTrigger& trigger, TriggerModifier modifier,
                      std::optional<TriggerPart::Side> side) {
    std::vector<TriggerPart> parts;
    for (const TriggerPart& part : trigger.parts())
        if (part.modifier() != modifier)
            parts.push_back(part);
    if (side)
        parts.emplace_back(modifier, *side);
    return LayerTrigger(std::move(parts));
}

bool hasFn(const LayerTrigger& trigger) {
    return side(trigger, TriggerModifier::fn).has_value();
}

LayerTrigger withFn(const LayerTrigger& trigger, bool on) {
    return withSide(trigger, TriggerModifier::fn,
                    on ? std::optional(TriggerPart::Side::either) : std::nullopt);
}

}  // namespace TriggerRows

namespace {

void select(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

}  // namespace

std::vector<double> LayerSettingsSection::delayChoices(double holdDelay) {
    std::vector<double> choices = LayerEditorModel::delayChoices();
    if (std::ranges::find(choices, holdDelay) == choices.end()) {
        choices.push_back(holdDelay);
        std::ranges::sort(choices);
    }
    return choices;
}

LayerSettingsSection::LayerSettingsSection(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps,
                                           QWidget* parent)
    : LayerSection(LayersCopy::layerHeader, parent), model_(model), apps_(std::move(apps)) {
    name_ = new QLineEdit(this);
    name_->setAccessibleName(text(LayersCopy::name));
    name_->setObjectName(QStringLiteral("layerName"));
    // Only what the person types renames: loading the field is not an edit.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { model_.rename(typed.toStdString()); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { model_.rename(name_->text().toStdString()); });
    rows().addRow(text(LayersCopy::name), name_);

    // The four side pickers on one line and fn and Hyper on the next: on one line they are wider than
    // the pane.
    auto* trigger = new QWidget(this);
    auto* lines = new QVBoxLayout(trigger);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto* line = new QHBoxLayout();
    line->setSpacing(10);
    lines->addLayout(line);
    for (const auto& row : LayersCopy::modifierRows()) {
        auto* pair = new QHBoxLayout();
        pair->setSpacing(2);
        auto* name = new QLabel(text(row.title), trigger);
        name->setAccessibleName(QString());
        auto* picker = new QComboBox(trigger);
        picker->setAccessibleName(text(row.title));
        picker->setToolTip(text(row.title));
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const auto& choice : LayersCopy::sideChoices())
            picker->addItem(text(choice.title));
        const TriggerModifier modifier = row.modifier;
        connect(picker, &QComboBox::activated, this, [this, modifier](int index) {
            if (!layer_ || index < 0 || index >= static_cast<int>(LayersCopy::sideChoices().size()))
                return;
            model_.setTrigger(
                TriggerRows::withSide(layer_->trigger, modifier, LayersCopy::sideChoices()[index].side));
        });
        pair->addWidget(name);
        pair->addWidget(picker);
        line->addLayout(pair);
        sides_.push_back(picker);
    }
    fn_ = new QCheckBox(text(LayersCopy::fn), trigger);
    fn_->setToolTip(text(ShortcutsCopy::fnNotReported));
    connect(fn_, &QCheckBox::clicked, this, [this](bool on) {
        if (layer_)
            model_.setTrigger(TriggerRows::withFn(layer_->trigger, on));
    });
    line->addStretch(1);
    auto* extras = new QHBoxLayout();
    extras->setSpacing(10);
    lines->addLayout(extras);
    extras->addWidget(fn_);
    hyper_ = new QPushButton(text(LayersCopy::hyper), trigger);
    hyper_->setToolTip(text(LayersCopy::hyperHelp));
    connect(hyper_, &QPushButton::clicked, this, [this] { model_.setTrigger(LayerTrigger::hyper()); });
    extras->addWidget(hyper_);
    extras->addStretch(1);
    rows().addRow(text(LayersCopy::trigger), trigger);

    messageRow_ = new QWidget(this);
    auto* message = new QHBoxLayout(messageRow_);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(6);
    messageIcon_ = new QLabel(messageRow_);
    messageIcon_->setAlignment(Qt::AlignTop);
    message_ = new QLabel(messageRow_);
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("triggerMessage"));
    message->addWidget(messageIcon_);
    message->addWidget(message_, 1);
    rows().addRow(messageRow_);
    messageRow_->hide();

    scope_ = new QComboBox(this);
    scope_->setAccessibleName(text(LayersCopy::worksIn));
    scope_->setMaximumWidth(280);
    scope_->setIconSize(QSize(16, 16));
    scope_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        const QString chosen = scope_->itemData(index).toString();
        if (index == 0)
            model_.setScope(std::nullopt);
        else if (!chosen.isEmpty())
            model_.setScope(chosen.toStdString());
    });
    auto* scopeRow = new QHBoxLayout();
    scopeRow->addStretch(1);
    scopeRow->addWidget(scope_);
    rows().addRow(text(LayersCopy::worksIn), scopeRow);

    delay_ = new QComboBox(this);
    delay_->setAccessibleName(text(LayersCopy::holdDelay));
    delay_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(delay_, &QComboBox::activated, this, [this](int index) {
        const QVariant seconds = delay_->itemData(index);
        if (seconds.isValid())
            model_.setDelay(seconds.toDouble());
    });
    rows().addRow(text(LayersCopy::holdDelay), delay_);
    setFooter({});

    if (apps_)
        observer_ = apps_->observe([this] {
            if (layer_)
                fillScope(*layer_);
        });
}

LayerSettingsSection::~LayerSettingsSection() {
    if (apps_)
        apps_->forget(observer_);
}

void LayerSettingsSection::show(const Layer& layer) {
    layer_ = layer;
    if (loaded_ != layer.id) {
        // Once per layer: fill the field and store the name's clean form, if it is not already.
        loaded_ = layer.id;
        const QSignalBlocker quiet(name_);
        name_->setText(text(layer.name));
        model_.rename(layer.name);
        if (const Layer* stored = model_.layer(); stored && stored->id == layer.id)
            layer_ = *stored;
    }
    const Layer& shown = *layer_;

    const auto& choices = LayersCopy::sideChoices();
    for (std::size_t i = 0; i < sides_.size() && i < LayersCopy::modifierRows().size(); ++i) {
        const auto side = TriggerRows::side(shown.trigger, LayersCopy::modifierRows()[i].modifier);
        const auto found = std::ranges::find_if(choices, [&](const auto& c) { return c.side == side; });
        select(sides_[i], static_cast<int>(found - choices.begin()));
    }
    fn_->setChecked(TriggerRows::hasFn(shown.trigger));

    std::optional<std::string> line = model_.triggerProblem();
    messageIsProblem_ = line.has_value();
    if (!line)
        line = model_.sharedTriggerNote(shown);
    messageRow_->setVisible(line.has_value());
    if (line) {
        message_->setText(text(*line));
        QPalette colours = message_->palette();
        colours.setColor(QPalette::WindowText, messageIsProblem_
                                                   ? QColor(0xE0, 0x32, 0x2E)
                                                   : palette().color(QPalette::PlaceholderText));
        message_->setPalette(colours);
        const QIcon icon = style()->standardIcon(messageIsProblem_ ? QStyle::SP_MessageBoxCritical
                                                                   : QStyle::SP_MessageBoxInformation);
        messageIcon_->setPixmap(icon.pixmap(14, 14));
    }

    fillScope(shown);

    const std::vector<double> delays = delayChoices(shown.holdDelay());
    bool same = delay_->count() == static_cast<int>(delays.size());
    for (std::size_t i = 0; same && i < delays.size(); ++i)
        same = delay_->itemData(static_cast<int>(i)).toDouble() == delays[i];
    if (!same) {
        const QSignalBlocker quiet(delay_);
        delay_->clear();
        for (double seconds : delays)
            delay_->addItem(text(LayersCopy::delay(seconds)), seconds);
    }
    select(delay_, static_cast<int>(std::ranges::find(delays, shown.holdDelay()) - delays.begin()));

    setFooter({LayersCopy::triggerHint(shown.trigger.title())});
}

void LayerSettingsSection::fillScope(const Layer& layer) {
    const std::vector<AppPickerModel::Section> sections =
        apps_ ? apps_->sections() : std::vector<AppPickerModel::Section>{};
    bool listed = false;
    std::vector<std::string> signature{layer.appScope.value_or("")};
    for (const auto& section : sections) {
        signature.push_back(section.title);
        for (const AppCandidate& app : section.apps) {
            signature.push_back(app.bundleID);
            listed = listed || app.bundleID == layer.appScope;
        }
    }
    signature.push_back(std::to_string(apps_ ? apps_->iconVersion() : 0));
    if (signature != scopeSignature_) {
        scopeSignature_ = signature;
        const QSignalBlocker quiet(scope_);
        scope_->clear();
        scope_->addItem(text(LayersCopy::allApps), QString());
        scope_->insertSeparator(1);
        auto* items = qobject_cast<QStandardItemModel*>(scope_->model());
        if (layer.appScope && !listed) {
            // A scope whose application is missing still shows, by its identifier.
            const std::string& id = *layer.appScope;
            if (auto found = apps_ ? apps_->app(id, false) : std::nullopt)
                scope_->addItem(QIcon(QPixmap::fromImage(apps_->icon(*found))), text(found->name), text(id));
            else
                scope_->addItem(text(id), text(id));
        }
        for (const auto& section : sections) {
            scope_->addItem(text(section.title));
            if (items) {
                QStandardItem* item = items->item(scope_->count() - 1);
                item->setFlags(Qt::NoItemFlags);
                QFont bold = item->font();
                bold.setWeight(QFont::DemiBold);
                item->setFont(bold);
            }
            for (const AppCandidate& app : section.apps)
                scope_->addItem(QIcon(QPixmap::fromImage(apps_->icon(app).scaled(16, 16, Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation))),
                                text(app.name), text(app.bundleID));
        }
    }
    select(scope_, layer.appScope ? std::max(0, scope_->findData(text(*layer.appScope))) : 0);
}

}  // namespace orvanta
