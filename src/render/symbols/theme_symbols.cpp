#include "render/symbols/theme_symbols.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "render/gfx/kept_picture_painter.h"
#include "system/paths/xdg_paths.h"

namespace orvanta::ThemeSymbols {

namespace {

QIcon themeIcon(std::string_view symbol) {
    const auto name = iconName(symbol);
    // Qt's icon loader keeps its theme index unguarded: it is asked on the main thread only, where the
    // board, the pill and the pickers draw.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!name || application == nullptr || QThread::currentThread() != application->thread()) {
        return {};
    }
    const QString plain = QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size()));
    const QString symbolic = plain + QStringLiteral("-symbolic");
    if (QIcon::hasThemeIcon(symbolic)) {
        return QIcon::fromTheme(symbolic);
    }
    if (QIcon::hasThemeIcon(plain)) {
        return QIcon::fromTheme(plain);
    }
    return {};
}

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& table() {
    // Icon-naming names where the list has one, else the names the common themes share.
    static const std::vector<std::pair<std::string_view, std::string_view>> names{
        {"safari", "web-browser"},
        {"network", "network-workgroup"},
        {"paperplane.fill", "mail-send"},
        {"bubble.left.and.bubble.right", "user-available"},
        {"quote.bubble", "chat-message-new"},
        {"phone.fill", "call-start"},
        {"video.fill", "camera-video"},
        {"person.2.fill", "system-users"},
        {"person.3", "system-users"},
        {"hand.raised", "emoji-body"},
        {"hand.thumbsup.fill", "emblem-ok"},
        {"hand.thumbsdown", "emblem-important"},
        {"hands.clap", "emoji-activities"},
        {"face.smiling", "face-smile"},
        {"doc.on.clipboard", "edit-paste"},
        {"paperclip", "mail-attachment"},
        {"externaldrive", "drive-removable-media"},
        {"internaldrive", "drive-harddisk"},
        {"square.and.pencil", "document-edit"},
        {"bold", "format-text-bold"},
        {"italic", "format-text-italic"},
        {"underline", "format-text-underline"},
        {"strikethrough", "format-text-strikethrough"},
        {"list.number", "view-list-ordered"},
        {"wrench.and.screwdriver", "applications-engineering"},
        {"gearshape.2", "preferences-other"},
        {"scissors", "edit-cut"},
        {"paintbrush.fill", "applications-graphics"},
        {"printer", "printer"},
        {"briefcase.fill", "preferences-desktop-apps"},
        {"alarm", "alarm"},
        {"desktopcomputer", "computer"},
        {"iphone", "phone"},
        {"ipad", "tablet"},
        {"airpods", "audio-headset"},
        {"headphones", "audio-headphones"},
        {"computermouse", "input-mouse"},
        {"tv", "tv"},
        {"gamecontroller.fill", "input-gaming"},
        {"camera.fill", "camera-photo"},
        {"cpu", "application-x-firmware"},
        {"memorychip", "media-flash"},
        {"shuffle", "media-playlist-shuffle"},
        {"music.note.list", "audio-x-generic"},
        {"music.mic", "audio-input-microphone"},
        {"film", "video-x-generic"},
        {"photo.fill", "image-x-generic"},
        {"photo.on.rectangle", "emblem-photos"},
        {"camera.viewfinder", "applets-screenshooter"},
        {"guitars", "applications-multimedia"},
        {"mappin.and.ellipse", "mark-location"},
        {"location.fill", "find-location"},
        {"airplane", "airplane-mode"},
        {"cloud.rain", "weather-showers"},
        {"brain.head.profile", "avatar-default"},
        {"pin.fill", "view-pin"},
        {"key.fill", "dialog-password"},
        {"faceid", "auth-face"},
        {"shippingbox", "package-x-generic"},
        {"puzzlepiece.fill", "application-x-addon"},
        {"theatermasks", "applications-games"},
        {"atom", "applications-science"},
    };
    return names;
}

std::optional<std::string_view> iconName(std::string_view symbol) {
    const auto& names = table();
    const auto found =
        std::ranges::find(names, symbol, &std::pair<std::string_view, std::string_view>::first);
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<SymbolMetrics> metrics(std::string_view symbol, double pointSize) {
    if (themeIcon(symbol).isNull()) {
        return std::nullopt;
    }
    const double side = SymbolSet::designHeight * pointSize / SymbolSet::unitsPerPoint;
    return SymbolMetrics{QSizeF(side, side),
                         SymbolSet::designBaseline * pointSize / SymbolSet::unitsPerPoint};
}

QImage image(std::string_view symbol, QSize pixels, const QColor& tint) {
    const QIcon icon = themeIcon(symbol);
    if (icon.isNull() || pixels.isEmpty()) {
        return {};
    }
    // Icons are drawn on a grid with a margin of their own, about as wide as the program's symbols leave.
    const int side = std::min(pixels.width(), pixels.height());
    const QImage drawn = icon.pixmap(QSize(side, side), 1.0).toImage();
    if (drawn.isNull()) {
        return {};
    }
    QImage made(pixels, QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    gfx::KeptPicturePainter painter(made);
    const QSize fitted = drawn.size().scaled(pixels, Qt::KeepAspectRatio);
    painter.drawImage(
        QRect(QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted),
        drawn);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(made.rect(), tint);
    painter.end();
    return made;
}

void useDesktopFallbackTheme() {
    // Without a platform theme (offscreen drawing) Qt names no theme at all and looks nowhere.
    QStringList paths = QIcon::themeSearchPaths();
    std::vector<std::filesystem::path> folders{XDGPaths::dataHome()};
    for (const auto& folder : XDGPaths::dataDirs()) {
        folders.push_back(folder);
    }
    for (const auto& folder : folders) {
        const QString icons = QString::fromStdString((folder / "icons").string());
        if (!paths.contains(icons)) {
            paths.append(icons);
        }
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QStringLiteral("hicolor")) {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
}

}  // namespace orvanta::ThemeSymbols
