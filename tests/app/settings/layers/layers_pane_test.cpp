#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/settings/layers/layer_editor_sections.h"
#include "app/settings/layers/layer_section.h"
#include "app/settings/layers/layers_pane.h"
#include "app/settings/layers/layers_pane_fixture.h"
#include "core/layers/layers_copy.h"

namespace orvanta::testing {
namespace {

QStringList menuItems(QMenu& menu) {
    QStringList out;
    for (QAction* action : menu.actions())
        out.push_back(action->text());
    return out;
}

TEST_F(LayersPaneTest, RowsNameTheTriggerAndWhereTheLayerWorks) {
    runningApps = {{"org.gnome.TextEditor", "Text Editor", std::nullopt, std::nullopt}};
    picker->refresh();
    start({sampleLayer("Everywhere"),
           sampleLayer("Editor", rightCommand(), {}, std::string("org.gnome.TextEditor")),
           sampleLayer("Gone", rightCommand(), {}, std::string("org.example.gone"))});
    const auto rows = LayersPane::rows(*model, picker.get());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].scope, LayersCopy::allApps);
    EXPECT_EQ(rows[0].trigger, rightShiftCommand().title());
    EXPECT_EQ(rows[1].scope, "Text Editor");
    EXPECT_EQ(rows[2].scope, "org.example.gone");
}

TEST_F(LayersPaneTest, AnEmptyListOffersTheTwoWaysToStart) {
    LayersPaneView view(*settings, *model, picker);
    EXPECT_FALSE(view.emptyOverlay().isHidden());
    EXPECT_FALSE(view.removeButton().isEnabled());
    EXPECT_FALSE(view.exportButton().isEnabled());
    EXPECT_TRUE(view.importButton().isEnabled());
    EXPECT_TRUE(view.editor().isHidden());
    EXPECT_TRUE(view.hint().parentWidget()->parentWidget()->isHidden());

    view.newLayerButton().click();
    ASSERT_EQ(model->layers().size(), 1u);
    EXPECT_TRUE(view.emptyOverlay().isHidden());
    EXPECT_EQ(view.table().rowCount(), 1);
    EXPECT_EQ(view.table().item(0, 1)->text().toStdString(), model->layers().front().name);
    // The new layer is selected and edited below the list.
    EXPECT_FALSE(view.editor().isHidden());
    EXPECT_EQ(view.editor().shown().size(), 3u);
    EXPECT_TRUE(view.removeButton().isEnabled());
    EXPECT_EQ(menuItems(view.exportMenu()),
              (QStringList{LayerSection::text(LayersCopy::exportOne(model->layers().front().name)),
                           LayerSection::text(LayersCopy::exportAll)}));
}

TEST_F(LayersPaneTest, TheOnBoxGoesBackWhenTheModelRefuses) {
    Layer on = sampleLayer("Work");
    Layer off = sampleLayer("Play");
    off.setEnabled(false);
    model->put(on);
    model->put(off);
    LayersPaneView view(*settings, *model, picker);
    EXPECT_FALSE(view.hint().parentWidget()->parentWidget()->isHidden());
    QTableWidgetItem* box = view.table().item(1, 0);
    ASSERT_NE(box, nullptr);
    box->setCheckState(Qt::Checked);
    EXPECT_EQ(view.table().item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(model->layer(off.id)->enabled());
    // The refusal selected the layer: its editor shows why.
    EXPECT_EQ(model->selectedLayer(), off.id);
    // Turning the other off lets it on.
    view.table().item(0, 0)->setCheckState(Qt::Unchecked);
    view.table().item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(model->layer(off.id)->enabled());
}

TEST_F(LayersPaneTest, SelectingRowsDrivesTheEditorAndClearingShowsTheHint) {
    Layer first = sampleLayer("First");
    Layer second = sampleLayer("Second", rightCommand());
    model->put(first);
    model->put(second);
    LayersPaneView view(*settings, *model, picker);
    view.table().selectRow(1);
    EXPECT_EQ(model->selectedLayer(), second.id);
    EXPECT_FALSE(view.editor().isHidden());
    model->setSelectedKey(KeyID::keyJ);
    EXPECT_EQ(view.editor().shown().back(),
              (LayerEditorSections::Part{LayerEditorSections::Part::Kind::inspector, KeyID::keyJ}));
    view.table().clearSelection();
    EXPECT_EQ(model->selectedLayer(), std::nullopt);
    EXPECT_TRUE(view.editor().isHidden());
    EXPECT_FALSE(view.hint().parentWidget()->parentWidget()->isHidden());
}

TEST_F(LayersPaneTest, ThePaneOpensOnTheLayersPageAndSavesWhenTheWindowCloses) {
    settings->attach(SettingsPane::layers, std::make_shared<LayersPane>(*model, picker, host));
    Layer imported = sampleLayer("From a file");
    imported.setEnabled(false);
    imported.needsReview = true;
    model->put(imported);
    SettingsTest::controller().show(SettingsPane::layers);
    // Opening reloads and selects the layer that waits for review.
    EXPECT_EQ(model->selectedLayer(), imported.id);
    auto* view = dynamic_cast<LayersPaneView*>(SettingsTest::controller().view(SettingsPane::layers));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->editor().shown().front().kind, LayerEditorSections::Part::Kind::review);
    EXPECT_NE(model->host, nullptr);
    SettingsTest::controller().windowWillClose();
    EXPECT_EQ(onDisk().size(), 1u);
}

}  // namespace
}  // namespace orvanta::testing
