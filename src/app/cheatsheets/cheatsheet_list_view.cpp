#include "app/cheatsheets/cheatsheet_list_view.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <set>

#include "app/cheatsheets/glyph_flow.h"
#include "app/cheatsheets/list_search_field.h"
#include "core/combos/key_modifiers.h"
#include "render/page/sheet_page_renderer.h"

namespace orvanta {
namespace {

using Copy = CheatsheetListModel::Copy;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The platform's secondary label colour: the text colour, faded.
QColor secondary(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.6f);
    return colour;
}

void paintSecondary(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    widget.setPalette(palette);
}

enum Role { kindRole = Qt::UserRole, idRole, keysRole };
enum Kind { headerKind = 0, rowKind = 1 };

constexpr int headerHeight = 22;
constexpr int rowHeight = 24;

// Section headers and shortcut rows of the list: the name on the left, the keys on the right, and the
// model's selection as a rounded background.
class ShortcutDelegate final : public QStyledItemDelegate {
public:
    ShortcutDelegate(const CheatsheetListModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // No width of its own: a row spans the viewport whatever its width, and a width taken before
        // the vertical scroll bar came would be wider than the viewport after it.
        (void)option;
        const bool header = index.data(kindRole).toInt() == headerKind;
        return {1, header ? headerHeight : rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const QPalette& palette = option.palette;
        const QString name = index.data(Qt::DisplayRole).toString();
        if (index.data(kindRole).toInt() == headerKind) {
            painter->setFont(sized(option.font, 11, QFont::DemiBold));
            painter->setPen(secondary(palette));
            painter->drawText(option.rect.adjusted(6 + 14, 4, -14, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              name);
            painter->restore();
            return;
        }
        const auto& selection = model_.selection();
        const bool selected = selection && *selection == index.data(idRole).toString().toStdString();
        const QRect row = option.rect.adjusted(0, 1, 0, -1);
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(row.adjusted(6, 0, -6, 0)), 5, 5);
            painter->fillPath(path, palette.color(QPalette::Active, QPalette::Highlight));
        }
        const QRect content = row.adjusted(14, 2, -14, -2);
        const QColor primary = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                        : palette.color(QPalette::Text);
        QFont keysFont = sized(option.font, 13, QFont::Medium);
        keysFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        const QString keys = index.data(keysRole).toString();
        const int keysWidth = QFontMetrics(keysFont).horizontalAdvance(keys);
        painter->setFont(keysFont);
        painter->setPen(selected ? primary : secondary(palette));
        painter->drawText(content, Qt::AlignRight | Qt::AlignVCenter, keys);
        const QFont nameFont = sized(option.font, 13);
        const int nameWidth = std::max(0, content.width() - keysWidth - 12);
        painter->setFont(nameFont);
        painter->setPen(primary);
        painter->drawText(QRect(content.left(), content.top(), nameWidth, content.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameWidth));
        painter->restore();
    }

private:
    const CheatsheetListModel& model_;
};

QLabel* sectionHeader(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(sized(label->font(), 11, QFont::DemiBold));
    paintSecondary(*label);
    label->setContentsMargins(6 + 14, 4, 14, 0);
    return label;
}

// A shortcut the desktop takes, in the "Used by" section: not clickable.
QWidget* collisionRow(const QString& name, const QString& keys, const QString& spoken, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 3, 14, 3);
    layout->setSpacing(12);
    auto* nameLabel = new QLabel(name, row);
    nameLabel->setFont(sized(nameLabel->font(), 13));
    auto* keysLabel = new QLabel(keys, row);
    QFont keysFont = sized(keysLabel->font(), 13, QFont::Medium);
    keysFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    keysLabel->setFont(keysFont);
    paintSecondary(*keysLabel);
    layout->addWidget(nameLabel, 1);
    layout->addSpacing(8);
    layout->addWidget(keysLabel);
    row->setToolTip(name);
    row->setAccessibleName(name);
    row->setAccessibleDescription(spoken);
    return row;
}

