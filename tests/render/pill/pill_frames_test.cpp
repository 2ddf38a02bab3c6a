#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/pill/pill_model.h"
#include "pill_test_support.h"
#include "render/gfx/compositor.h"
#include "render/gfx/frame_clock.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/pill/pill_renderer.h"
#include "support/manual_frame_timer.h"

namespace orvanta {
namespace {

using orvanta::testing::sameImage;
using pilltest::ClockTest;
using pilltest::keysItem;
using pilltest::leaving;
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

// The pill in its window as the controller keeps it, centred on a point as it grows: a frame moves what
// the last one painted by whole pixels with the pill and paints only what changed besides. Whatever the
// keys do (a run that grows, a run at its limit that drops its first letter, a shortcut coming and one
// fading out with the close-up after it), every frame shows what a fresh paint of the tree shows, pixel for
// pixel, and a key that only widens the caption paints little of it.
TEST_F(PillFrames, AScrolledPillShowsWhatAFreshPaintShows) {
    struct Case {
        PillStyle style;
        double scale;
        bool reduceMotion;
    };
    for (const Case& c : {Case{PillStyle::dark, 1, false}, Case{PillStyle::glass, 2, false},
                          Case{PillStyle::light, 1, true}, Case{PillStyle::dark, 2, true}}) {
        SCOPED_TRACE(::testing::Message() << "style " << static_cast<int>(c.style) << " scale " << c.scale
                                          << (c.reduceMotion ? " reduced motion" : ""));
        double time = 1;
        setTime(time);
        PillRenderer renderer(c.style, 1, c.scale, c.reduceMotion, scene());
        if (c.style == PillStyle::glass) {
            renderer.setUnderlay(QColor(22, 23, 27, 96));
        }
        const QSizeF room(900, PillRenderer::restingHeight(1) + 40);
        auto root = std::make_shared<gfx::Layer>();
        {
            gfx::TransactionScope transaction(*scene());
            root->setScene(scene());
            root->setAnchorPoint({0, 0});
            root->setPosition({0, 0});
            root->setBounds({QPointF(0, 0), room});
            root->addChild(renderer.layer());
        }
        gfx::Compositor compositor(scene(), root, room, c.scale);
        compositor.setKeepsStill(false);
        compositor.setScrolling(renderer.layer());
        std::vector<PillItem> items{keysItem(1, {KeyCapText::text("⌘"), KeyCapText::text("S")}, "Save"),
                                    typingItem(2, "h")};
        int scrolled = 0;
        int narrowFrames = 0;
        QRect lastDamage;
        auto show = [&](const std::string& what, double step) {
            {
                gfx::TransactionScope transaction(*scene());
                renderer.update(items);
                const double left = std::round((room.width() - renderer.size().width()) / 2);
                renderer.layer()->setPosition({left, 20});
            }
            time += step;
            setTime(time);
            const gfx::Frame frame = compositor.paint(time);
            compositor.presented();
            lastDamage = frame.damage.boundingRect();
            if (frame.scroll) {
                ++scrolled;
                if (frame.damage.boundingRect().width() < renderer.size().width() * c.scale / 2) {
                    ++narrowFrames;
                }
            }
            EXPECT_TRUE(sameImage(compositor.image(), gfx::renderImage(*root, room, c.scale), 0)) << what;
        };
        show("first", 1);
        std::string* text = &std::get<PillChip::Typing>(items[1].chip.value).text;
        const std::string typed = "ello world, how are things going";
        for (std::size_t i = 0; i < typed.size(); ++i) {
            text->push_back(typed[i]);
            const bool appended = text->size() <= PillModel::typingLimit;
            if (!appended) {
                text->erase(0, text->size() - PillModel::typingLimit);
            }
            show("typed " + *text, 0.2);
            // A letter typed at the end repaints the caption's end (the new letter, the caret, the rounded
            // ends of the chip and the pill), not the letters before it.
            if (appended && text->size() >= 8) {
                EXPECT_LT(lastDamage.width(), 100 * c.scale) << "typed " << *text;
            }
        }
        items.push_back(keysItem(3, {KeyCapText::text("Ctrl"), KeyCapText::text("C")}, "Copy"));
        show("a shortcut comes", 0.2);
        items[0] = leaving(items[0], time);
        show("a shortcut leaves", 0.05);
        show("leaving", 0.05);
        items.erase(items.begin());
        for (int step = 0; step < 8; ++step) {
            show("closing up, step " + std::to_string(step), 0.04);
        }
        items.push_back(typingItem(4, "ab"));
        show("typing again", 0.5);
        text = &std::get<PillChip::Typing>(items.back().chip.value).text;
        for (const char letter : std::string("cdef")) {
            text->push_back(letter);
            show("typed again " + *text, 0.2);
        }
        // Most keys moved the picture and painted only near the caption's end.
        EXPECT_GT(scrolled, 20);
        EXPECT_GT(narrowFrames, 10);
    }
}

// The pill on a 60 Hz display's frames as the live pill paints them: a frame for each change (a key), and
// the frames the timer asks for while something runs, at the display's refreshes.
class PacedPillFrames : public ClockTest {
protected:
    static constexpr double period = 1.0 / 60;

