#include "app/shell/window_hosting.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>
#include <memory>
#include <utility>

namespace orvanta::WindowHosting {

namespace {

void host(QDialog& dialog, QWidget* window, std::function<void(int)> done) {
    if (window == nullptr) {
        dialog.setWindowModality(Qt::ApplicationModal);
        const int result = dialog.exec();
        done(result);
        return;
    }
    if (dialog.parentWidget() != window) {
        dialog.setParent(window, dialog.windowFlags());
    }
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

void run(QFileDialog& panel, QWidget* window, std::function<void(bool)> done) {
    host(panel, window, [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
}

void run(QMessageBox& alert, QWidget* window, std::function<void(int)> done) {
    host(alert, window, std::move(done));
}

}  // namespace orvanta::WindowHosting
