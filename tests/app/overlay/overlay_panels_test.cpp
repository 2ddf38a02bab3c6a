#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/overlay/board_panel.h"
#include "app/overlay/grip_panel.h"
#include "app/overlay/guide_panel.h"
#include "app/overlay/notice_panel.h"
#include "app/overlay/pill_panel.h"
#include "app/overlay/screen_space.h"
#include "app/presentation/mouse_panel.h"
#include "core/catalogue/built_in_themes.h"
#include "render/gates/render_gates.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"
#include "support/x11_test_env.h"

#include <xcb/shape.h>

// After the headers above: Xlib's macros would break them.
#include <X11/Xutil.h>

namespace orvanta {
namespace {

// Qt's top-left position of a point given in global screen points.
QPoint qtPoint(ScreenPoint p) {
    const QPointF q = ScreenSpace::toQt(p);
    return {int(std::lround(q.x())), int(std::lround(q.y()))};
}

void xdotool(const std::string& arguments) {
    ASSERT_TRUE(testing::run("xdotool " + arguments)) << arguments;
}

void moveTo(QPoint p) {
    xdotool("mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y()));
}

class X11OverlayPanels : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        // Nothing of ours under the pointer when a test starts.
        xdotool("mousemove 5 5");
    }

    static void showAt(PaintedPanel& panel, const ScreenRect& frame) {
        panel.setFrame(frame);
        panel.window().fade(1, 0);
        panel.window().show();
        testing::runEventsUntil([&] { return panel.window().isExposed(); });
    }
};

// What the X server holds of a shown window of the program: its name, whether a window manager leaves it
// alone (override-redirect: no manager frames it or gives it the keyboard), whether its WM_HINTS ask for
// the keyboard, whether it has an input region, and whether the server gives it the clicks at its middle.
struct ServerView {
    std::string name;
    bool viewable = false;
    bool overrideRedirect = false;
    bool asksForKeyboard = true;
    bool hasInputRegion = true;
    bool takesClicksAtItsMiddle = true;
};

ServerView serverView(const PanelWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<Window>(window.winId());
    ServerView view;
    char* name = nullptr;
    if (XFetchName(display, id, &name) != 0 && name != nullptr) {
        view.name = name;
        XFree(name);
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) != 0) {
        view.viewable = attributes.map_state == IsViewable;
        view.overrideRedirect = attributes.override_redirect != 0;
    }
    if (XWMHints* hints = XGetWMHints(display, id)) {
        view.asksForKeyboard = (hints->flags & InputHint) == 0 || hints->input != 0;
        XFree(hints);
    }
    if (xcb_shape_get_rectangles_reply_t* input = xcb_shape_get_rectangles_reply(
            connection,
            xcb_shape_get_rectangles(connection, static_cast<xcb_window_t>(id), XCB_SHAPE_SK_INPUT),
            nullptr)) {
        view.hasInputRegion = xcb_shape_get_rectangles_rectangles_length(input) > 0;
        std::free(input);
    }
    const QPoint middle = window.geometry().center();
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, None, root, 0, 0, 0, 0, middle.x(), middle.y());
    view.takesClicksAtItsMiddle = testing::windowUnderPointer(display) == id;
    return view;
}