    using PaceTimer = orvanta::testing::ManualFrameTimer;

    PacedPillFrames() {
        setTime(time_);
        compositor_.setAnimationStep(period);
        compositor_.setColourStep(2 * period);
        frameAt(time_);
    }

    // The items as the model hands them over at `at`, and the frame that shows them.
    gfx::Frame show(const std::vector<PillItem>& items, double at) {
        time_ = at;
        setTime(time_);
        {
            gfx::TransactionScope transaction(*scene());
            renderer_.update(items);
        }
        return frameAt(at);
    }

    // The timer's frames before `until`, each at the first refresh (counted from `from`) on or after the
    // time it asks for; `each` sees every one.
    int runUntil(double from, double until, const std::function<void()>& each = {}) {
        int woken = 0;
        while (timer_.active) {
            const double asked = time_ + std::max(timer_.seconds, period / 2);
            const double due = from + std::ceil((asked - from) / period - 1e-9) * period;
            if (due >= until - 1e-9)
                break;
            frameAt(due);
            ++woken;
            if (each)
                each();
        }
        return woken;
    }

    gfx::Frame frameAt(double at) {
        time_ = at;
        setTime(time_);
        const gfx::Frame frame = clock_.tick();
        compositor_.presented();
        return frame;
    }

    // Where a layer of the pill stands on screen now, in the pill's coordinates.
    static QRectF shown(const gfx::Layer& layer) {
        const gfx::Animatables state = layer.presentation().value().state;
        const QPointF anchor = layer.anchorPoint();
        return {
            state.position - QPointF(anchor.x() * state.bounds.width(), anchor.y() * state.bounds.height()),
            state.bounds.size()};
    }

