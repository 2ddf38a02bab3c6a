#include "app/settings/frame/settings_table.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "support/app_test_support.h"

namespace orvanta::testing {
namespace {

struct Item {
    std::string id;
    std::string name;
    bool on = false;
    bool active = false;
    bool operator==(const Item&) const = default;
};

class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        using Table = SettingsTable<Item>;
        table.columns = {
            {"name", "Name", 160, 80, std::nullopt, false,
             Table::Text{[](const Item& item) { return item.name; },
                         [](const Item& item) { return !item.on; },
                         [](const Item& item) -> std::optional<std::string> {
                             return item.id == "b" ? std::optional<std::string>("Second") : std::nullopt;
                         }}},
            {"active", "Active", 50, 40, 60.0, true,
             Table::Checkmark{[](const Item& item) { return item.active; }, "Active"}},
            {"on", "On", 40, 40, 40.0, true,
             Table::Checkbox{[](const Item& item) { return item.on; },
                             [](const Item& item) { return "Turn on " + item.name; },
                             [this](const Item& item, bool on) {
                                 toggles.push_back(item.id + (on ? " on" : " off"));
                                 return accept;
                             }}},
        };
        table.rows = {{"a", "Alpha", true, true}, {"b", "Beta", false, false}, {"c", "Gamma", true, false}};
        table.label = "Layers";
        table.select = [this](std::optional<std::string> id) { reports.push_back(id.value_or("none")); };
        view.reset(table.make());
    }
    SettingsTableCoordinator& coordinator() { return *SettingsTable<Item>::coordinator(*view); }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) {
        return coordinator().data(coordinator().index(row, column), role);
    }
    std::optional<int> selectedRow() {
        const auto rows = view->selectionModel()->selectedRows();
        return rows.isEmpty() ? std::nullopt : std::optional<int>(rows.front().row());
    }
    QCheckBox* box(int row) {
        QWidget* holder = view->indexWidget(coordinator().index(row, 2));
        return holder ? holder->findChild<QCheckBox*>() : nullptr;
    }

    SettingsTable<Item> table;
    std::unique_ptr<QTableView> view;
    std::vector<std::string> reports;
    std::vector<std::string> toggles;
    bool accept = true;
};

TEST_F(SettingsTableTest, CellsShowTheirRowsAsTheColumnsSay) {
    EXPECT_EQ(view->accessibleName(), "Layers");
    EXPECT_EQ(coordinator().rowCount(), 3);
    EXPECT_EQ(coordinator().columnCount(), 3);
    EXPECT_EQ(coordinator().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(coordinator().headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(cell(0, 0).toString(), "Alpha");
    // Without a tooltip of its own a text shows itself; secondary text is dimmed.
    EXPECT_EQ(cell(0, 0, Qt::ToolTipRole).toString(), "Alpha");
    EXPECT_EQ(cell(1, 0, Qt::ToolTipRole).toString(), "Second");
    EXPECT_FALSE(cell(0, 0, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(cell(1, 0, Qt::ForegroundRole).isValid());
    // A row without the mark has an empty cell, not a missing one.
    EXPECT_EQ(cell(0, 1).toString(), "✓");
    EXPECT_EQ(cell(0, 1, Qt::AccessibleDescriptionRole).toString(), "Active");
    EXPECT_TRUE(cell(1, 1).isValid());
    EXPECT_EQ(cell(1, 1).toString(), "");
    ASSERT_NE(box(0), nullptr);
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_EQ(box(1)->accessibleName(), "Turn on Beta");
    // Each column keeps to its bounds.
    view->horizontalHeader()->resizeSection(1, 200);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(1), 60);
    view->horizontalHeader()->resizeSection(0, 10);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 80);
}

TEST_F(SettingsTableTest, OnlyChangedRowsReloadAndTheModelsSelectionIsNeverReportedBack) {
    EXPECT_EQ(coordinator().reloads(), 1);
    table.update(*view);
    EXPECT_EQ(coordinator().reloads(), 1);
    table.selected = "b";
    table.update(*view);
    EXPECT_EQ(coordinator().reloads(), 1);
    EXPECT_EQ(selectedRow(), 1);
    table.update(*view);  // already selected: nothing happens
    EXPECT_EQ(selectedRow(), 1);

    table.rows[2].name = "Delta";
    table.update(*view);
    EXPECT_EQ(coordinator().reloads(), 2);
    EXPECT_EQ(cell(2, 0).toString(), "Delta");
    EXPECT_EQ(selectedRow(), 1);  // set again after the reload

    table.selected = "gone";
    table.update(*view);
    EXPECT_EQ(selectedRow(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());
}

TEST_F(SettingsTableTest, ThePersonsSelectionIsReportedOnTheNextTurn) {
    view->selectionModel()->select(coordinator().index(2, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(reports.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (std::vector<std::string>{"c"}));
    // A click on the empty area below the rows selects nothing.
    view->selectionModel()->clearSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (std::vector<std::string>{"c", "none"}));
}

TEST_F(SettingsTableTest, ARefusedCheckboxFlipsBackAndATakenOneKeepsItsState) {
    accept = false;
    box(1)->click();
    EXPECT_FALSE(box(1)->isChecked());
    accept = true;
    box(1)->click();
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_EQ(toggles, (std::vector<std::string>{"b on", "b on"}));

    // The next reload draws the boxes from the rows again.
    table.rows[0].on = false;
    table.update(*view);
    EXPECT_FALSE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
}

}  // namespace
}  // namespace orvanta::testing
