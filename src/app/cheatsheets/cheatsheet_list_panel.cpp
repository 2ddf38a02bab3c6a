#include "app/cheatsheets/cheatsheet_list_panel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/cheatsheets/cheatsheet_list_model.h"
#include "app/cheatsheets/cheatsheet_list_view.h"
#include "core/brand.h"

namespace orvanta {
namespace {

// The window manager draws the title bar and its close button: the header row only needs room for
// the search field.
constexpr int headerHeight = 44;
constexpr int leadingInset = 12;

}  // namespace

QString CheatsheetListPanel::searchFieldID() {
    static const QString id =
        QString::fromUtf8(Brand::slug.data(), static_cast<qsizetype>(Brand::slug.size())) +
        QStringLiteral(".cheatsheet-list.search");
    return id;
}

CheatsheetListPanel::CheatsheetListPanel(CheatsheetListModel& model)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      model_(model) {
    setWindowTitle(QString::fromUtf8(CheatsheetListModel::Copy::windowTitle.data(),
                                     static_cast<qsizetype>(CheatsheetListModel::Copy::windowTitle.size())));
    setObjectName(QString::fromUtf8(Brand::bundleIdentifier.data(),
                                    static_cast<qsizetype>(Brand::bundleIdentifier.size())) +
                  QStringLiteral(".cheatsheet-list"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(defaultSize);
    setMinimumSize(minimumPanelSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<CheatsheetListPanel> self(this);
    view_ = new CheatsheetListView(
        model_, headerHeight, leadingInset,
        [self](CheatsheetExportFormat format) {
            if (self && self->onExport)
                self->onExport(format);
        },
        [self] {
            if (self)
                self->cancelOperation();
        },
        this);
    layout->addWidget(view_);
    model_.onChange = [self] {
        if (self)
            self->view_->refresh();
    };
}

CheatsheetListPanel::~CheatsheetListPanel() {
    model_.onChange = nullptr;
}

void CheatsheetListPanel::focusSearch() {
    if (QWidget* field = findChild<QWidget*>(searchFieldID()))
        field->setFocus(Qt::OtherFocusReason);
}

void CheatsheetListPanel::cancelOperation() {
    if (!model_.escapePressed())
        closeList();
}

void CheatsheetListPanel::closeList() {
    close();
}

void CheatsheetListPanel::closeEvent(QCloseEvent* event) {
    model_.close();
    QWidget::closeEvent(event);
    event->accept();
    keyStatusChanged(false);
    if (onClose)
        onClose();
}

void CheatsheetListPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CheatsheetListPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        keyStatusChanged(isActiveWindow() && isVisible());
}

void CheatsheetListPanel::keyStatusChanged(bool key) {
    if (key == isKey_)
        return;
    isKey_ = key;
    if (key)
        model_.panelBecameKey();
    else
        model_.panelResignedKey();
}

}  // namespace orvanta
