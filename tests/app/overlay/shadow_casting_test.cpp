#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QImage>
#include <QProcess>
#include <QRegion>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/overlay/pill_controller.h"
#include "overlay_controller_fixture.h"
#include "render/gfx/transaction.h"
#include "support/fixture_process.h"

namespace orvanta {
namespace {

// The root window's pixels in `area` (top-left screen pixels), as the screen shows them.
QImage screenImage(const QRect& area) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QImage pixels(area.size(), QImage::Format_RGB32);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    if (image == nullptr) {
        return {};
    }
    if (xcb_get_image_data_length(image) >= int(pixels.sizeInBytes())) {
        std::memcpy(pixels.bits(), xcb_get_image_data(image), std::size_t(pixels.sizeInBytes()));
    }
    std::free(image);
    // The server leaves the unused byte as it likes.
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
    return pixels;
}

// Whether anything in the tree is still moving.
bool animates(const gfx::Layer& layer) {
    if (layer.hasAnimations()) {
        return true;
    }
    for (const auto& child : layer.children()) {
        if (animates(*child)) {
            return true;
        }
    }
    return false;
}

// How many pixels differ between two reads of the screen, leaving out those on the edge of `shape`
// (pixels inside and outside it around them). Without a compositing manager the shape is the window's,
// and the edge of its body has antialiased pixels that a shadow beneath darkens a shade, or lifts over
// half opacity: a fringe a pixel wide that nobody sees go. An empty shape leaves nothing out.
int differences(const QImage& a, const QImage& b, const QRegion& shape) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) {
                continue;
            }
            bool in = false;
            bool out = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    (shape.contains(QPoint(x + dx, y + dy)) ? in : out) = true;
                }
            }
            if (!(in && out) || shape.isEmpty()) {
                ++count;
            }
        }
    }
    return count;
}

// What casts a soft shadow into a window whose shape follows its alpha, and whether that shadow shows
// there without a compositing manager: the plate's (cut out around the plate: no), the callout's (it
// falls on the plate: yes), the pill's (no).
enum class Caster { plate, callout, pill };

struct Row {
    Caster caster;
    const char* name;
    bool showsWithoutManager;
    const char* manager;  // empty: none
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name << " under " << (*row.manager ? row.manager : "no manager");
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.name) + "_" + (*info.param.manager ? info.param.manager : "none");
}

// A shortcut on the pill: no caret blinks in it, so its picture comes to rest.
PillItem copy() {
    PillItem item;
    item.id = 1;
    item.chip =
        PillChip::keys({KeyCapText::text("Ctrl"), KeyCapText::text("C")}, "Copy", 1, ChipKind::shortcut);
    return item;
}

// A long name on O, whose label is cut short on its cap: the callout spells it out.
FaceLabels longName() {
    FaceLabels face;
    face.face = BoardFace::cheatsheet(KeyModifiers::command, false);
    face.caps.emplace(KeyID::keyO, CapFace::label("Open the Selected Items in a New Window Behind This One"));
    return face;
}

