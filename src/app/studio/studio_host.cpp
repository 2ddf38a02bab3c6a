#include "app/studio/studio_host.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include "app/shell/document_types.h"
#include "app/shell/window_hosting.h"
#include "app/studio/studio_colours.h"

namespace orvanta {

namespace {

QString studioText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

LiveStudioHost::LiveStudioHost(std::function<std::optional<int32_t>()> previousApp,
                               std::function<void(int32_t)> activate)
    : previousApp_(std::move(previousApp)),
      activate_(std::move(activate)),
      panelFolder_(QDir::homePath().toStdString()) {}

// The panel lives until its answer has been given; on a window that is after `run` returned. It wears
// the Studio's dark colours, and the next panel opens where this one left off.
void LiveStudioHost::run(QFileDialog* panel, QWidget* window, PathAnswer done) {
    panel->setPalette(StudioColours::palette());
    WindowHosting::run(*panel, window, [this, panel, done = std::move(done)](bool confirmed) {
        std::optional<std::filesystem::path> chosen;
        if (confirmed && !panel->selectedFiles().isEmpty())
            chosen = std::filesystem::path(panel->selectedFiles().front().toStdString());
        if (chosen)
            panelFolder_ = chosen->parent_path();
        panel->deleteLater();
        done(chosen);
    });
}

void LiveStudioHost::present(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void LiveStudioHost::chooseThemeToImport(const std::vector<BrandFileType>& types, QWidget* window,
                                         PathAnswer done) {
    auto* panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const BrandFileType& type : types)
        filters << documentNameFilter(type);
    panel->setNameFilters(filters);
    panel->setDirectory(QString::fromStdString(panelFolder_.string()));
    run(panel, window, std::move(done));
}

void LiveStudioHost::chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                             PathAnswer done) {
    auto* panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // The panel's own question is the only consent to replacing a file that is already there.
    panel->setOption(QFileDialog::DontConfirmOverwrite, false);
    panel->setNameFilter(documentNameFilter(Brand::theme));
    panel->setDefaultSuffix(QString::fromUtf8(Brand::theme.fileExtension.data(),
                                              static_cast<qsizetype>(Brand::theme.fileExtension.size())));
    panel->setDirectory(QString::fromStdString(panelFolder_.string()));
    panel->selectFile(studioText(suggestedName));
    run(panel, window, std::move(done));
}

void LiveStudioHost::ask(const StudioQuestion& question, QWidget* window, std::function<void(bool)> answer) {
    const StudioCopy::Question text = StudioCopy::question(question);
    WindowHosting::ask({studioText(text.message), studioText(text.info)}, studioText(text.confirm),
                       studioText(text.cancel), true, window, std::move(answer));
}

void LiveStudioHost::tell(const StudioNotice& notice, QWidget* window) {
    const StudioCopy::Notice text = StudioCopy::notice(notice);
    WindowHosting::tell({studioText(text.message), studioText(text.info)}, window);
}

void LiveStudioHost::reveal(const std::filesystem::path& path) {
    // The file manager's own call selects the item; without a file manager on the bus, the folder opens.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path.string())).toString()} << QString();
    if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() == QDBusMessage::ErrorMessage) {
        const std::filesystem::path folder = std::filesystem::is_directory(path) ? path : path.parent_path();
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    }
}

void LiveStudioHost::windowClosed() {
    // Only while the program still has the keyboard: a person who already went elsewhere stays there.
    if (QApplication::activeWindow() == nullptr && QApplication::focusWindow() == nullptr)
        return;
    if (returnToOpener && returnToOpener())
        return;
    if (!previousApp_ || !activate_)
        return;
    if (auto pid = previousApp_())
        activate_(*pid);
}

}  // namespace orvanta
