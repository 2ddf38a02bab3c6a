#include "app/shell/info_icon.h"

#include <QStyle>

namespace orvanta {

QLabel* InfoIcon::label(int size, QWidget* parent) {
    auto* icon = new QLabel(parent);
    const QStyle* style = parent != nullptr ? parent->style() : icon->style();
    // The common style draws this one from its own pictures when the icon theme has none.
    icon->setPixmap(style->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, parent)
                        .pixmap(size, size, QIcon::Normal));
    icon->setFixedSize(size, size);
    icon->setScaledContents(true);
    icon->setAccessibleName(QStringLiteral("Information"));
    return icon;
}

}  // namespace orvanta
