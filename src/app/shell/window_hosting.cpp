#include "app/shell/window_hosting.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

#include "core/log/log.h"

namespace orvanta::WindowHosting {

namespace {

thread_local int scripts = 0;

void host(QDialog& dialog, QWidget* window, std::function<void(int)> done) {
    if (ScriptScope::active()) {
        static const Logger log(LogCategory::app);
        log.error(
            "a dialog was asked for while a script's command was carried out; answered as cancelled ({})",
            dialog.windowTitle().toStdString());
        done(QDialog::Rejected);
        return;
    }
    if (window == nullptr) {
        dialog.setWindowModality(Qt::ApplicationModal);
        const int result = dialog.exec();
        done(result);
        return;
    }
    if (dialog.parentWidget() != window) {
        dialog.setParent(window, dialog.windowFlags());
    }
    // A window of its own takes the desktop's colours, not those of the window it belongs to: on a dark
    // window (the Theme Studio's) it would stand out light.
    dialog.setPalette(window->window()->palette());
    dialog.setWindowModality(Qt::WindowModal);
    // One answer only, even if the dialog is shown again later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&dialog, &QDialog::finished, &dialog,
                                   [connection, done = std::move(done)](int result) {
                                       QObject::disconnect(*connection);
                                       done(result);
                                   });
    dialog.open();
}

}  // namespace

ScriptScope::ScriptScope() {
    ++scripts;
}

ScriptScope::~ScriptScope() {
    --scripts;
}

bool ScriptScope::active() {
    return scripts > 0;
}

void run(QFileDialog& panel, QWidget* window, std::function<void(bool)> done) {
    host(panel, window, [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
}

void run(QMessageBox& alert, QWidget* window, std::function<void(int)> done) {
    host(alert, window, std::move(done));
}

void ask(const AlertText& text, const QString& confirm, const QString& cancel, bool destructive,
         QWidget* window, std::function<void(bool)> done) {
    auto* alert = new QMessageBox(window);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(text.message);
    alert->setInformativeText(text.info);
    QPushButton* confirmButton =
        alert->addButton(confirm, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton* cancelButton = alert->addButton(cancel, QMessageBox::RejectRole);
    alert->setDefaultButton(cancelButton);
    alert->setEscapeButton(cancelButton);
    run(*alert, window, [alert, confirmButton, done = std::move(done)](int) {
        const bool confirmed = alert->clickedButton() == confirmButton;
        alert->deleteLater();
        done(confirmed);
    });
}

void tell(const AlertText& text, QWidget* window) {
    auto* alert = new QMessageBox(window);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(text.message);
    alert->setInformativeText(text.info);
    run(*alert, window, [alert](int) { alert->deleteLater(); });
}

QRect contentArea(const QScreen& screen) {
    // The geometry given to a window is its content's; the window manager's title bar goes above it and
    // its border below, on the screen too.
    constexpr int titleBar = 28;
    constexpr int border = 8;
    return screen.availableGeometry().adjusted(0, titleBar, 0, -border);
}

QRect within(const QRect& frame, const QRect& area) {
    const QSize size = frame.size().boundedTo(area.size());
    QRect moved(frame.topLeft(), size);
    moved.moveLeft(std::clamp(moved.left(), area.left(), area.right() + 1 - size.width()));
    moved.moveTop(std::clamp(moved.top(), area.top(), area.bottom() + 1 - size.height()));
    return moved;
}

}  // namespace orvanta::WindowHosting
