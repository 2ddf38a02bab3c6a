#include "app/settings/pickers/app_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "app/settings/pickers/installed_apps.h"
#include "system/desktop/desktop_entries.h"

namespace orvanta::AppIcons {

namespace fs = std::filesystem;

namespace {

QImage load(const fs::path& file, const fs::path& home, int size) {
    const auto bytes = InstalledApps::readCapped(file, home, maxIconBytes);
    if (!bytes)
        return {};
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size())))
        return {};
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage generic(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    const double inset = size * 0.1;
    square.addRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.18, size * 0.18);
    painter.fillPath(square, QColor(142, 142, 147));
    return image;
}

QImage read(const AppCandidate& app, const fs::path& home, const std::vector<fs::path>& dataFolders,
            int size) {
    std::string icon;
    if (app.path) {
        if (const auto text = InstalledApps::readEntry(*app.path, home)) {
            DesktopEntry entry;
            if (DesktopEntries::parse(*text, app.bundleID, entry))
                icon = entry.icon;
        }
    }
    if (icon.empty())
        icon = app.bundleID;
    if (!icon.empty() && icon.front() == '/') {
        if (QImage image = load(icon, home, size); !image.isNull())
            return image;
        return generic(size);
    }
    if (icon.find('/') != std::string::npos)
        return generic(size);
    static const char* const sizes[] = {"48x48", "64x64", "32x32", "128x128", "256x256", "scalable"};
    for (const fs::path& folder : dataFolders) {
        for (const char* each : sizes)
            for (const char* extension : {".png", ".svg"})
                if (QImage image =
                        load(folder / "icons/hicolor" / each / "apps" / (icon + extension), home, size);
                    !image.isNull())
                    return image;
        for (const char* extension : {".png", ".svg", ".xpm"})
            if (QImage image = load(folder / "pixmaps" / (icon + extension), home, size); !image.isNull())
                return image;
    }
    return generic(size);
}

}  // namespace orvanta::AppIcons
