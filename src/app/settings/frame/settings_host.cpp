#include "app/settings/frame/settings_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "app/settings/frame/settings_qt.h"
#include "app/shell/document_types.h"
#include "app/shell/window_hosting.h"

namespace orvanta {

namespace {

// The panel lives until its answer has been given; on a window that is after `run` returned.
void runPanel(QFileDialog* panel, QWidget* window, SettingsHost::PathAnswer done) {
    WindowHosting::run(*panel, window, [panel, done = std::move(done)](bool confirmed) {
        std::optional<std::filesystem::path> chosen;
        if (confirmed && !panel->selectedFiles().isEmpty())
            chosen = std::filesystem::path(panel->selectedFiles().front().toStdString());
        panel->deleteLater();
        done(chosen);
    });
}

void save(const BrandFileType& type, QWidget* window, const std::string& suggestedName,
          SettingsHost::PathAnswer done) {
    auto* panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(documentNameFilter(type));
    panel->setDefaultSuffix(qt(type.fileExtension));
    panel->selectFile(qt(suggestedName));
    runPanel(panel, window, std::move(done));
}

}  // namespace

LiveSettingsHost::LiveSettingsHost(std::function<std::optional<int32_t>()> previousApp,
                                   std::function<void(int32_t)> activate)
    : previousApp_(std::move(previousApp)), activate_(std::move(activate)) {}

void LiveSettingsHost::present(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void LiveSettingsHost::chooseExportDestination(QWidget* window, const std::string& suggestedName,
                                               PathAnswer done) {
    save(Brand::sheet, window, suggestedName, std::move(done));
}

void LiveSettingsHost::chooseExportDestination(const BrandFileType& type, QWidget* window,
                                               const std::string& suggestedName, PathAnswer done) {
    save(type, window, suggestedName, std::move(done));
}

void LiveSettingsHost::chooseFileToImport(const std::vector<BrandFileType>& types, QWidget* window,
                                          PathAnswer done) {
    auto* panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const BrandFileType& type : types)
        filters << documentNameFilter(type);
    panel->setNameFilters(filters);
    runPanel(panel, window, std::move(done));
}

void LiveSettingsHost::ask(const SettingsQuestion& question, QWidget* window,
                           std::function<void(bool)> done) {
    const SettingsCopy::Question text = SettingsCopy::question(question);
    WindowHosting::ask({qt(text.message), qt(text.info)}, qt(text.confirm), qt(text.cancel),
                       question.isDestructive(), window, std::move(done));
}

void LiveSettingsHost::tell(const SettingsNotice& notice, QWidget* window) {
    const SettingsCopy::Notice text = SettingsCopy::notice(notice);
    WindowHosting::tell({qt(text.message), qt(text.info)}, window);
}

void LiveSettingsHost::windowClosed() {
    // Only while the program still has the keyboard: a person who already went elsewhere stays there.
    if (QApplication::activeWindow() == nullptr && QApplication::focusWindow() == nullptr)
        return;
    if (!previousApp_ || !activate_)
        return;
    if (auto pid = previousApp_())
        activate_(*pid);
}

}  // namespace orvanta