// Every kind of window of the overlay, shown, as the X server has it: none is managed by a window manager
// or asks for the keyboard, and those that let clicks through have no input region and get no click.
TEST_F(X11OverlayPanels, TitlesAndWhoTakesClicks) {
    BoardPanel board(gfx::Scene::make());
    PillPanel pill(gfx::Scene::make());
    NoticePanel notice;
    GripPanel grip(true);
    GripLabelPanel label;
    GuidePanel guides;
    MousePanel effects(MousePanel::Role::effects);
    MousePanel spotlight(MousePanel::Role::spotlight);
    const struct {
        PanelWindow& window;
        const char* title;
        bool clickThrough;
    } cases[] = {
        {board.window(), "Orvanta Keyboard", true},
        {pill.window(), "Orvanta Pill", true},
        {notice.window(), "Orvanta Notice", false},
        // The grip lets clicks through until its owner reveals it.
        {grip.window(), "Orvanta Grip", true},
        {label.window(), "Orvanta Click to Type Label", true},
        {guides.window(), "Orvanta Guides", true},
        {effects.window(), "Orvanta Mouse Effects", true},
        {spotlight.window(), "Orvanta Spotlight", true},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.window.isVisible()) << c.title;
        // At its own size where it has one (the notice's fits its words, and so does the region that
        // takes its clicks).
        const QSize size = c.window.width() > 1 && c.window.height() > 1 ? c.window.size() : QSize(240, 120);
        c.window.setGeometry(QRect(QPoint(300, 300), size));
        c.window.show();
        ASSERT_TRUE(testing::runEventsUntil([&] { return c.window.isExposed(); })) << c.title;
        const ServerView view = serverView(c.window);
        EXPECT_EQ(view.name, c.title);
        EXPECT_TRUE(view.viewable) << c.title;
        EXPECT_TRUE(view.overrideRedirect) << c.title << ": a window manager would manage it";
        EXPECT_FALSE(view.asksForKeyboard) << c.title << ": its WM_HINTS ask for the keyboard";
        EXPECT_EQ(view.hasInputRegion, !c.clickThrough) << c.title;
        EXPECT_EQ(view.takesClicksAtItsMiddle, !c.clickThrough) << c.title;
        c.window.hide();
    }
    EXPECT_EQ(grip.window().targetAlpha(), 0);
}

