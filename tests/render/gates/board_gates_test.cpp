#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "gates_test_support.h"
#include "render/board/keyboard_renderer.h"
#include "render/gates/render_gates.h"
#include "render/gfx/offscreen.h"

namespace orvanta {
namespace {

using Gate = GateFailure::Gate;
using gates::testing::blankFailure;

// A board drawn with no layout legends, so that its character caps are known to carry none.
class BoardGates : public ::testing::Test {
protected:
    void SetUp() override {
        const Theme* theme = BuiltInThemes::theme("space-black");
        ASSERT_NE(theme, nullptr);
        renderer_ = std::make_unique<KeyboardRenderer>(
            KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), *theme, LegendSet{},
            RenderOptions{}, RenderThread::current(), gfx::Scene::make());
    }

    QImage picture() const {
        return gfx::renderImage(*renderer_->layer(), renderer_->boardSize(), 1, std::nullopt, 1);
    }

    std::unique_ptr<KeyboardRenderer> renderer_;
};

TEST_F(BoardGates, RenderedBoardIsNotBlankButAnEmptyPictureIs) {
    const auto drawn = RenderGates::check(*renderer_, picture(), RenderGates::contrastMinimum);
    EXPECT_TRUE(
        std::none_of(drawn.begin(), drawn.end(), [](const auto& f) { return f.gate == Gate::blank; }));

    const QImage empty = gates::testing::filled(200, 100, 0xFF000000);
    const auto blank = RenderGates::check(*renderer_, empty, RenderGates::contrastMinimum);
    ASSERT_FALSE(blank.empty());
    EXPECT_EQ(blank.front(), (blankFailure(1)));
}

TEST_F(BoardGates, KeysWithoutLegendsAreReportedInGeometryOrder) {
    const auto failures = RenderGates::check(*renderer_, picture(), RenderGates::contrastMinimum);
    std::vector<std::string> missing;
    for (const auto& failure : failures) {
        ASSERT_TRUE(failure.key);
        ASSERT_TRUE(keyIDFromName(*failure.key)) << *failure.key;
        ASSERT_TRUE(renderer_->capFrame(*keyIDFromName(*failure.key))) << *failure.key;
        if (failure.gate == Gate::legendMissing) {
            missing.push_back(*failure.key);
        }
    }
    EXPECT_NE(std::find(missing.begin(), missing.end(), "KeyA"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "Space"), missing.end());

    std::vector<std::string> inOrder;
    for (const KeyCap& cap : renderer_->geometry().caps) {
        const std::string name(rawValue(cap.id));
        if (std::find(missing.begin(), missing.end(), name) != missing.end()) {
            inOrder.push_back(name);
        }
    }
    EXPECT_EQ(missing, inOrder);

    const QRectF cap = *renderer_->capFrame(KeyID::keyA);
    const auto a =
        std::find_if(failures.begin(), failures.end(), [](const auto& f) { return f.key == "KeyA"; });
    ASSERT_NE(a, failures.end());
    EXPECT_EQ(a->capFrame, (GateFailure::Frame{
                               std::round(cap.x() * 100) / 100, std::round(cap.y() * 100) / 100,
                               std::round(cap.width() * 100) / 100, std::round(cap.height() * 100) / 100}));
}

}  // namespace
}  // namespace orvanta