QString capText(const KeyCapText& cap) {
    return QString::fromStdString(cap.isSymbol() ? SheetPageRenderer::printable(cap) : cap.string());
}

}  // namespace

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setFixedSize(diameter, diameter);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = diameter_ / 2.0 - 0.5;
    const double inner = outer * 0.45;
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < 8; ++i) {
        QColor colour = ink;
        colour.setAlphaF(static_cast<float>(0.15 + 0.85 * ((i + 8 - step_) % 8) / 7.0));
        const double angle = i * M_PI / 4;
        QPen pen(colour, std::max(1.0, diameter_ / 8.0), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         centre + QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}

void Spinner::showEvent(QShowEvent*) {
    if (timer_ == 0)
        timer_ = startTimer(100);
}

void Spinner::hideEvent(QHideEvent*) {
    if (timer_ != 0)
        killTimer(timer_);
    timer_ = 0;
}

void Spinner::timerEvent(QTimerEvent*) {
    step_ = (step_ + 1) % 8;
    update();
}

KeyGlyphView::KeyGlyphView(const KeyCapText& text, bool taken, QWidget* parent)
    : QWidget(parent), text_(capText(text)), taken_(taken) {
    setFont(sized(font(), 12, QFont::Medium));
    setAccessibleName(text_);
}

QSize KeyGlyphView::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text_) + 6;
    return {std::max(20, textWidth) + 4, 20};
}

void KeyGlyphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor ink = palette().color(QPalette::WindowText);
    QColor cap = ink;
    cap.setAlphaF(taken_ ? 0.03f : 0.07f);
    const QRectF body = QRectF(rect()).adjusted(2, 0, -2, 0);
    QPainterPath path;
    path.addRoundedRect(body, 4, 4);
    painter.fillPath(path, cap);
    if (taken_)
        ink = secondary(palette()), ink.setAlphaF(ink.alphaF() * 0.6f);
    painter.setPen(ink);
    painter.drawText(body, Qt::AlignCenter, text_);
}

CheatsheetListView::CheatsheetListView(CheatsheetListModel& model, int topInset, int leadingInset,
                                       std::function<void(CheatsheetExportFormat)> onExport,
                                       std::function<void()> onEscape, QWidget* parent)
    : QWidget(parent), model_(model), onExport_(std::move(onExport)), onEscape_(std::move(onEscape)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader(topInset, leadingInset));
    root->addWidget(buildControls());
    menusNote_ = new QLabel(this);
    menusNote_->setWordWrap(true);
    menusNote_->setTextFormat(Qt::PlainText);
    menusNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    menusNote_->setContentsMargins(12, 0, 12, 8);
    menusNote_->setFont(sized(menusNote_->font(), 12));
    paintSecondary(*menusNote_);
    root->addWidget(menusNote_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    root->addWidget(divider);
    modes_ = new QStackedWidget(this);
    modes_->addWidget(buildShortcuts());
    modes_->addWidget(buildFreeKeys());
    root->addWidget(modes_, 1);
    setMinimumSize(360, 320);
    refresh();
}

CheatsheetListView::~CheatsheetListView() = default;

QWidget* CheatsheetListView::buildHeader(int topInset, int leadingInset) {
    auto* header = new QWidget(this);
    header->setFixedHeight(topInset);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(leadingInset, 0, 12, 0);
    layout->setSpacing(10);
    search_ = new ListSearchField(header);
    search_->onText = [this](const std::string& text) { model_.setQuery(text); };
    search_->onMove = [this](int delta) { model_.moveSelection(delta); };
    search_->onEscape = [this] {
        if (onEscape_)
            onEscape_();
    };
    layout->addWidget(search_, 1);
    auto* info = new QWidget(header);
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(6);
    headerSpinner_ = new Spinner(12, info);
    appName_ = new QLabel(info);
    appName_->setFont(sized(appName_->font(), 12, QFont::DemiBold));
    count_ = new QLabel(info);
    count_->setFont(sized(count_->font(), 12));
    for (QLabel* label : {appName_, count_}) {
        paintSecondary(*label);
        label->setTextFormat(Qt::PlainText);
    }
    infoLayout->addWidget(headerSpinner_);
    infoLayout->addWidget(appName_);
    infoLayout->addWidget(count_);
    info->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(info);
    return header;
}