TEST_F(X11OverlayPanels, TheNoticeSizesItselfAndItsButtonWorksAtTheFirstClick) {
    NoticePanel notice;
    const ScreenSize size = notice.contentSize();
    const QRectF button = notice.buttonRect();
    // 14 before the label, 12 between, 8 after the button; 8 above and below the taller of the two.
    EXPECT_GE(size.width, 14 + 12 + button.width() + 8);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_EQ(button.right(), size.width - 8);
    EXPECT_GE(size.height, button.height() + 16);
    EXPECT_EQ(notice.window().size(), QSize(int(size.width), int(size.height)));

    int opened = 0;
    notice.onOpenSettings = [&] { ++opened; };
    showAt(notice, {300, 300, size.width, size.height});
    const QRectF onScreen = ScreenSpace::toQt({300, 300, size.width, size.height});
    const QPoint centre = (onScreen.topLeft() + button.center()).toPoint();
    moveTo(centre);
    xdotool("click 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return opened == 1; }));
    // Pressing on the button and letting go beside it cancels.
    xdotool("mousedown 1");
    moveTo(centre + QPoint(int(button.width()), 0));
    xdotool("mouseup 1");
    testing::runEventsFor(150);
    EXPECT_EQ(opened, 1);
    // Without a callback the button does nothing (and nothing breaks).
    notice.onOpenSettings = nullptr;
    moveTo(centre);
    xdotool("click 1");
    testing::runEventsFor(100);
    EXPECT_EQ(opened, 1);
}

TEST_F(X11OverlayPanels, TheGripTurnsPressesDragsAndMenusIntoCallbacks) {
    GripPanel grip(true);
    std::vector<std::string> calls;
    auto record = [&](const char* what) { return [&calls, what](ScreenPoint) { calls.push_back(what); }; };
    grip.gripView().onMouseDown = record("down");
    grip.gripView().onMouseDragged = record("drag");
    grip.gripView().onMouseUp = record("up");
    grip.gripView().onMenu = [&](QPointF) { calls.push_back("menu"); };
    ClickToTypeButton& button = *grip.clickToTypeButton();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onHover = [&](bool inside) { calls.push_back(inside ? "hover" : "unhover"); };
    button.onMenu = [&](QPointF) { calls.push_back("button menu"); };

    grip.setShowsButton(true);
    const ScreenRect frame{400, 500, grip.panelSize().width, grip.panelSize().height};
    EXPECT_EQ(frame.width, 96);
    grip.window().setClickThrough(false);
    showAt(grip, frame);
    const QPoint gripCentre = qtPoint({frame.x + 36, frame.y + 9});
    const QPoint buttonCentre = qtPoint({frame.x + 87, frame.y + 9});

    moveTo(gripCentre);
    xdotool("mousedown 1");
    moveTo(gripCentre + QPoint(10, 3));
    xdotool("mouseup 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return !calls.empty() && calls.back() == "up"; }));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "down");
    EXPECT_EQ(calls[1], "drag");

    // A Control-click and a secondary click ask for the menu and start no press.
    calls.clear();
    xdotool("keydown ctrl click 1 keyup ctrl");
    xdotool("click 3");
    EXPECT_TRUE(testing::runEventsUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "menu"}));

    // The button: hover in and out; a press let go outside cancels; a disabled button never clicks.
    calls.clear();
    moveTo(buttonCentre);
    EXPECT_TRUE(testing::runEventsUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls.front(), "hover");
    xdotool("click 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return clicks == 1; }));
    xdotool("mousedown 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return button.isPressed(); }));
    moveTo(buttonCentre + QPoint(0, 30));
    xdotool("mouseup 1");
    EXPECT_TRUE(testing::runEventsUntil([&] { return !button.isPressed(); }));
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    moveTo(buttonCentre);
    xdotool("click 1");
    testing::runEventsFor(150);
    EXPECT_EQ(clicks, 1);
    // An assistive press on a disabled button does nothing but counts as handled.
    EXPECT_TRUE(button.accessibilityPress());
    EXPECT_EQ(clicks, 1);
    button.setEnabled(true);
    EXPECT_TRUE(button.accessibilityPress());
    EXPECT_EQ(clicks, 2);
    moveTo({5, 5});
    EXPECT_TRUE(testing::runEventsUntil([&] { return calls.back() == "unhover"; }));
}

TEST_F(X11OverlayPanels, TheGripRedrawsOnlyForANewStyle) {
    GripPanel grip(true);
    const int before = grip.paints();
    grip.apply(GripStyle());
    EXPECT_EQ(grip.paints(), before);
    GripStyle active;
    active.isActive = true;
    grip.apply(active);
    EXPECT_EQ(grip.paints(), before + 1);
    grip.apply(active);
    EXPECT_EQ(grip.paints(), before + 1);
    // The button's own state redraws only on a change.
    grip.clickToTypeButton()->setOn(true);
    grip.clickToTypeButton()->setOn(true);
    EXPECT_EQ(grip.paints(), before + 2);
}

// Assistive technologies find the Click to Type button in the grip's window, read its name and state
// and press it.
TEST_F(X11OverlayPanels, TheClickToTypeButtonIsAnAccessibleButton) {
    GripPanel grip(true);
    int clicks = 0;
    grip.clickToTypeButton()->onClick = [&] { ++clicks; };
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&grip.window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->childCount(), 0) << "the button is not shown yet";
    grip.setShowsButton(true);
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface* button = window->child(0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Click to Type");
    EXPECT_EQ(button->parent(), window);
    EXPECT_EQ(window->indexOfChild(button), 0);
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_EQ(button->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});

    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    grip.clickToTypeButton()->setOn(true);
    EXPECT_TRUE(button->state().checked);
    grip.clickToTypeButton()->setEnabled(false);
    EXPECT_TRUE(button->state().disabled);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1) << "a disabled button does nothing";
}

