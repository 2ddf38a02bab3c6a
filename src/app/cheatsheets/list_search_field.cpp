#include "app/cheatsheets/list_search_field.h"

#include <QKeyEvent>

#include "app/cheatsheets/cheatsheet_list_model.h"
#include "app/cheatsheets/cheatsheet_list_panel.h"

namespace orvanta {

ListSearchField::ListSearchField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(CheatsheetListPanel::searchFieldID());
    setAccessibleName(
        QString::fromUtf8(CheatsheetListModel::Copy::searchLabel.data(),
                          static_cast<qsizetype>(CheatsheetListModel::Copy::searchLabel.size())));
    setClearButtonEnabled(true);
    QFont large = font();
    large.setPixelSize(14);
    setFont(large);
    setMinimumHeight(28);
    connect(this, &QLineEdit::textChanged, this, [this] { searched(); });
}

void ListSearchField::update(const std::string& text, const std::string& placeholder) {
    bound_ = text;
    const QString wanted = QString::fromStdString(text);
    if (this->text() != wanted)
        setText(wanted);
    const QString wantedPlaceholder = QString::fromStdString(placeholder);
    if (placeholderText() != wantedPlaceholder)
        setPlaceholderText(wantedPlaceholder);
}

void ListSearchField::searched() {
    const std::string typed = text().toStdString();
    if (typed == bound_)
        return;
    bound_ = typed;
    if (onText)
        onText(typed);
}

void ListSearchField::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Up) {
        if (onMove)
            onMove(-1);
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Down) {
        if (onMove)
            onMove(1);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace orvanta
