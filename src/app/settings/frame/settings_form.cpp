#include "app/settings/frame/settings_form.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "app/settings/frame/settings_footer.h"

namespace orvanta {

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(20, 20, 20, 20);
    layout_->setSpacing(6);
}

QFormLayout& SettingsForm::addSection(std::string_view header, const std::vector<std::string>& footer) {
    if (layout_->count() > 0)
        layout_->addSpacing(14);
    if (!header.empty()) {
        auto* title =
            new QLabel(QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())), this);
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        layout_->addWidget(title);
    }
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    auto* rows = new QFormLayout(box);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(10);
    rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout_->addWidget(box);
    lastFooter_ = nullptr;
    if (!footer.empty()) {
        lastFooter_ = new SettingsFooter(footer, this);
        lastFooter_->setContentsMargins(4, 0, 4, 0);
        layout_->addWidget(lastFooter_);
    }
    return *rows;
}

void SettingsForm::finish() {
    layout_->addStretch(1);
}

}  // namespace orvanta