TEST_F(X11OverlayPanels, TheLabelSaysItsTextOnlyWhileOnScreen) {
    GripLabelPanel label;
    const std::string text = "Click to Type ⌃⌥⌘T";
    const ScreenSize size = GripLabelPanel::size(text);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_GT(size.width, 16);
    label.show(text, {600, 400, size.width, size.height});
    EXPECT_EQ(label.text(), std::nullopt);
    label.window().show();
    testing::runEventsUntil([&] { return label.window().isExposed(); });
    EXPECT_EQ(label.text(), text);
    // The dark pill background shows where the label is.
    const QPoint inside = qtPoint({600 + 3, 400 + size.height / 2});
    EXPECT_TRUE(
        testing::runEventsUntil([&] { return qGray(testing::screenPixel(inside.x(), inside.y())) < 80; }));
    label.window().hide();
    EXPECT_EQ(label.text(), std::nullopt);
}

TEST_F(X11OverlayPanels, GuideLinesFollowTheGuidesAndTheFrame) {
    EXPECT_EQ(GuidePanel::lineFrames({SnapGuide::right, SnapGuide::top}, 1000, 800),
              (std::vector<ScreenRect>{{987.5, 0, 1, 800}, {0, 787.5, 1000, 1}}));
    EXPECT_EQ(GuidePanel::lineFrames(
                  {SnapGuide::centreY, SnapGuide::left, SnapGuide::bottom, SnapGuide::centreX}, 200, 100),
              (std::vector<ScreenRect>{
                  {11.5, 0, 1, 100}, {99.5, 0, 1, 100}, {0, 11.5, 200, 1}, {0, 49.5, 200, 1}}));

    GuidePanel guides;
    const ScreenRect frame{100, 100, 400, 300};
    guides.show({SnapGuide::left}, frame);
    guides.window().show();
    testing::runEventsUntil([&] { return guides.window().isExposed(); });
    const int painted = guides.paints();
    guides.show({SnapGuide::left}, frame);
    EXPECT_EQ(guides.paints(), painted);
    // The left line is on screen in the accent colour, 12 points in; nothing shows beside it.
    const QPoint onLine = qtPoint({100 + 12, 250});
    EXPECT_TRUE(testing::runEventsUntil(
        [&] { return testing::screenPixel(onLine.x(), onLine.y()) == accentColour().rgb(); }));
    const QPoint beside = qtPoint({100 + 40, 250});
    EXPECT_NE(testing::screenPixel(beside.x(), beside.y()), accentColour().rgb());

    // The same set in another frame rebuilds for that size; an empty set keeps the frame.
    guides.show({SnapGuide::left}, {100, 100, 500, 300});
    EXPECT_GT(guides.paints(), painted);
    guides.show({}, {120, 100, 500, 300});
    EXPECT_TRUE(guides.lineFrames().empty());
    EXPECT_EQ(guides.frame(), (ScreenRect{120, 100, 500, 300}));
    guides.show({SnapGuide::top}, {120, 100, 500, 300});
    guides.clear();
    EXPECT_TRUE(guides.guides().empty());
    EXPECT_TRUE(guides.lineFrames().empty());
    EXPECT_EQ(guides.frame(), (ScreenRect{120, 100, 500, 300}));
    guides.show({SnapGuide::top}, {120, 100, 500, 300});
    EXPECT_EQ(guides.lineFrames().size(), 1u);
}