    double time_ = 1;
    PillRenderer renderer_{PillStyle::dark, 1, 1, false, scene()};
    gfx::Compositor compositor_{scene(), renderer_.layer(), QSizeF(900, PillRenderer::restingHeight(1)), 1};
    PaceTimer timer_;
    gfx::FrameClock clock_{compositor_, timer_};
};

// Keys at a person's pace, a quarter of a second apart, each changing the one chip in place: each key is
// one frame, and nothing runs between two keys (a caret's next blink is due only after the next key), however
// the chip's width changes. A full run of typing drops its first character at each key and so narrows the
// pill about as often as it widens it; a layer key's caption changes its length. A narrower chip takes its
// width at once, as a wider one does, with no slide after it.
TEST_F(PacedPillFrames, APacedKeyIsOneFrameWhetherItWidensOrNarrowsThePill) {
    constexpr double pace = 0.25;
    const std::string text = "the quick brown fox jumps over the lazy dog ";
    struct Case {
        const char* name;
        std::size_t keys;
        std::function<PillInput(std::size_t)> input;
        int narrows;  // at least this many keys narrow the pill
    };
    const std::vector<Case> cases{
        {"typing", 2 * text.size(),
         [&](std::size_t key) {
             const char c = text[key % text.size()];
             return c == ' ' ? PillInput::space(false, true) : PillInput::typed(std::string(1, c));
         },
         10},
        {"a shortcut again and again", 24,
         [](std::size_t) {
             return PillInput::shortcut({KeyCapText::text("Ctrl"), KeyCapText::text("Z")}, "Undo", false);
         },
         0},
        {"a special key again and again", 24,
         [](std::size_t) { return PillInput::special({KeyCapText::text("Tab")}, std::nullopt, false); }, 0},
        {"a layer key whose caption changes", 24,
         [](std::size_t key) {
             return PillInput::layer({KeyCapText::text("Fn")}, key % 2 ? "Nav" : "Navigation and numbers");
         },
         10},
    };
    double start = 1;
    for (const Case& each : cases) {
        PillModel model;
        int narrowed = 0;
        for (std::size_t key = 0; key < each.keys; ++key) {
            const double pressed = start + key * pace;
            model.apply(each.input(key), pressed);
            ASSERT_EQ(model.items().size(), 1U) << each.name << ", key " << key;
            const double before = renderer_.size().width();
            EXPECT_FALSE(show(model.items(), pressed).damage.isEmpty()) << each.name << ", key " << key;
            const double width = renderer_.size().width();
            narrowed += width < before ? 1 : 0;
            // Only the first key brings frames of its own: the chip's entrance.
            const int woken = runUntil(pressed, pressed + pace);
            if (key > 0) {
                EXPECT_EQ(woken, 0) << each.name << ": after key " << key << ", the pill "
                                    << (width < before ? "narrower" : "wider or as wide");
            }
        }
        EXPECT_GE(narrowed, each.narrows) << each.name;
        start += each.keys * pace + 1;
        show({}, start - 0.5);
    }
}

// A chip that has gone still closes the others up in a slide; a key that narrows the typing meanwhile
// takes the slide to the new place, which ends when the close-up would have, the typing inside the body
// at every frame; a key that widens it ends the slide at once.
TEST_F(PacedPillFrames, ACloseUpFollowsANarrowerCaptionAndEndsOnTime) {
    constexpr double closeUp = 0.18;
    const PillItem shortcut = keysItem(1, {KeyCapText::text("Ctrl"), KeyCapText::text("C")}, "Copy");
    const auto typed = [](const char* text) { return typingItem(2, text); };
    show({shortcut, typed("a line of typing")}, 1);
    runUntil(1, 2);
    show({leaving(shortcut, 2), typed("a line of typing")}, 2);
    runUntil(2, 2.5);
    const double full = renderer_.size().width();

    const auto inside = [&](const char* when) {
        const QRectF body = shown(renderer_.background());
        const QRectF typing = shown(*renderer_.chipView(2)->root());
        EXPECT_GE(typing.left(), body.left() + 7.5) << when << " at " << time_;
        EXPECT_LE(typing.right(), body.right() - 7.5) << when << " at " << time_;
    };
    for (const bool widens : {false, true}) {
        const double gone = widens ? 3 : 2.5;
        show({typed("a line of typing")}, gone);
        EXPECT_LT(renderer_.size().width(), full);
        // The slide has begun: the body still stands about as wide as before.
        EXPECT_GT(shown(renderer_.background()).width(), renderer_.size().width() + 8);
        runUntil(gone, gone + 3 * period, [&] { inside("sliding"); });
        const char* now = widens ? "a line of typing, and more" : "a line of";
        const double typedAt = gone + 4 * period;
        show({typed(now)}, typedAt);
        inside(now);
        // Up to the refresh after the close-up's end.
        const int woken = runUntil(typedAt, gone + closeUp + 1.5 * period, [&] { inside(now); });
        EXPECT_EQ(shown(renderer_.background()), QRectF(QPointF(0, 0), renderer_.size())) << now;
        if (widens)
            EXPECT_EQ(woken, 0);
        else
            EXPECT_GT(woken, 3);
        // Back to two chips for the next round.
        show({shortcut, typed("a line of typing")}, gone + 0.3);
        runUntil(gone + 0.3, gone + 0.45);
        show({leaving(shortcut, gone + 0.45), typed("a line of typing")}, gone + 0.45);
        runUntil(gone + 0.45, gone + 0.49);
    }
}

}  // namespace
}  // namespace orvanta
