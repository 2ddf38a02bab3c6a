#include "app/welcome/welcome_window_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "app/overlay/screen_space.h"
#include "app/welcome/welcome_copy.h"
#include "app/welcome/welcome_tiles.h"
#include "app/welcome/welcome_view.h"
#include "core/catalogue/built_in_themes.h"
#include "render/board/color_conversion.h"
#include "support/app_test_support.h"
#include "support/fake_welcome_overlay.h"
#include "support/memory_login_item.h"
#include "support/memory_user_defaults.h"

namespace orvanta::testing {
namespace {

std::optional<Theme> welcomeTheme(const std::string& id) {
    if (const Theme* theme = BuiltInThemes::theme(id))
        return *theme;
    return std::nullopt;
}

void clickAt(QWidget* widget, QPoint point) {
    const QPointF local(point);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class WelcomeWindowTest : public ::testing::Test {
protected:
    WelcomeWindowTest() {
        overlay->stored.themeID = "silver";
        overlay->stored.visible = true;
    }

    std::unique_ptr<WelcomeWindowController> make(std::optional<WelcomeWindowController::Placement> where,
                                                  WelcomeModel::Step step = WelcomeModel::Step::look) {
        WelcomeModel::Parts parts;
        parts.overlay = overlay;
        parts.preferences = &preferences;
        parts.loginItem = &login;
        parts.isTrusted = [this] { return trusted; };
        parts.themes = welcomeTheme;
        parts.step = step;
        model = std::make_shared<WelcomeModel>(std::move(parts));
        auto controller = std::make_unique<WelcomeWindowController>(
            model, [this](QWidget&) { ++presented; }, [where] { return where; }, [] { return true; });
        controller->onClose = [this] { ++closed; };
        return controller;
    }

    template <class T>
    T* find(WelcomeWindowController& controller, const char* name) {
        return controller.window().findChild<T*>(QString::fromUtf8(name));
    }

    std::shared_ptr<FakeWelcomeOverlay> overlay = std::make_shared<FakeWelcomeOverlay>();
    MemoryUserDefaults defaults;
    AppPreferencesStore preferences{defaults};
    MemoryLoginItem login;
    std::shared_ptr<WelcomeModel> model;
    bool trusted = false;
    int presented = 0;
    int closed = 0;
};

TEST_F(WelcomeWindowTest, ATilePicksItsLookAndMovesTheRing) {
    auto controller = make(std::nullopt);
    controller->show();
    auto* ink = find<WelcomeTile>(*controller, "tile-ink");
    auto* silver = find<WelcomeTile>(*controller, "tile-silver");
    ASSERT_TRUE(ink && silver);
    EXPECT_TRUE(silver->isSelected());
    EXPECT_EQ(silver->accessibleName().toStdString(), WelcomeCopy::tileLabel("Silver", true));
    clickAt(ink, ink->rect().center());
    EXPECT_EQ(model->themeID(), "ink");
    ASSERT_TRUE(overlay->temporary);
    EXPECT_EQ(overlay->temporary->id, "ink");
    EXPECT_TRUE(ink->isSelected());
    EXPECT_FALSE(silver->isSelected());
    // A click on the ring's margin, outside the rounded tile, presses nothing.
    clickAt(silver, QPoint(0, 0));
    EXPECT_EQ(model->themeID(), "ink");
}

TEST_F(WelcomeWindowTest, TheWindowComesUpFirstAndThePreviewsAreDrawnBetweenOtherWork) {
    // Each preview is a whole board: drawn all at once before the window showed, they held up every key
    // and hot key of the first start.
    auto controller = make(std::nullopt);
    controller->show();
    EXPECT_EQ(presented, 1);
    std::vector<WelcomeTile*> tiles;
    for (const Theme& theme : WelcomeModel::looks()) {
        tiles.push_back(
            controller->window().findChild<WelcomeTile*>(QString::fromStdString("tile-" + theme.id)));
        ASSERT_NE(tiles.back(), nullptr) << theme.id;
    }
    EXPECT_TRUE(std::ranges::none_of(tiles, &WelcomeTile::hasImage));
    int turns = 0;
    while (!std::ranges::all_of(tiles, &WelcomeTile::hasImage) && turns < 100) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ++turns;
    }
    EXPECT_TRUE(std::ranges::all_of(tiles, &WelcomeTile::hasImage));
}

TEST_F(WelcomeWindowTest, TheFooterWalksThePagesAndDoneClosesTheWindow) {
    auto controller = make(std::nullopt);
    controller->show();
    auto* back = find<QPushButton>(*controller, "back");
    auto* forward = find<QPushButton>(*controller, "forward");
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isHidden());
    EXPECT_TRUE(forward->isDefault());
    forward->click();
    EXPECT_EQ(model->step(), WelcomeModel::Step::access);
    // The keys page takes typing: Return presses neither the help nor Continue, which a click still
    // moves on.
    auto* help = find<QPushButton>(*controller, "openHelp");
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->isDefault());
    EXPECT_FALSE(forward->isDefault());
    controller->trustChanged(true);
    EXPECT_EQ(presented, 2) << "keys arriving on the access page bring the window forward";
    EXPECT_FALSE(forward->isDefault());
    model->keyTyped();
    auto* line = find<QLabel>(*controller, "grantedLine");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text().toStdString(), WelcomeCopy::typed);
    forward->click();
    EXPECT_EQ(forward->text().toStdString(), WelcomeCopy::done);
    auto* pill = find<QPushButton>(*controller, "mode-pill");
    ASSERT_TRUE(pill);
    pill->click();
    EXPECT_EQ(model->mode(), OverlayMode::pill);
    forward->click();
    EXPECT_EQ(overlay->stored.mode, OverlayMode::pill);
    EXPECT_TRUE(preferences.value().welcomeCompleted);
    EXPECT_EQ(login.current, LoginItemStatus::on);
    EXPECT_FALSE(controller->isOpen());
    EXPECT_EQ(closed, 1);
}

