#include "app/studio/font_picker.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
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

// A row reads the family's name in the system face, so that a symbol font stays readable, with a tick at
// the chosen family and an "Aa" sample in the family's own face at the far end.
class FontRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int chosenRole = Qt::UserRole + 1;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 24};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString family = index.data(Qt::UserRole).toString();
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(5, 0, -5, 0);
        if (hovered) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(StudioColours::accent());
            painter->drawRoundedRect(row, 5, 5);
        }
        const QRect content = row.adjusted(10, 0, -10, 0);
        const QColor ink = hovered ? QColor(Qt::white) : StudioColours::qColor(StudioColours::ink);
        QFont tickFont = StudioWidgets::font(11, QFont::DemiBold);
        painter->setFont(tickFont);
        painter->setPen(ink);
        const int tickWidth = QFontMetrics(tickFont).horizontalAdvance(QChar(0x2713));
        if (index.data(chosenRole).toBool())
            painter->drawText(QRect(content.left(), content.top(), tickWidth, content.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, QString(QChar(0x2713)));

        QFont sample = StudioWidgets::font(13);
        if (QFontDatabase::hasFamily(family))
            sample.setFamilies({family});
        const QString aa = QStringLiteral("Aa");
        const int sampleWidth = QFontMetrics(sample).horizontalAdvance(aa);
        const QRect sampleRect(content.right() - sampleWidth, content.top(), sampleWidth, content.height());

        const QFont nameFont = StudioWidgets::font(13);
        painter->setFont(nameFont);
        const int nameLeft = content.left() + tickWidth + 8;
        const int nameWidth = std::max(0, sampleRect.left() - 8 - nameLeft);
        painter->drawText(QRect(nameLeft, content.top(), nameWidth, content.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(nameFont).elidedText(family, Qt::ElideRight, nameWidth));

        painter->setFont(sample);
        QColor sampleInk = hovered ? QColor(255, 255, 255, 217) : StudioColours::qColor(StudioColours::sub);
        painter->setPen(sampleInk);
        painter->drawText(sampleRect, Qt::AlignVCenter | Qt::AlignRight, aa);
        painter->restore();
    }
};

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
    rows_->setItemDelegate(new FontRowDelegate(rows_));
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
        item->setText(name);
        item->setData(FontRowDelegate::chosenRole, isChosen);
        item->setToolTip(name);
        item->setData(Qt::AccessibleTextRole, name);
        item->setData(Qt::AccessibleDescriptionRole, StudioWidgets::text(StudioCopy::fontRowHint));
        item->setSelected(isChosen);
    }
}

}  // namespace orvanta
