#include "app/settings/layers/layer_section.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "app/settings/frame/settings_footer.h"

namespace orvanta {

LayerSection::LayerSection(std::string_view header, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    header_ = new QLabel(text(header), this);
    QFont bold = header_->font();
    bold.setWeight(QFont::DemiBold);
    header_->setFont(bold);
    header_->setVisible(!header.empty());
    layout->addWidget(header_);
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    rows_ = new QFormLayout(box);
    rows_->setContentsMargins(12, 10, 12, 10);
    rows_->setHorizontalSpacing(16);
    rows_->setVerticalSpacing(10);
    rows_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    rows_->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A row too wide for the pane puts its control under its label rather than widening the pane.
    rows_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->addWidget(box);
}

void LayerSection::setHeader(std::string_view header) {
    header_->setText(text(header));
    header_->setVisible(!header.empty());
}

QString LayerSection::header() const {
    return header_->text();
}

void LayerSection::setFooter(const std::vector<std::string>& lines) {
    if (!footer_) {
        footer_ = new SettingsFooter(lines, this);
        footer_->setContentsMargins(4, 0, 4, 0);
        layout()->addWidget(footer_);
    } else {
        footer_->setLines(lines);
    }
}

QString LayerSection::text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* LayerSection::secondary(QWidget* parent, std::string_view words) {
    auto* label = new QLabel(text(words), parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

}  // namespace orvanta