TEST_F(WelcomeWindowTest, KeysTypedOnTheKeysPagePressNoButton) {
    // A person clicks Continue (the click gives the button the keyboard where the desktop does so), then
    // types the keys page's test: its spaces and Return press nothing, and the page stays.
    trusted = true;
    auto controller = make(std::nullopt);
    controller->show();
    auto* forward = find<QPushButton>(*controller, "forward");
    ASSERT_TRUE(forward);
    forward->setFocus(Qt::MouseFocusReason);
    forward->click();
    ASSERT_EQ(model->step(), WelcomeModel::Step::access);
    const auto type = [&](int key, const QString& text) {
        QWidget* target = controller->window().focusWidget();
        if (!target)
            target = &controller->window();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        model->keyTyped();
    };
    for (const QChar letter : QStringLiteral("hello world")) {
        const int key =
            letter == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A) + (letter.unicode() - 'a');
        type(key, QString(letter));
    }
    type(Qt::Key_Return, QStringLiteral("\r"));
    type(Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(model->step(), WelcomeModel::Step::access) << "a typed key pressed Continue";
    EXPECT_FALSE(model->isFinished());
    EXPECT_TRUE(controller->isOpen());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(controller->window().focusWidget()))
        << "a button holds the keyboard on the keys page";
}

TEST_F(WelcomeWindowTest, ALoginNoteKeepsTheWindowOpenWithItsControlsOff) {
    login.failNext = true;
    auto controller = make(std::nullopt, WelcomeModel::Step::mode);
    controller->show();
    find<QPushButton>(*controller, "forward")->click();
    EXPECT_TRUE(controller->isOpen());
    EXPECT_FALSE(find<QCheckBox>(*controller, "openAtLogin")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(*controller, "back")->isEnabled());
    find<QPushButton>(*controller, "forward")->click();
    EXPECT_FALSE(controller->isOpen());
}

TEST_F(WelcomeWindowTest, EscapeClosesEarlyAndRemembersTheFirstRun) {
    auto controller = make(std::nullopt);
    controller->show();
    find<WelcomeTile>(*controller, "tile-synthwave")->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&controller->window(), &escape);
    EXPECT_FALSE(controller->isOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(preferences.value().welcomeCompleted);
    EXPECT_FALSE(overlay->temporary) << "the preview ends";
    EXPECT_EQ(overlay->stored.themeID, "silver") << "nothing picked is saved";
}