QWidget* CheatsheetListView::buildControls() {
    auto* controls = new QWidget(this);
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(12, 2, 12, 10);
    layout->setSpacing(8);
    // The mode switch: two segments side by side.
    auto* modes = new QWidget(controls);
    modes->setAccessibleName(qs(Copy::shortcutsTab));
    auto* modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    modesLayout->setSpacing(0);
    auto* group = new QButtonGroup(modes);
    group->setExclusive(true);
    shortcutsTab_ = new QToolButton(modes);
    shortcutsTab_->setText(qs(Copy::shortcutsTab));
    freeKeysTab_ = new QToolButton(modes);
    freeKeysTab_->setText(qs(Copy::freeKeysTab));
    for (QToolButton* tab : {shortcutsTab_, freeKeysTab_}) {
        tab->setCheckable(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(tab);
        modesLayout->addWidget(tab);
    }
    connect(shortcutsTab_, &QToolButton::clicked, this, [this] { model_.setShowFreeKeys(false); });
    connect(freeKeysTab_, &QToolButton::clicked, this, [this] { model_.setShowFreeKeys(true); });
    layout->addWidget(modes);
    layout->addStretch(1);

    exporting_ = new QWidget(controls);
    auto* exportingLayout = new QHBoxLayout(exporting_);
    exportingLayout->setContentsMargins(0, 0, 0, 0);
    exportingLayout->setSpacing(5);
    exportingLayout->addWidget(new Spinner(12, exporting_));
    auto* exportingText = new QLabel(qs(Copy::exporting), exporting_);
    exportingText->setFont(sized(exportingText->font(), 12));
    paintSecondary(*exportingText);
    exportingLayout->addWidget(exportingText);
    layout->addWidget(exporting_);

    export_ = new QToolButton(controls);
    export_->setText(qs(Copy::exportTitle));
    export_->setPopupMode(QToolButton::InstantPopup);
    export_->setFocusPolicy(Qt::NoFocus);
    auto* menu = new QMenu(export_);
    connect(menu->addAction(qs(Copy::png)), &QAction::triggered, this, [this] {
        if (onExport_)
            onExport_(CheatsheetExportFormat::png);
    });
    connect(menu->addAction(qs(Copy::pdf)), &QAction::triggered, this, [this] {
        if (onExport_)
            onExport_(CheatsheetExportFormat::pdf);
    });
    export_->setMenu(menu);
    layout->addWidget(export_);
    return controls;
}

QWidget* CheatsheetListView::buildShortcuts() {
    shortcutArea_ = new QStackedWidget(this);
    auto* empty = new QWidget(shortcutArea_);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    emptySpinner_ = new Spinner(16, empty);
    emptyLayout->addWidget(emptySpinner_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setFixedWidth(280);
    emptyText_->setTextFormat(Qt::PlainText);
    paintSecondary(*emptyText_);
    emptyLayout->addWidget(emptyText_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    shortcutArea_->addWidget(empty);

    list_ = new QListWidget(shortcutArea_);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Names are elided to the row; nothing is ever wider than the list.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new ShortcutDelegate(model_, list_));
    list_->setMouseTracking(false);
    connect(list_, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { rowClicked(index.row()); });
    shortcutArea_->addWidget(list_);
    return shortcutArea_;
}

QWidget* CheatsheetListView::buildFreeKeys() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* setRow = new QWidget(page);
    auto* setLayout = new QHBoxLayout(setRow);
    setLayout->setContentsMargins(16, 8, 16, 8);
    setLayout->setSpacing(8);
    auto* label = new QLabel(qs(Copy::freeWith), setRow);
    paintSecondary(*label);
    sets_ = new QComboBox(setRow);
    sets_->setAccessibleName(qs(Copy::freeWith));
    sets_->setFocusPolicy(Qt::NoFocus);
    sets_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(sets_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(shownSets_.size()))
            model_.setFreeKeysSet(shownSets_[static_cast<std::size_t>(index)]);
    });
    setLayout->addWidget(label);
    setLayout->addWidget(sets_);
    setLayout->addStretch(1);
    layout->addWidget(setRow);

    freeArea_ = new QStackedWidget(page);
    auto* empty = new QWidget(freeArea_);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->addStretch(1);
    freeEmptyText_ = new QLabel(empty);
    freeEmptyText_->setWordWrap(true);
    freeEmptyText_->setAlignment(Qt::AlignCenter);
    freeEmptyText_->setFixedWidth(280);
    freeEmptyText_->setTextFormat(Qt::PlainText);
    paintSecondary(*freeEmptyText_);
    emptyLayout->addWidget(freeEmptyText_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    freeArea_->addWidget(empty);
    freeScroll_ = new QScrollArea(freeArea_);
    freeScroll_->setFrameShape(QFrame::NoFrame);
    freeScroll_->setWidgetResizable(true);
    freeScroll_->setFocusPolicy(Qt::NoFocus);
    freeScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    freeArea_->addWidget(freeScroll_);
    layout->addWidget(freeArea_, 1);
    return page;
}

