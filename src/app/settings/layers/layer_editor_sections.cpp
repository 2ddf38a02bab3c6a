#include "app/settings/layers/layer_editor_sections.h"

#include <QVBoxLayout>

#include "app/layers/layer_editor_model.h"
#include "app/settings/layers/key_inspector_section.h"
#include "app/settings/layers/layer_keys_section.h"
#include "app/settings/layers/layer_review_section.h"
#include "app/settings/layers/layer_settings_section.h"

namespace orvanta {

std::vector<LayerEditorSections::Part> LayerEditorSections::parts(const Layer& layer,
                                                                  std::optional<KeyID> selectedKey) {
    std::vector<Part> list;
    if (layer.needsReview)
        list.push_back({Part::Kind::review});
    list.push_back({Part::Kind::settings});
    list.push_back({Part::Kind::keys});
    if (selectedKey)
        list.push_back({Part::Kind::inspector, *selectedKey});
    else
        list.push_back({Part::Kind::chooseKey});
    return list;
}

LayerEditorSections::LayerEditorSections(SettingsModel& settings, LayerEditorModel& model,
                                         std::shared_ptr<AppPickerModel> apps, QWidget* parent)
    : QWidget(parent), settings_(settings), model_(model), apps_(std::move(apps)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(20);
}

LayerSection* LayerEditorSections::section(const Part& part) const {
    const auto found = sections_.find(part);
    return found == sections_.end() ? nullptr : found->second;
}

LayerSection* LayerEditorSections::make(const Part& part) {
    switch (part.kind) {
        case Part::Kind::review:
            return new LayerReviewSection(model_, this);
        case Part::Kind::settings:
            return new LayerSettingsSection(model_, apps_, this);
        case Part::Kind::keys:
            return new LayerKeysSection(settings_, model_, apps_, this);
        case Part::Kind::chooseKey:
            return new KeyChooserSection(model_, this);
        case Part::Kind::inspector:
            return new KeyInspectorSection(model_, apps_, part.key, this);
    }
    return nullptr;
}

void LayerEditorSections::show(const Layer& layer) {
    const std::vector<Part> wanted = parts(layer, model_.selectedKey());
    if (wanted != shown_) {
        // Sections whose part went away leave later: one of them may be running the call that got here.
        for (auto it = sections_.begin(); it != sections_.end();) {
            if (std::ranges::find(wanted, it->first) == wanted.end()) {
                it->second->hide();
                layout_->removeWidget(it->second);
                it->second->deleteLater();
                it = sections_.erase(it);
            } else {
                ++it;
            }
        }
        for (const Part& part : wanted)
            if (!sections_.contains(part))
                sections_[part] = make(part);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            LayerSection* each = sections_[wanted[i]];
            layout_->removeWidget(each);
            layout_->insertWidget(static_cast<int>(i), each);
            each->setVisible(true);
        }
        shown_ = wanted;
    }
    // A section's show may change the model (the settings section stores a cleaned name), which shows
    // the layer again from the top; the layer in hand may then be out of date.
    for (const Part& part : wanted) {
        LayerSection* each = section(part);
        const Layer* current = model_.layer();
        if (!each || !current || current->id != layer.id || shown_ != wanted)
            return;
        each->show(*current);
    }
}

}  // namespace orvanta