class X11ShadowCasting : public testing::OverlayControllerTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        testing::OverlayControllerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (*GetParam().manager) {
            startManager();
        }
    }
    void TearDown() override {
        pill.reset();
        controller.reset();
        stopManager();
    }
    void startManager() {
        ORVANTA_START_FIXTURE_UNTIL([] { return PanelWindow::compositorActive(); }, manager_,
                                    GetParam().manager);
    }
    void stopManager() {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            manager_.waitForFinished(3000);
        }
    }

    // The caster on screen: the board (with the callout over O) or the pill.
    void showCaster() {
        if (GetParam().caster == Caster::pill) {
            PillControllerParts parts;
            pillRenderer = std::make_shared<PillRenderer>(PillStyle::light, 1, 1, false, gfx::Scene::make());
            parts.renderer = pillRenderer;
            parts.settings = store.get();
            parts.displays = [this] { return displays; };
            parts.clock = [this] { return now; };
            parts.scheduler = &scheduler;
            parts.animated = false;
            pill = std::make_unique<PillController>(std::move(parts));
            pill->render({copy()});
            pill->show();
        } else {
            make();
            showBoard();
            if (GetParam().caster == Caster::callout) {
                gfx::TransactionScope transaction(*renderer->scene());
                renderer->apply(longName(), {});
                renderer->showCallout(KeyID::keyO);
                calloutOpacity = renderer->callout().layer()->shadowOpacity();
                ASSERT_FALSE(renderer->callout().layer()->isHidden());
                ASSERT_GT(calloutOpacity, 0);
            }
        }
        ASSERT_TRUE(testing::runEventsUntil([&] { return window().isExposed(); }));
    }
    PanelWindow& window() { return pill ? pill->panel().window() : controller->boardPanel().window(); }
    LayerHost& host() { return pill ? pill->panel().host() : controller->boardPanel().host(); }

    // Whether the caster paints its shadow now, and the way to make it paint it or not.
    bool casts() {
        switch (GetParam().caster) {
            case Caster::plate:
                return renderer->castsShadow();
            case Caster::callout:
                return renderer->callout().layer()->shadowOpacity() > 0;
            case Caster::pill:
                return pillRenderer->castsShadow();
        }
        return false;
    }
    void setCasts(bool on) {
        switch (GetParam().caster) {
            case Caster::plate:
                renderer->setCastsShadow(on);
                break;
            case Caster::callout: {
                gfx::TransactionScope transaction(*renderer->scene());
                renderer->callout().layer()->setShadowOpacity(on ? calloutOpacity : 0);
                break;
            }
            case Caster::pill:
                pillRenderer->setCastsShadow(on);
                break;
        }
    }

    struct Shot {
        QImage picture;  // the window's, as its compositor holds it
        QImage screen;   // the screen's under and around the window
        QRegion shape;   // the window's, on the screen image
    };
    // The window's picture and the screen once both show what was last asked for: without a manager
    // the screen holds the window's pixels as soon as the server has them, read after them over the same
    // connection; a manager paints them in its own time, which the screen is watched for until it has
    // changed from `before` (when a change is due) and holds still.
    Shot shot(const std::string& name, const Shot* before = nullptr) {
        const gfx::Layer& tree = pill ? *pillRenderer->layer() : *renderer->layer();
        EXPECT_TRUE(testing::runEventsUntil([&] {
            host().frame();
            return !animates(tree);
        }));
        bool painted = false;
        window().whenPainted([&] { painted = true; }, 5000);
        EXPECT_TRUE(testing::runEventsUntil([&] { return painted; }));
        Shot taken;
        taken.picture = host().compositor().image().copy();
        // The part of the window on the screen, in pixels: a board at the screen's edge has its margins
        // beyond it.
        const auto pixels = [&](const QRect& points) {
            const qreal scale = this->window().devicePixelRatio();
            return QRect(QPoint(qRound(points.x() * scale), qRound(points.y() * scale)),
                         QSize(qRound(points.width() * scale), qRound(points.height() * scale)));
        };
        const QRect window = pixels(this->window().geometry());
        const QRect area = window & pixels(QGuiApplication::primaryScreen()->geometry());
        taken.screen = screenImage(area);
        EXPECT_FALSE(taken.screen.isNull());
        if (this->window().composited()) {
            if (before) {
                testing::runEventsUntil([&] {
                    taken.screen = screenImage(area);
                    return taken.screen != before->screen;
                });
            }
            QImage last;
            EXPECT_TRUE(testing::runEventsUntil([&] {
                last = std::exchange(taken.screen, screenImage(area));
                return last == taken.screen;
            }));
        }
        taken.shape = this->window().shape().translated(window.topLeft() - area.topLeft());
        // With ORVANTA_SCREENSHOTS set, each read is kept for a person to look at.
        testing::saveScreen(("shadow-" + rowName({GetParam(), 0}) + "-" + name).c_str());
        return taken;
    }

    // The caster's shadow as the window leaves it, painted, and not painted: whether it is painted as
    // left, and whether it shows on the screen.
    void check(const char* when) {
        SCOPED_TRACE(when);
        const bool composited = window().composited();
        const bool expected = composited || GetParam().showsWithoutManager;
        const bool left = casts();
        const std::string stem = std::string(when) + "-";
        const Shot asLeft = shot(stem + "left");
        setCasts(true);
        const Shot cast = shot(stem + "cast", left ? nullptr : &asLeft);
        setCasts(false);
        const Shot bare = shot(stem + "bare", &cast);
        setCasts(left);
        shot(stem + "again", &bare);
        ASSERT_NE(cast.picture, bare.picture) << "the shadow is drawn at all";

        EXPECT_EQ(asLeft.picture == cast.picture, expected) << "painted";
        EXPECT_EQ(asLeft.picture == bare.picture, !expected) << "left out";
        const int shown = differences(cast.screen, bare.screen, composited ? QRegion() : bare.shape);
        if (expected) {
            EXPECT_GT(shown, 8) << "the shadow shows";
        } else {
            EXPECT_EQ(shown, 0) << "nothing of the shadow shows";
        }
        // No visible change: the screen is as it was when every shadow was painted.
        EXPECT_EQ(differences(asLeft.screen, cast.screen, composited ? QRegion() : bare.shape), 0);
    }

    QProcess manager_;
    std::shared_ptr<PillRenderer> pillRenderer;
    std::unique_ptr<PillController> pill;
    double calloutOpacity = 0;
};

// Each caster with no manager and with one: the shadow is painted only where it shows, the screen is
// as it was with every shadow painted, and a manager that stops and starts again takes the shadow away
// and brings it back.
TEST_P(X11ShadowCasting, AShadowIsPaintedWhereItShows) {
    showCaster();
    ASSERT_EQ(window().composited(), *GetParam().manager != 0);
    check("shown");
    if (!window().composited()) {
        return;
    }
    // The window paints itself again unasked, with or without the shadow, as the manager goes and comes.
    QImage before = host().compositor().image().copy();
    const auto repainted = [&](const char* when) {
        if (!GetParam().showsWithoutManager) {
            EXPECT_TRUE(testing::runEventsUntil([&] { return host().compositor().image() != before; }))
                << when;
        }
        before = host().compositor().image().copy();
    };
    stopManager();
    ASSERT_TRUE(testing::runEventsUntil([&] { return !window().composited(); }));
    repainted("manager gone");
    check("gone");
    before = host().compositor().image().copy();
    startManager();
    ASSERT_TRUE(testing::runEventsUntil([&] { return window().composited(); }));
    repainted("manager back");
    check("back");
}

INSTANTIATE_TEST_SUITE_P(X11Casters, X11ShadowCasting,
                         ::testing::Values(Row{Caster::plate, "plate", false, ""},
                                           Row{Caster::plate, "plate", false, "xcompmgr"},
                                           Row{Caster::callout, "callout", true, ""},
                                           Row{Caster::callout, "callout", true, "xcompmgr"},
                                           Row{Caster::pill, "pill", false, ""},
                                           Row{Caster::pill, "pill", false, "xcompmgr"}),
                         rowName);

}  // namespace
}  // namespace orvanta
