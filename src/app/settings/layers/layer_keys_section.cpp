#include "app/settings/layers/layer_keys_section.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/layers/layer_editor_model.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/settings/pickers/mini_board_view.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

namespace {

constexpr double boardUnit = 26;

// The picker's items as key code names, to rebuild it only when they change.
std::vector<std::string> signatureOf(const std::vector<LayerEditorModel::KeyChoice>& choices) {
    std::vector<std::string> out;
    for (const auto& choice : choices)
        out.push_back(std::string(rawValue(choice.key)) + "\n" + choice.title + "\n" + choice.spoken);
    return out;
}

}  // namespace

KeySet LayerKeysSection::triggerKeys(const LayerTrigger& trigger) {
    KeySet keys;
    for (const TriggerPart& part : trigger.parts())
        for (KeyID key : part.keys())
            keys.insert(key);
    return keys;
}

FaceLabels LayerKeysSection::face(const Layer& layer, const LayerFace& caps, FillMode cheatsheetFill) {
    FaceLabels labels;
    labels.face = BoardFace::layer(layer.id);
    labels.tag = layer.name;
    labels.caps = caps.caps;
    labels.fill = layer.fill().value_or(cheatsheetFill);
    labels.held = triggerKeys(layer.trigger);
    return labels;
}

LayerKeysSection::LayerKeysSection(SettingsModel& settings, LayerEditorModel& model,
                                   std::shared_ptr<AppPickerModel> apps, QWidget* parent)
    : LayerSection({}, parent), settings_(settings), model_(model), apps_(std::move(apps)) {
    note_ = new QWidget(this);
    auto* note = new QVBoxLayout(note_);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(4);
    hint_ = new QLabel(note_);
    hint_->setWordWrap(true);
    unplaced_ = secondary(note_);
    note->addWidget(hint_);
    note->addWidget(unplaced_);
    rows().addRow(note_);
    note_->hide();

    board_ =
        new MiniBoardView(settings_.boardTheme(), model_.geometry(), model_.legends(),
                          model_.increaseContrast(), boardUnit, std::string(LayersCopy::keysHeader), this);
    board_->setToolTip(text(LayersCopy::boardHint));
    board_->setObjectName(QStringLiteral("miniBoard"));
    board_->onSelect = [this](KeyID key) { model_.setSelectedKey(key); };
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(board_);
    centred->addStretch(1);
    rows().addRow(centred);

    auto* under = new QHBoxLayout();
    under->addWidget(secondary(this, LayersCopy::boardHint), 1);
    refresh_ = new QPushButton(text(LayersCopy::refreshApps), this);
    refresh_->setToolTip(text(LayersCopy::refreshHelp));
    connect(refresh_, &QPushButton::clicked, this, [this] {
        if (layer_)
            model_.refreshAppsLayer(layer_->id);
    });
    under->addWidget(refresh_);
    rows().addRow(under);

    fill_ = new QComboBox(this);
    fill_->setAccessibleName(text(LayersCopy::otherKeys));
    fill_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& choice : LayersCopy::fillChoices())
        fill_->addItem(text(choice.title));
    connect(fill_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(LayersCopy::fillChoices().size()))
            model_.setFill(LayersCopy::fillChoices()[index].fill);
    });
    rows().addRow(text(LayersCopy::otherKeys), fill_);

    if (apps_)
        observer_ = apps_->observe([this] {
            if (layer_)
                show(*layer_);
        });
}

LayerKeysSection::~LayerKeysSection() {
    if (apps_)
        apps_->forget(observer_);
}

QImage LayerKeysSection::icon(const std::string& bundleID) const {
    if (!apps_)
        return {};
    const AppCandidate app =
        apps_->app(bundleID, false).value_or(AppCandidate{bundleID, bundleID, std::nullopt, std::nullopt});
    return apps_->icon(app);
}

void LayerKeysSection::show(const Layer& layer) {
    layer_ = layer;
    setHeader(layer.name);
    const auto& note = model_.appsNote();
    note_->setVisible(note.has_value());
    if (note) {
        hint_->setText(text(note->hint));
        unplaced_->setVisible(note->unplaced.has_value());
        unplaced_->setText(text(note->unplaced.value_or("")));
    }
    board_->update(
        face(layer, model_.face(layer), settings_.cheatsheets().fill), triggerKeys(layer.trigger),
        settings_.boardTheme(), model_.geometry(), model_.legends(), model_.increaseContrast(),
        model_.selectedKey(), [this](const std::string& id) { return icon(id); },
        apps_ ? apps_->iconVersion() : 0);
    refresh_->setVisible(layer.kind() == LayerKind::apps);
    const auto& choices = LayersCopy::fillChoices();
    const auto found = std::ranges::find_if(choices, [&](const auto& c) { return c.fill == layer.fill(); });
    const QSignalBlocker quiet(fill_);
    fill_->setCurrentIndex(static_cast<int>(found - choices.begin()));
}

void KeyChooserSection::fillPicker(QComboBox& picker, const std::vector<LayerEditorModel::KeyChoice>& choices,
                                   std::optional<std::string_view> noKey) {
    const QSignalBlocker quiet(&picker);
    picker.clear();
    if (noKey)
        picker.addItem(text(*noKey), QString());
    for (const auto& choice : choices) {
        picker.addItem(text(choice.title), text(rawValue(choice.key)));
        picker.setItemData(picker.count() - 1, text(choice.spoken), Qt::AccessibleTextRole);
    }
}

KeyChooserSection::KeyChooserSection(LayerEditorModel& model, QWidget* parent)
    : LayerSection(LayersCopy::key, parent), model_(model) {
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(text(LayersCopy::key));
    picker_->setAccessibleDescription(text(LayersCopy::boardHint));
    picker_->setMaxVisibleItems(20);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto key = keyIDFromName(picker_->itemData(index).toString().toStdString());
        model_.setSelectedKey(key);
    });
    rows().addRow(text(LayersCopy::key), picker_);
}

void KeyChooserSection::show(const Layer& layer) {
    const auto choices = model_.keyChoices(layer);
    if (auto signature = signatureOf(choices); signature != signature_) {
        signature_ = signature;
        fillPicker(*picker_, choices, LayersCopy::chooseKey);
    }
    const QSignalBlocker quiet(picker_);
    const auto key = model_.selectedKey();
    picker_->setCurrentIndex(key ? std::max(0, picker_->findData(text(rawValue(*key)))) : 0);
}

}  // namespace orvanta