QString CheatsheetListView::keysText(const std::vector<std::vector<KeyCapText>>& keys) {
    QString text;
    bool first = true;
    for (const auto& step : keys) {
        if (!first)
            text += QLatin1Char(' ');
        first = false;
        std::vector<std::string> names;
        for (const KeyCapText& cap : step)
            names.push_back(capText(cap).toStdString());
        text += QString::fromStdString(joinKeyNames(names));
    }
    return text;
}

bool CheatsheetListView::showsList() const {
    return modes_->currentIndex() == 0 && shortcutArea_->currentWidget() == list_;
}

bool CheatsheetListView::showsFreeKeys() const {
    return modes_->currentIndex() == 1;
}

void CheatsheetListView::refresh() {
    if (refreshing_)
        return;
    refreshing_ = true;
    search_->update(model_.query(), model_.placeholder());
    const std::optional<std::string> empty = model_.emptyText();
    headerSpinner_->setVisible(model_.isReading() && !empty);
    appName_->setText(QString::fromStdString(model_.appName()));
    count_->setText(QString::fromStdString(model_.countText()));
    const std::optional<std::string> note = model_.menusNote();
    menusNote_->setText(QString::fromStdString(note.value_or("")));
    menusNote_->setVisible(note.has_value());
    shortcutsTab_->setChecked(!model_.showFreeKeys());
    freeKeysTab_->setChecked(model_.showFreeKeys());
    exporting_->setVisible(model_.isExporting());
    export_->setEnabled(model_.shortcutsCount() > 0);
    modes_->setCurrentIndex(model_.showFreeKeys() ? 1 : 0);
    refreshShortcuts();
    if (model_.showFreeKeys())
        refreshFreeKeys();
    refreshing_ = false;
}

void CheatsheetListView::refreshShortcuts() {
    if (const auto empty = model_.emptyText()) {
        emptyText_->setText(QString::fromStdString(*empty));
        // A wrapped label centred in its row is not given the height of its lines by the layout.
        emptyText_->setMinimumHeight(emptyText_->heightForWidth(280));
        emptySpinner_->setVisible(model_.isReading() && model_.shortcutsCount() == 0);
        shortcutArea_->setCurrentIndex(0);
    } else {
        shortcutArea_->setCurrentIndex(1);
    }
    if (model_.sections() != shownSections_)
        rebuildRows();
    const auto& selection = model_.selection();
    if (selection != shownSelection_) {
        shownSelection_ = selection;
        list_->viewport()->update();
        if (selection) {
            for (int i = 0; i < list_->count(); ++i) {
                QListWidgetItem* item = list_->item(i);
                if (item->data(idRole).toString().toStdString() == *selection) {
                    list_->scrollToItem(item, QAbstractItemView::EnsureVisible);
                    break;
                }
            }
        }
    }
}

