#pragma once
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

class QCheckBox;

namespace orvanta {

// What one cell of a settings table shows, as the pane describes it for one row.
struct SettingsTableCell {
    enum class Kind { text, checkmark, checkbox };
    Kind kind = Kind::text;
    std::string text;                    // text: the label
    bool secondary = false;              // text: drawn in the dimmed colour
    std::optional<std::string> tooltip;  // text: none shows the label itself
    bool on = false;                     // checkmark: the mark shows; checkbox: the box is ticked
    std::string label;                   // checkmark: its description; checkbox: its accessible name
};

// Everything the table view needs, kept type-erased so that one view serves every row type: the cells,
// the checkbox clicks and the selection reports. The model of the view. Main thread only.
class SettingsTableCoordinator final : public QAbstractTableModel {
public:
    struct ColumnShape {
        std::string id;
        std::string title;
        double width = 100;
        double minWidth = 20;
        std::optional<double> maxWidth;
        bool centred = false;
    };

    explicit SettingsTableCoordinator(std::vector<ColumnShape> columns);

    // The rows of the last update, used only to tell whether they changed.
    std::any rows;
    // Builds the cell of a row and a column; none: the column is unknown or the row is out of range.
    std::function<std::optional<SettingsTableCell>(int row, const std::string& column)> cell =
        [](int, const std::string&) { return std::nullopt; };
    // Applies a checkbox click; false: the click was refused and the box flips back.
    std::function<bool(int row, const std::string& column, bool on)> toggle = [](int, const std::string&,
                                                                                 bool) { return false; };
    // Reports the person's selection: the row, or none.
    std::function<void(std::optional<int> row)> onSelect = [](std::optional<int>) {};

    void attach(QTableView& table);
    // Takes `count` rows and redraws every cell.
    void reload(int count);
    // The model sets the selection; never reported back.
    void select(std::optional<int> row);
    int reloads() const { return reloads_; }
    const std::vector<ColumnShape>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void placeCheckboxes();
    void toggled(int row, int column, bool on, QCheckBox& box);
    void selectionChanged();

    std::vector<ColumnShape> columns_;
    QTableView* table_ = nullptr;
    int count_ = 0;
    int reloads_ = 0;
    bool quiet_ = false;
};

// The small table of a settings pane (layers, profiles): the pane describes columns and rows as plain
// values and hears back which row the person selected and which checkbox they clicked. `make` builds
// the view once; `update` is run with the pane's current description whenever it redraws, and reloads
// the cells only when the rows changed. Columns are laid out when the view is made; later changes of
// `columns` change what cells show, not the columns themselves. Row must have an `id` and `==`.
template <class Row>
struct SettingsTable {
    using ID = std::remove_cvref_t<decltype(std::declval<Row>().id)>;

    struct Text {
        std::function<std::string(const Row&)> text;
        std::function<bool(const Row&)> secondary;
        std::function<std::optional<std::string>(const Row&)> tooltip;
    };
    struct Checkmark {
        std::function<bool(const Row&)> shows;
        std::string description;
    };
    struct Checkbox {
        std::function<bool(const Row&)> isOn;
        std::function<std::string(const Row&)> label;
        // Answers whether the change was taken.
        std::function<bool(const Row&, bool on)> toggle;
    };
    using Content = std::variant<Text, Checkmark, Checkbox>;

    struct Column {
        std::string id;
        std::string title;
        double width = 100;
        double minWidth = 20;
        std::optional<double> maxWidth;
        bool centred = false;
        Content content;
    };

    std::vector<Column> columns;
    std::vector<Row> rows;
    std::optional<ID> selected;
    std::string label;
    std::function<void(std::optional<ID>)> select;

    // The view, a scrolling table that owns its coordinator.
    QTableView* make(QWidget* parent = nullptr) const {
        std::vector<SettingsTableCoordinator::ColumnShape> shapes;
        for (const Column& column : columns)
            shapes.push_back(
                {column.id, column.title, column.width, column.minWidth, column.maxWidth, column.centred});
        auto* table = new QTableView(parent);
        auto* coordinator = new SettingsTableCoordinator(std::move(shapes));
        coordinator->setParent(table);
        table->setAccessibleName(QString::fromStdString(label));
        coordinator->attach(*table);
        update(*table);
        return table;
    }

    static SettingsTableCoordinator* coordinator(QTableView& table) {
        return dynamic_cast<SettingsTableCoordinator*>(table.model());
    }

    void update(QTableView& table) const {
        SettingsTableCoordinator* c = coordinator(table);
        if (!c)
            return;
        auto current = std::make_shared<const std::vector<Row>>(rows);
        auto shown = std::make_shared<const std::vector<Column>>(columns);
        auto column = [shown](const std::string& id) -> const Column* {
            for (const Column& each : *shown)
                if (each.id == id)
                    return &each;
            return nullptr;
        };
        c->cell = [current, column](int index, const std::string& id) -> std::optional<SettingsTableCell> {
            const Column* found = column(id);
            if (index < 0 || index >= static_cast<int>(current->size()) || !found)
                return std::nullopt;
            const Row& row = (*current)[static_cast<std::size_t>(index)];
            SettingsTableCell cell;
            if (const auto* text = std::get_if<Text>(&found->content)) {
                cell.kind = SettingsTableCell::Kind::text;
                cell.text = text->text ? text->text(row) : std::string();
                cell.secondary = text->secondary && text->secondary(row);
                cell.tooltip = text->tooltip ? text->tooltip(row) : std::nullopt;
            } else if (const auto* mark = std::get_if<Checkmark>(&found->content)) {
                cell.kind = SettingsTableCell::Kind::checkmark;
                cell.on = mark->shows && mark->shows(row);
                cell.label = mark->description;
            } else if (const auto* box = std::get_if<Checkbox>(&found->content)) {
                cell.kind = SettingsTableCell::Kind::checkbox;
                cell.on = box->isOn && box->isOn(row);
                cell.label = box->label ? box->label(row) : std::string();
            }
            return cell;
        };
        c->toggle = [current, column](int index, const std::string& id, bool on) {
            const Column* found = column(id);
            if (index < 0 || index >= static_cast<int>(current->size()) || !found)
                return false;
            const auto* box = std::get_if<Checkbox>(&found->content);
            return box && box->toggle && box->toggle((*current)[static_cast<std::size_t>(index)], on);
        };
        c->onSelect = [current, select = select](std::optional<int> index) {
            if (!select)
                return;
            if (index && *index >= 0 && *index < static_cast<int>(current->size()))
                select((*current)[static_cast<std::size_t>(*index)].id);
            else
                select(std::nullopt);
        };
        const auto* previous = std::any_cast<std::vector<Row>>(&c->rows);
        if (!previous || *previous != rows) {
            c->rows = rows;
            c->reload(static_cast<int>(rows.size()));
        }
        std::optional<int> wanted;
        if (selected)
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].id == *selected) {
                    wanted = static_cast<int>(i);
                    break;
                }
        c->select(wanted);
    }
};

}  // namespace orvanta
