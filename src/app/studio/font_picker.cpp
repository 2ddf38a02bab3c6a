#include "app/studio/font_picker.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "app/studio/installed_fonts.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_widgets.h"
#include "core/text/name_order.h"

namespace orvanta {

namespace {

std::string trimmedQuery(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

FontPickerModel::FontPickerModel(std::shared_ptr<InstalledFonts> fonts,
                                 std::function<void(const std::string&)> onPick)
    : fonts_(std::move(fonts)), onPick_(std::move(onPick)) {}

void FontPickerModel::load() {
    if (families_ || loading_ || !fonts_)
        return;
    loading_ = true;
    std::weak_ptr<FontPickerModel> weak = weak_from_this();
    fonts_->families([weak](const InstalledFonts::Families& families) {
        const auto model = weak.lock();
        if (!model)
            return;
        model->loading_ = false;
        model->families_ = families;
        if (model->onChange)
            model->onChange();
    });
}

std::vector<std::string> FontPickerModel::shown() const {
    if (!families_)
        return {};
    const std::string trimmed = trimmedQuery(query);
    if (trimmed.empty())
        return *families_;
    std::vector<std::string> found;
    for (const auto& family : *families_)
        if (unicode::containsIgnoringCaseAndDiacritics(family, trimmed))
            found.push_back(family);
    return found;
}

std::optional<std::string> FontPickerModel::message() const {
    if (!families_)
        return std::string(StudioCopy::readingFonts);
    const std::string trimmed = trimmedQuery(query);
    if (!trimmed.empty() && shown().empty())
        return StudioCopy::noFontMatches(trimmed);
    return std::nullopt;
}

FontPickerView::FontPickerView(std::shared_ptr<FontPickerModel> list, std::optional<std::string> chosen,
                               QWidget* parent)
    : QFrame(parent, Qt::Popup), list_(std::move(list)), chosen_(std::move(chosen)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(280, 340);
    setFrameShape(QFrame::StyledPanel);
    const QString ink = StudioColours::qColor(StudioColours::ink).name();
    setStyleSheet(QStringLiteral("FontPickerView, QFrame { background: %1; color: %2; }"
                                 "QListWidget { background: transparent; border: none; }"
                                 "QListWidget::item { height: 24px; padding: 0 10px; border-radius: 5px; }"
                                 "QListWidget::item:hover { background: palette(highlight); color: white; }"
                                 "QLineEdit { background: %3; color: %2; border: 1px solid %4;"
                                 " border-radius: 5px; padding: 3px 6px; }")
                      .arg(StudioColours::qColor(StudioColours::popover).name(), ink,
                           StudioColours::qColor(StudioColours::raise).name(),
                           StudioColours::qColor(StudioColours::line).name(QColor::HexArgb)));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(StudioWidgets::text(StudioCopy::searchFonts));
    search_->setAccessibleName(StudioWidgets::text(StudioCopy::searchFonts));
    search_->setAccessibleDescription(
        QString::fromStdString(StudioCopy::words(StudioControl{StudioControl::Plain::fontSearch}).hint));
    search_->setClearButtonEnabled(true);
    search_->setText(QString::fromStdString(list_->query));
    rows_ = new QListWidget(this);
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rows_->setMouseTracking(true);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setFont(StudioWidgets::font(12));
    message_->setStyleSheet(
        QStringLiteral("color: %1; padding: 16px;").arg(StudioColours::qColor(StudioColours::sub).name()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 10);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioColours::qColor(StudioColours::line).name(QColor::HexArgb)));
    column->addWidget(divider);
    column->addWidget(message_, 1);
    column->addWidget(rows_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        list_->query = text.toStdString();
        refresh();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        const auto shown = list_->shown();
        if (!shown.empty())
            choose(shown.front());
    });
    connect(rows_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString().toStdString()); });
    QPointer<FontPickerView> self(this);
    list_->onChange = [self] {
        if (self)
            self->refresh();
    };
    refresh();
}

void FontPickerView::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    list_->load();
    search_->setFocus();
}

void FontPickerView::choose(const std::string& family) {
    list_->pick(family);
    close();
}

void FontPickerView::refresh() {
    const auto note = list_->message();
    message_->setVisible(note.has_value());
    rows_->setVisible(!note.has_value());
    if (note)
        message_->setText(QString::fromStdString(*note));
    rows_->clear();
    for (const auto& family : list_->shown()) {
        const QString name = QString::fromStdString(family);
        const bool isChosen = chosen_ == family;
        auto* item = new QListWidgetItem(rows_);
        item->setData(Qt::UserRole, name);
        item->setText((isChosen ? QStringLiteral("\u2713  ") : QStringLiteral("     ")) + name);
        // The sample shows in the family's own face; one the database lacks falls back to the system face.
        QFont face = StudioWidgets::font(13);
        if (QFontDatabase::hasFamily(name))
            face.setFamilies({name});
        item->setFont(face);
        item->setToolTip(name);
        item->setData(Qt::AccessibleTextRole, name);
        item->setData(Qt::AccessibleDescriptionRole, StudioWidgets::text(StudioCopy::fontRowHint));
        item->setSelected(isChosen);
    }
}

}  // namespace orvanta
