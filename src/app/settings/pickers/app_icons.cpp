#include "app/settings/pickers/app_icons.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>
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
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // A drawing is drawn at the size shown rather than scaled from its own.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize natural = reader.size();
        reader.setScaledSize(natural.isValid() && !natural.isEmpty()
                                 ? natural.scaled(size, size, Qt::KeepAspectRatio)
                                 : QSize(size, size));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() == size || image.height() == size)
        return image;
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

QImage read(const AppCandidate& app, const fs::path& home, const std::vector<fs::path>& dataFolders, int size,
            const std::vector<std::string>& themes) {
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
    static const char* const sizes[] = {"scalable", "48x48",   "64x64",  "32x32",
                                        "128x128",  "256x256", "512x512"};
    std::vector<std::string> chain;
    for (const std::string& theme : themes)
        if (!theme.empty() && theme.find('/') == std::string::npos && theme.front() != '.' &&
            std::ranges::find(chain, theme) == chain.end())
            chain.push_back(theme);
    if (std::ranges::find(chain, "hicolor") == chain.end())
        chain.emplace_back("hicolor");
    for (const std::string& theme : chain)
        for (const fs::path& folder : dataFolders)
            for (const char* each : sizes)
                for (const char* extension : {".svg", ".png"})
                    if (QImage image =
                            load(folder / "icons" / theme / each / "apps" / (icon + extension), home, size);
                        !image.isNull())
                        return image;
    for (const fs::path& folder : dataFolders) {
        for (const char* extension : {".png", ".svg", ".xpm"})
            if (QImage image = load(folder / "pixmaps" / (icon + extension), home, size); !image.isNull())
                return image;
    }
    return generic(size);
}

}  // namespace orvanta::AppIcons
