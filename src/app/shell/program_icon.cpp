#include "app/shell/program_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <string>

#include "core/brand.h"

namespace orvanta {

QIcon ProgramIcon::make(const AppBundle& bundle) {
    const QString name = QString::fromUtf8(Brand::bundleIdentifier.data(),
                                           static_cast<qsizetype>(Brand::bundleIdentifier.size()));
    QIcon source;
    if (const auto resources = bundle.resources()) {
        const QString file = QString::fromStdString((*resources / (name.toStdString() + ".svg")).string());
        if (QFileInfo(file).isFile())
            source = QIcon(file);
    }
    if (source.isNull())
        source = QIcon::fromTheme(name);
    if (source.isNull())
        return {};
    // A scalable icon with no sizes of its own would be drawn at four sizes up to 128 pixels for every
    // window, the overlay's panels included, and sent to the X server with each; these few suffice.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        const QPixmap pixmap = source.pixmap(QSize(size, size), 1.0);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

void ProgramIcon::install() {
    const QIcon icon = make(AppBundle::main());
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

}  // namespace orvanta
