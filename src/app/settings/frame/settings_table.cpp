#include "app/settings/frame/settings_table.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>

namespace orvanta {

namespace {

// The check mark drawn in a checkmark column.
constexpr auto checkmark = "✓";

}  // namespace

SettingsTableCoordinator::SettingsTableCoordinator(std::vector<ColumnShape> columns)
    : columns_(std::move(columns)) {}

void SettingsTableCoordinator::attach(QTableView& table) {
    table_ = &table;
    table.setModel(this);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setShowGrid(false);
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideRight);
    table.setFrameShape(QFrame::NoFrame);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.verticalHeader()->hide();
    // Rows a little apart, as in the other lists of the window.
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 8);
    table.setStyleSheet("QTableView::item { padding-left: 5px; padding-right: 5px; }");
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(1);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        header->resizeSection(i, static_cast<int>(columns_[static_cast<std::size_t>(i)].width));
    // Each column keeps to its own bounds when the person drags its edge.
    QObject::connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section < 0 || section >= static_cast<int>(columns_.size()) || !table_)
            return;
        const ColumnShape& shape = columns_[static_cast<std::size_t>(section)];
        int bounded = std::max(size, static_cast<int>(shape.minWidth));
        if (shape.maxWidth)
            bounded = std::min(bounded, static_cast<int>(*shape.maxWidth));
        if (bounded != size)
            table_->horizontalHeader()->resizeSection(section, bounded);
    });
    QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { selectionChanged(); });
}

int SettingsTableCoordinator::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int SettingsTableCoordinator::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant SettingsTableCoordinator::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const std::optional<SettingsTableCell> cell =
        this->cell(index.row(), columns_[static_cast<std::size_t>(index.column())].id);
    if (!cell)
        return {};
    switch (cell->kind) {
        case SettingsTableCell::Kind::text:
            switch (role) {
                case Qt::DisplayRole:
                case Qt::AccessibleTextRole:
                    return QString::fromStdString(cell->text);
                case Qt::ToolTipRole:
                    return QString::fromStdString(cell->tooltip.value_or(cell->text));
                case Qt::ForegroundRole:
                    if (cell->secondary)
                        return QPalette().brush(QPalette::PlaceholderText);
                    return {};
                case Qt::TextAlignmentRole:
                    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter));
                default:
                    return {};
            }
        case SettingsTableCell::Kind::checkmark:
            // A row without the mark is an empty cell, not a missing one.
            switch (role) {
                case Qt::DisplayRole:
                    return cell->on ? QString::fromUtf8(checkmark) : QString();
                case Qt::AccessibleDescriptionRole:
                    return cell->on ? QString::fromStdString(cell->label) : QString();
                case Qt::TextAlignmentRole:
                    return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
                default:
                    return {};
            }
        case SettingsTableCell::Kind::checkbox:
            // The box itself is a widget placed over the cell when the table reloads.
            if (role == Qt::AccessibleTextRole)
                return QString::fromStdString(cell->label);
            return {};
    }
    return {};
}

QVariant SettingsTableCoordinator::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const ColumnShape& shape = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(shape.title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((shape.centred ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignVCenter));
    return {};
}

void SettingsTableCoordinator::reload(int count) {
    ++reloads_;
    beginResetModel();
    count_ = count;
    endResetModel();
    placeCheckboxes();
}

void SettingsTableCoordinator::placeCheckboxes() {
    if (!table_)
        return;
    for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
        for (int row = 0; row < count_; ++row) {
            const auto made = cell(row, columns_[static_cast<std::size_t>(column)].id);
            if (!made || made->kind != SettingsTableCell::Kind::checkbox)
                continue;
            // A new box on every reload, centred in its cell.
            auto* holder = new QWidget;
            auto* layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* box = new QCheckBox(holder);
            box->setChecked(made->on);
            box->setAccessibleName(QString::fromStdString(made->label));
            layout->addWidget(box, 0, Qt::AlignCenter);
            QObject::connect(box, &QCheckBox::clicked, this,
                             [this, row, column, box](bool on) { toggled(row, column, on, *box); });
            table_->setIndexWidget(index(row, column), holder);
        }
    }
}

void SettingsTableCoordinator::toggled(int row, int column, bool on, QCheckBox& box) {
    if (!table_ || row < 0 || row >= count_ || column < 0 || column >= static_cast<int>(columns_.size()))
        return;
    if (toggle(row, columns_[static_cast<std::size_t>(column)].id, on))
        return;
    // Refused: the box shows the model's state again at once.
    const QSignalBlocker quiet(box);
    box.setChecked(!on);
}

void SettingsTableCoordinator::select(std::optional<int> row) {
    if (!table_)
        return;
    QItemSelectionModel* selection = table_->selectionModel();
    const QModelIndexList selectedRows = selection->selectedRows();
    const std::optional<int> current =
        selectedRows.isEmpty() ? std::nullopt : std::optional<int>(selectedRows.front().row());
    if (row && *row >= 0 && *row < count_) {
        if (current == row)
            return;
        quiet_ = true;
        selection->select(index(*row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->setCurrentIndex(index(*row, 0), QItemSelectionModel::NoUpdate);
        table_->scrollTo(index(*row, 0));
        quiet_ = false;
        return;
    }
    if (current) {
        quiet_ = true;
        selection->clearSelection();
        quiet_ = false;
    }
}

void SettingsTableCoordinator::selectionChanged() {
    if (quiet_ || !table_)
        return;
    const QModelIndexList selectedRows = table_->selectionModel()->selectedRows();
    std::optional<int> row;
    if (!selectedRows.isEmpty() && selectedRows.front().row() < count_)
        row = selectedRows.front().row();
    // Reported on the next turn of the loop, never inside the view's own signal.
    QTimer::singleShot(0, this, [report = onSelect, row] { report(row); });
}

}  // namespace orvanta