void CheatsheetListView::rebuildRows() {
    shownSections_ = model_.sections();
    list_->clear();
    for (const auto& section : shownSections_) {
        auto* header = new QListWidgetItem(QString::fromStdString(section.group), list_);
        header->setData(kindRole, headerKind);
        header->setFlags(Qt::ItemIsEnabled);
        for (const Shortcut& shortcut : section.rows) {
            const QString name = QString::fromStdString(shortcut.name);
            auto* item = new QListWidgetItem(name, list_);
            item->setData(kindRole, rowKind);
            item->setData(idRole, QString::fromStdString(shortcut.id()));
            item->setData(keysRole, keysText(model_.keycaps(shortcut)));
            item->setData(Qt::ToolTipRole, name);
            item->setData(Qt::AccessibleTextRole, name);
            item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(model_.spokenKeys(shortcut)));
            item->setFlags(Qt::ItemIsEnabled);
        }
    }
    list_->viewport()->update();
}

void CheatsheetListView::rowClicked(int row) {
    QListWidgetItem* item = list_->item(row);
    if (!item || item->data(kindRole).toInt() != rowKind)
        return;
    model_.setSelection(item->data(idRole).toString().toStdString());
}

void CheatsheetListView::refreshFreeKeys() {
    const std::vector<KeyModifiers> sets = model_.freeKeysSets();
    if (sets != shownSets_) {
        shownSets_ = sets;
        sets_->clear();
        for (KeyModifiers set : sets)
            sets_->addItem(QString::fromStdString(CheatsheetListModel::setMenuTitle(set)));
    }
    for (std::size_t i = 0; i < shownSets_.size(); ++i)
        if (shownSets_[i] == model_.freeKeysSet())
            sets_->setCurrentIndex(static_cast<int>(i));
    if (const auto empty = model_.freeKeysEmptyText()) {
        freeEmptyText_->setText(QString::fromStdString(*empty));
        freeEmptyText_->setMinimumHeight(freeEmptyText_->heightForWidth(280));
        freeArea_->setCurrentIndex(0);
        return;
    }
    freeArea_->setCurrentIndex(1);
    rebuildFreeKeys();
}

void CheatsheetListView::rebuildFreeKeys() {
    const auto rows = model_.freeKeyRows();
    const auto collisions = model_.systemCollisions();
    // Built again only when what it shows changed.
    std::string signature = model_.freeKeysHeader() + "|" + std::to_string(model_.freeKeysSet().rawValue);
    for (const auto& row : rows) {
        for (KeyID key : row)
            signature += std::string(rawValue(key)) + ",";
        signature += ";";
    }
    for (const auto& collision : collisions)
        signature += std::string(rawValue(collision.key)) + "=" + collision.shortcut.name + ";";
    if (signature == shownFreeKeys_ && freeContent_)
        return;
    shownFreeKeys_ = signature;

    std::set<KeyID> taken;
    for (const auto& collision : collisions)
        taken.insert(collision.key);
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(sectionHeader(QString::fromStdString(model_.freeKeysHeader()), content));
    for (const auto& row : rows) {
        auto* line = new QWidget(content);
        auto* flow = new GlyphFlow(3, line);
        flow->setContentsMargins(14, 3, 14, 3);
        for (KeyID key : row)
            flow->addWidget(new KeyGlyphView(model_.glyph(key), taken.contains(key), line));
        layout->addWidget(line);
    }
    if (!collisions.empty()) {
        layout->addWidget(sectionHeader(qs(Copy::usedBySystem), content));
        for (const auto& collision : collisions)
            layout->addWidget(collisionRow(
                QString::fromStdString(collision.shortcut.name), keysText(model_.keycaps(collision.shortcut)),
                QString::fromStdString(model_.spokenKeys(collision.shortcut)), content));
        auto* note = new QLabel(qs(Copy::takenNote), content);
        note->setWordWrap(true);
        note->setFont(sized(note->font(), 11));
        note->setContentsMargins(14, 4, 14, 4);
        paintSecondary(*note);
        layout->addWidget(note);
    }
    layout->addStretch(1);
    freeScroll_->setWidget(content);  // deletes the former content
    freeContent_ = content;
}

}  // namespace orvanta