TEST_F(WelcomeWindowTest, PlacedOnceBesideTheBoardAndShortWhereRoomIsShort) {
    // A board along the bottom leaving 320 points above it: the short layout, smaller tiles in three
    // columns, every name whole, all of them above the footer's buttons.
    auto controller =
        make(WelcomeWindowController::Placement{{0, 0, 1440, 900}, ScreenRect{0, 0, 1440, 540}});
    controller->show();
    EXPECT_TRUE(controller->layout().compact);
    auto* first = find<WelcomeTile>(*controller, "tile-space-black");
    auto* last = find<WelcomeTile>(*controller, "tile-paper-white");
    ASSERT_TRUE(first && last);
    EXPECT_LT(first->width(), 156);
    EXPECT_GT(last->geometry().top(), first->geometry().top()) << "two rows";
    // Laid out at the size it was given, as on screen.
    controller->window().show();
    QApplication::processEvents();
    for (const Theme& theme : WelcomeModel::looks()) {
        auto* tile = find<WelcomeTile>(*controller, ("tile-" + theme.id).c_str());
        ASSERT_NE(tile, nullptr) << theme.id;
        QFont font = tile->font();
        font.setPointSizeF(8);
        font.setWeight(QFont::DemiBold);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(theme.name)),
                  tile->width() - 14)
            << theme.name << " is cut";
        // The page, which the footer's buttons sit below, holds the whole tile.
        EXPECT_LE(tile->geometry().bottom(), tile->parentWidget()->height())
            << theme.id << " runs off its page";
    }
    const QPoint placed = controller->window().pos();
    EXPECT_EQ(placed, ScreenSpace::toQt(ScreenRect{440, 580, 560, 320}).topLeft().toPoint())
        << "the top of the screen, clear of the board";
    controller->window().move(10, 10);
    controller->show();
    EXPECT_EQ(controller->window().pos(), QPoint(10, 10)) << "a second show only brings it forward";
    EXPECT_EQ(presented, 2);
}

TEST(WelcomeTiles, ATileIsTheBoardOnItsPlateWithRoomForTheName) {
    // The widest board the overlay can show.
    const KeyboardGeometry board = KeyboardGeometry::make(KeyboardModel::pcFullSize, PhysicalStandard::iso);
    for (const Theme& theme : BuiltInThemes::welcome()) {
        const QImage tile = WelcomeTiles::image(theme, LegendSet{}, WelcomeTiles::tileSize, board);
        ASSERT_EQ(tile.size(), QSize(312, 208)) << theme.id;
        // The name band's corner shows the plate; the middle shows the board, in other colours.
        const QColor plate = ColorConversion::qColor(WelcomeTiles::plateColour(theme));
        EXPECT_EQ(tile.pixelColor(4, 204).rgb(), plate.rgb()) << theme.id;
        int differing = 0;
        for (int x = 40; x < 272; x += 4)
            differing += tile.pixelColor(x, 100).rgb() != plate.rgb();
        EXPECT_GT(differing, 10) << theme.id;
    }
    const auto tiles = WelcomeTiles::images({*BuiltInThemes::theme("ink"), *BuiltInThemes::theme("ink")}, {},
                                            WelcomeTiles::tileSize, board);
    EXPECT_EQ(tiles.size(), 1u);
}

TEST(WelcomeTiles, TheNameTakesTheFirstLegendColourThatReads) {
    Theme theme = *BuiltInThemes::theme("silver");
    theme.plate.material = PlateMaterial::solid;
    const ThemeColor plate = WelcomeTiles::plateColour(theme);
    const ThemeColor unreadable = plate;
    const ThemeColor black = ThemeColor::rgb(0x000000);
    const ThemeColor white = ThemeColor::rgb(0xFFFFFF);
    const ThemeColor readable =
        ThemeColor::contrast(black, plate) > ThemeColor::contrast(white, plate) ? black : white;
    theme.legends.alpha = unreadable;
    theme.legends.modifier = readable;
    theme.legends.accent = unreadable;
    EXPECT_EQ(WelcomeTiles::nameColour(theme), readable);
    theme.legends.modifier = unreadable;
    const ThemeColor darkGrey = ThemeColor::rgb(0x1D2128);
    EXPECT_EQ(WelcomeTiles::nameColour(theme),
              ThemeColor::contrast(darkGrey, plate) > ThemeColor::contrast(white, plate) ? darkGrey : white);
}

}  // namespace
}  // namespace orvanta::testing
