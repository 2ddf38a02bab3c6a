#include "app/settings/pill/pill_pane.h"

#include <QComboBox>

#include "render/offscreen_renderer.h"
#include "render/pill/pill_renderer.h"

#include "app/settings/frame/settings_fixture.h"

namespace orvanta::testing {
namespace {

// The captions of the chips, typed text and key names alike.
std::vector<std::string> captions(const std::vector<PillItem>& items) {
    std::vector<std::string> out;
    for (const PillItem& item : items) {
        if (const auto* typing = std::get_if<PillChip::Typing>(&item.chip.value))
            out.push_back(typing->text);
        else if (const auto* keys = std::get_if<PillChip::Keys>(&item.chip.value))
            out.push_back(keys->name.value_or("?"));
    }
    return out;
}

TEST(PillPane, NearestChoicesKeepTheEarlierOnATie) {
    EXPECT_EQ(PillPane::nearestFade(7), 6);
    EXPECT_EQ(PillPane::nearestFade(9), 8);
    EXPECT_EQ(PillPane::nearestFade(0.2), 1);
    EXPECT_EQ(PillPane::nearestScale(1.125), 1.0);
    EXPECT_EQ(PillPane::nearestScale(2), 1.25);
}

TEST(PillPane, TheSamplePillFollowsTheFilterAndTheChipCount) {
    const auto all = captions(PillPane::previewItems(PillSettings(PillFilter::everything, 8, 2.5, 1)));
    EXPECT_NE(std::ranges::find(all, "Hello"), all.end());
    EXPECT_NE(std::ranges::find(all, "Enter"), all.end());
    const auto shortcuts =
        captions(PillPane::previewItems(PillSettings(PillFilter::shortcutsOnly, 8, 2.5, 1)));
    EXPECT_EQ(std::ranges::find(shortcuts, "Hello"), shortcuts.end());
    EXPECT_EQ(std::ranges::find(shortcuts, "Enter"), shortcuts.end());
    const auto special =
        captions(PillPane::previewItems(PillSettings(PillFilter::shortcutsAndSpecialKeys, 8, 2.5, 1)));
    EXPECT_EQ(std::ranges::find(special, "Hello"), special.end());
    EXPECT_NE(std::ranges::find(special, "Enter"), special.end());
    const auto two = captions(PillPane::previewItems(PillSettings(PillFilter::everything, 2, 2.5, 1)));
    EXPECT_EQ(two, (std::vector<std::string>{"Save", "Undo"}));
}

// Glass stands on the same faint backing the pill has on screen; light and dark pills are drawn as they are.
TEST(PillPane, AGlassSamplePillStandsOnTheBackingOfTheLivePill) {
    const auto items = PillPane::previewItems(PillSettings(PillFilter::everything, 3, 2.5, 1));
    for (PillStyle style : {PillStyle::glass, PillStyle::dark, PillStyle::light}) {
        SCOPED_TRACE(static_cast<int>(style));
        PillPreview preview(style, 1.0, 1.0);
        preview.resize(600, 115);
        preview.show(items, style, 1.0);
        const QImage raw = OffscreenRenderer::image(*preview.renderer().layer(), preview.renderer().size(),
                                                    1.0, std::nullopt, 1.0);
        ASSERT_EQ(preview.image().size(), raw.size());
        const QPoint edge(raw.width() / 2, 2);
        if (style == PillStyle::glass)
            EXPECT_GT(preview.image().pixelColor(edge).alpha(), raw.pixelColor(edge).alpha());
        else
            EXPECT_EQ(preview.image().pixelColor(edge), raw.pixelColor(edge));
    }
}

// The sample pill shows as many chips as the count chosen, drawn smaller where the pane is too narrow
// for them, and never wider than the pane.
TEST(PillPane, TheSamplePillShowsEveryChipOfTheCountInThePanesWidth) {
    PillPreview preview(PillStyle::dark, 1.0, 1.0);
    preview.resize(500, 115);
    for (int count : PillPane::chipChoices()) {
        SCOPED_TRACE(count);
        const auto items = PillPane::previewItems(PillSettings(PillFilter::everything, count, 2.5, 1));
        ASSERT_EQ(items.size(), static_cast<size_t>(count));
        preview.show(items, PillStyle::dark, 1.0);
        EXPECT_EQ(preview.renderer().chipFrames().size(), items.size());
        EXPECT_LE(preview.image().width() / preview.image().devicePixelRatio(), 500 - 24);
        EXPECT_GT(preview.image().width(), 0);
    }
}

TEST_F(SettingsTest, ThePillPaneWritesTheSettingsAndItsPreviewFollowsTheSize) {
    settings->attach(SettingsPane::pill, std::make_shared<PillPane>());
    controller().show(SettingsPane::pill);
    QWidget* view = controller().view(SettingsPane::pill);
    ASSERT_NE(view, nullptr);
    auto boxes = view->findChildren<QComboBox*>();
    ASSERT_EQ(boxes.size(), 4);
    auto* preview = dynamic_cast<PillPreview*>(view->findChild<QWidget*>("pillPreview"));
    ASSERT_NE(preview, nullptr);
    preview->resize(500, 115);
    const QSize medium = preview->sizeHint();
    EXPECT_GT(medium.width(), 0);

    QComboBox* size = boxes[3];
    size->setCurrentIndex(2);
    Q_EMIT size->activated(2);
    EXPECT_EQ(store->value().pill.scale(), 1.25);
    EXPECT_EQ(preview->renderer().scale(), 1.25);
    EXPECT_GT(preview->sizeHint().height(), medium.height());

    // A stored fade of 7 seconds shows 6; a change made elsewhere shows at once.
    PillSettings pill = store->value().pill;
    pill.setFadeAfter(7);
    coordinator->select(pill);
    EXPECT_EQ(boxes[2]->currentText(), "6 seconds");
}

}  // namespace
}  // namespace orvanta::testing