TEST(BoardContent, RingAndHandleGoAroundThePlate) {
    BoardContent content;
    const auto scene = gfx::Scene::make();
    content.root()->setScene(scene);
    content.setSize({400, 200});
    content.layout({50, 40, 300, 120}, 10, PlateMaterial::solid, std::nullopt, 1.5);
    // The ring lies 1.5 + 2 outside the plate, its corners 3.5 + 10.
    EXPECT_EQ(content.ring()->path().boundingRect(), QRectF(46.5, 36.5, 307, 127));
    const double inset = 13.5 * 0.29289321881345254;
    EXPECT_NEAR(inset, 3.95406, 1e-5);
    const ScreenRect handle = content.handleFrame();
    EXPECT_NEAR(handle.midX(), 353.5 - inset, 1e-9);
    EXPECT_NEAR(handle.midY(), 36.5 + inset, 1e-9);
    EXPECT_EQ(handle.width, 14);
    EXPECT_FALSE(content.isHandleVisible());
    content.setInteracting(true);
    EXPECT_TRUE(content.isHandleVisible());
    EXPECT_FALSE(content.ring()->isHidden());

    // Glass only for frosted and smoked plates.
    const struct {
        std::optional<PlateMaterial> material;
        bool glass;
    } cases[] = {{PlateMaterial::solid, false},
                 {PlateMaterial::none, false},
                 {std::nullopt, false},
                 {PlateMaterial::frosted, true},
                 {PlateMaterial::smoked, true}};
    for (const auto& c : cases) {
        content.layout({50, 40, 300, 120}, 10, c.material, std::nullopt, 1.5);
        EXPECT_EQ(!content.glass()->isHidden(), c.glass);
        EXPECT_EQ(content.glassMaterial().has_value(), c.glass);
    }
}

TEST(BoardContent, OutlinesLimitTheirRadiiAndKeepTheirCorners) {
    // Radii larger than half the shorter side make a capsule end.
    const QPainterPath capsule = BoardContent::outline({0, 0, 100, 20}, {30, 30, 30, 30});
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_TRUE(capsule.contains(QPointF(50, 10)));
    EXPECT_FALSE(capsule.contains(QPointF(0.5, 0.5)));
    // y upwards: a top-left radius rounds the corner at (minX, maxY) and leaves (minX, minY) square.
    const QPainterPath shape = BoardContent::outline({0, 0, 100, 100}, {40, 0, 0, 0});
    EXPECT_FALSE(shape.contains(QPointF(2, 98)));
    EXPECT_TRUE(shape.contains(QPointF(1, 1)));
    EXPECT_TRUE(shape.contains(QPointF(99, 99)));
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

QColor pixelOf(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

double ratio(const QColor& a, const QColor& b) {
    return ThemeColor::contrast(ThemeColor{a.redF(), a.greenF(), a.blueF(), 1},
                                ThemeColor{b.redF(), b.greenF(), b.blueF(), 1});
}

// The grip drawn over a window of the backdrop's colour keeps the contrast asked of legends: its outline
// against that window (a light grip on a white window, a dark one on a black window) and its dots against
// its own fill.
TEST(GripView, OutlineAndDotsReadOnTheWindowBehindAndOnTheGrip) {
    const struct {
        const char* theme;
        QColor backdrop;
    } cases[] = {{"paper-white", Qt::white},
                 {"silver", Qt::white},
                 {"arctic", Qt::white},
                 {"space-black", Qt::black},
                 {"midnight", Qt::black}};
    for (const auto& c : cases) {
        const Theme* theme = BuiltInThemes::theme(c.theme);
        ASSERT_NE(theme, nullptr) << c.theme;
        GripView grip;
        grip.style = GripStyle(theme->plate.fill, false);
        if (grip.style.isDark != (c.backdrop == Qt::black)) {
            continue;  // the case's backdrop is for the other kind of grip
        }
        QImage image(72, 18, QImage::Format_ARGB32);
        image.fill(c.backdrop);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            grip.draw(painter, QRectF(0, 0, 72, 18));
        }
        // The outline's top edge covers the first row whole, where the capsule meets the window behind it;
        // the middle dot covers the pixel right under the grip's centre whole.
        EXPECT_GE(ratio(pixelOf(image, 36, 0), c.backdrop), RenderGates::contrastMinimum)
            << c.theme << ": the outline fades into the window";
        const QColor fill = pixelOf(image, 20, 9);
        EXPECT_GE(ratio(pixelOf(image, 36, 9), fill), RenderGates::contrastMinimum)
            << c.theme << ": the dots fade into the grip";
    }
}

}  // namespace
}  // namespace orvanta
