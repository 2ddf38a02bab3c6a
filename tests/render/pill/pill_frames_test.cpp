#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pill_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/pill/pill_renderer.h"

namespace orvanta {
namespace {

using orvanta::testing::sameImage;
using pilltest::ClockTest;
using pilltest::keysItem;
using pilltest::typingItem;

// The pill's window keeps room for the widest the pill gets; a compositor that has followed typing frame
// by frame shows what a fresh paint of the tree shows, in every style.
class PillFrames : public ClockTest {};

TEST_F(PillFrames, TypingLeavesThePictureAFreshPaintWouldShow) {
    for (const PillStyle style : {PillStyle::light, PillStyle::dark, PillStyle::glass}) {
        double time = 1;
        setTime(time);
        PillRenderer renderer(style, 1, 2, false, scene());
        std::vector<PillItem> items{keysItem(1, {KeyCapText::text("⌘"), KeyCapText::text("S")}, "Save"),
                                    typingItem(2, "hel")};
        renderer.update(items);
        const QSizeF room(700, PillRenderer::restingHeight(1));
        gfx::Compositor compositor(scene(), renderer.layer(), room, 2);
        auto frame = [&](double step) {
            time += step;
            setTime(time);
            compositor.paint(time);
            compositor.presented();
        };
        frame(1);
        std::string& text = std::get<PillChip::Typing>(items[1].chip.value).text;
        for (const char c : std::string("lo world")) {
            text.push_back(c);
            {
                gfx::TransactionScope transaction(*scene());
                renderer.update(items);
            }
            frame(0.03);
            EXPECT_TRUE(sameImage(compositor.image(), gfx::renderImage(*renderer.layer(), room, 2), 2))
                << static_cast<int>(style) << " after " << text;
        }
        frame(2);
        EXPECT_TRUE(sameImage(compositor.image(), gfx::renderImage(*renderer.layer(), room, 2)))
            << static_cast<int>(style) << " settled";
    }
}

}  // namespace
}  // namespace orvanta
