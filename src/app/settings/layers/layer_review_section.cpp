#include "app/settings/layers/layer_review_section.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/layers/layer_editor_model.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

LayerReviewSection::LayerReviewSection(LayerEditorModel& model, QWidget* parent)
    : LayerSection(LayersCopy::reviewHeader, parent), model_(model) {
    body_ = new QWidget(this);
    new QFormLayout(body_);
    body_->layout()->setContentsMargins(0, 0, 0, 0);
    rows().addRow(body_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    turnOn_ = new QPushButton(text(LayersCopy::turnOn), this);
    connect(turnOn_, &QPushButton::clicked, this, [this] {
        if (layer_)
            model_.confirmReview(*layer_);
    });
    buttons->addWidget(turnOn_);
    rows().addRow(buttons);
}

void LayerReviewSection::show(const Layer& layer) {
    layer_ = layer.id;
    auto* form = static_cast<QFormLayout*>(body_->layout());
    while (form->rowCount() > 0)
        form->removeRow(0);
    const auto line = [&](const std::string& words) { form->addRow(secondary(body_, words)); };
    line(model_.reviewIntro(layer));
    if (auto removed = LayersCopy::removedCharacters(layer.removedCharacters))
        line(*removed);
    if (auto leftOut = LayersCopy::leftOutKeys(layer.leftOutKeys))
        line(*leftOut);
    const auto review = model_.review(layer);
    if (review.empty())
        line(std::string(LayersCopy::reviewEmpty));
    for (const LayerEditorModel::ReviewRow& row : review) {
        auto* key = new QLabel(text(row.key), body_);
        key->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* column = new QWidget(body_);
        auto* lines = new QVBoxLayout(column);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        const auto add = [&](const std::string& words, bool small) {
            auto* label = small ? secondary(column, words) : new QLabel(text(words), column);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            if (small) {
                QFont caption = label->font();
                caption.setPointSizeF(caption.pointSizeF() * 0.85);
                label->setFont(caption);
            }
            lines->addWidget(label);
        };
        add(row.action, false);
        add(row.look, true);
        if (row.detail)
            add(*row.detail, true);
        form->addRow(key, column);
    }
}

QStringList LayerReviewSection::lines() const {
    QStringList out;
    for (QLabel* label : body_->findChildren<QLabel*>())
        out.push_back(label->text());
    return out;
}

}  // namespace orvanta
