#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/pill/pill_model.h"
#include "gates_test_support.h"
#include "render/gates/render_gates.h"
#include "render/pill/pill_renderer.h"

namespace orvanta {
namespace {

std::vector<PillItem> items() {
    PillItem typing{1, PillChip::typing("hi"), 0, std::nullopt};
    PillItem shortcut{2,
                      PillChip::keys({KeyCapText{KeyCapText::Text{"⌘"}}, KeyCapText{KeyCapText::Text{"K"}}},
                                     "Clear", 1, ChipKind::shortcut),
                      0, std::nullopt};
    return {typing, shortcut};
}

// The failures of a drawn pill are exactly its measured contrasts under their minimums, chip by chip.
TEST(PillGates, FailuresAgreeWithTheMeasuredContrasts) {
    const std::vector<ThemeColor> backdrops(RenderGates::pillBackdrops.begin(),
                                            RenderGates::pillBackdrops.end());
    for (PillStyle style : {PillStyle::light, PillStyle::dark, PillStyle::glass}) {
        PillRenderer renderer(style, 1, 1, true, gfx::Scene::make());
        renderer.update(items());
        ASSERT_EQ(renderer.chipFrames().size(), 2u);

        const auto contrasts = RenderGates::pillContrasts(renderer, backdrops);
        ASSERT_FALSE(contrasts.empty());
        std::vector<GateFailure> low;
        for (const auto& each : contrasts) {
            EXPECT_TRUE(renderer.chipFrames().contains(each.chip));
            EXPECT_EQ(each.minimum, each.text == renderer.palette().name ? 4.5 : 3.0);
            if (each.ratio < each.minimum) {
                low.push_back(gates::testing::contrastFailure(GateFailure::Gate::pillContrast,
                                                              "chip " + std::to_string(each.chip), each.ratio,
                                                              each.minimum, each.text.hex(), each.on.hex()));
            }
        }
        auto failures = RenderGates::pillFailures(renderer, backdrops);
        std::erase_if(failures, [](const auto& f) { return f.gate != GateFailure::Gate::pillContrast; });
        EXPECT_EQ(failures, low) << static_cast<int>(style);
    }
}

TEST(PillGates, AnEmptyPillGivesNothing) {
    PillRenderer renderer(PillStyle::dark, 1, 1, true, gfx::Scene::make());
    renderer.update({});
    const std::vector<ThemeColor> backdrops(RenderGates::pillBackdrops.begin(),
                                            RenderGates::pillBackdrops.end());
    EXPECT_TRUE(RenderGates::pillContrasts(renderer, backdrops).empty());
    EXPECT_TRUE(RenderGates::pillFailures(renderer, backdrops).empty());
}

}  // namespace
}  // namespace orvanta
