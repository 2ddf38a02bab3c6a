#include "app/settings/frame/settings_footer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

SettingsFooter::SettingsFooter(const std::vector<std::string>& lines, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    setLines(lines);
}

void SettingsFooter::setLines(const std::vector<std::string>& lines) {
    if (lines == lines_ && layout()->count() == static_cast<int>(lines.size()))
        return;
    lines_ = lines;
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFont footnote = font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    for (const std::string& line : lines_) {
        auto* label = new QLabel(QString::fromStdString(line), this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setFont(footnote);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        layout()->addWidget(label);
    }
}

}  // namespace orvanta
