#include "app/settings/frame/settings_window_controller.h"

#include <QFont>
#include <QFontMetrics>
#include <QListWidget>

#include "app/settings/frame/settings_fixture.h"

namespace orvanta::testing {
namespace {

std::vector<std::string> sidebarTitles(const SettingsWindowController& controller) {
    std::vector<std::string> titles;
    for (int row = 0; row < controller.sidebar()->count(); ++row)
        titles.push_back(controller.sidebar()->item(row)->text().toStdString());
    return titles;
}

TEST_F(SettingsTest, TheSidebarListsTheAttachedPanesInItsOrderAndFollowsLaterAttachments) {
    attach(SettingsPane::about);
    attach(SettingsPane::profiles);
    attach(SettingsPane::pill);
    attach(SettingsPane::mouse);
    controller().show(SettingsPane::pill);
    EXPECT_EQ(sidebarTitles(controller()), (std::vector<std::string>{"Pill", "Mouse", "Profiles", "About"}));
    attach(SettingsPane::general);
    EXPECT_EQ(sidebarTitles(controller()),
              (std::vector<std::string>{"General", "Pill", "Mouse", "Profiles", "About"}));
    EXPECT_EQ(controller().panes(), settings->panes());
}

TEST_F(SettingsTest, APaneThatDoesNotExistOpensPill) {
    attach(SettingsPane::pill);
    attach(SettingsPane::cheatsheets);
    controller().show(SettingsPane::layers);
    EXPECT_EQ(settings->pane(), SettingsPane::pill);
    EXPECT_EQ(controller().window().windowTitle(), "Pill \u2014 Orvanta");
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.presented.front(), &controller().window());
    EXPECT_TRUE(controller().isOpen());
}

TEST_F(SettingsTest, PanesAreToldWhenTheyComeOnScreenAndLeaveIt) {
    attach(SettingsPane::pill);
    attach(SettingsPane::cheatsheets);
    controller().show(SettingsPane::cheatsheets, AppCandidate{"org.gnome.gedit", "Text Editor", {}, {}});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"cheatsheets opening org.gnome.gedit", "cheatsheets appeared"}));

    // Choosing in the sidebar: the old pane leaves, the new one comes; the same pane again tells nobody.
    journal.clear();
    controller().sidebar()->setCurrentRow(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"cheatsheets disappeared", "pill appeared"}));
    EXPECT_EQ(controller().window().windowTitle(), "Pill \u2014 Orvanta");
    journal.clear();
    settings->setPane(SettingsPane::pill);
    EXPECT_TRUE(journal.empty());

    // Closing: every pane saves, the visible one leaves, and the keyboard goes back.
    controller().window().close();
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(journal, (std::vector<std::string>{"pill closing", "cheatsheets closing", "pill disappeared"}));
    EXPECT_EQ(host.closings, 1);

    // Opening again tells the pane again.
    journal.clear();
    controller().show(SettingsPane::pill);
    EXPECT_EQ(journal, (std::vector<std::string>{"pill opening", "pill appeared"}));
}

TEST_F(SettingsTest, APaneThatWantsHeightGrowsAShortWindowKeepingItsTop) {
    attach(SettingsPane::pill);
    attach(SettingsPane::layers).height = 700;
    controller().show(SettingsPane::pill);
    QWidget& window = controller().window();
    window.setGeometry(40, 60, 700, 500);
    controller().show(SettingsPane::layers);
    EXPECT_EQ(window.geometry().top(), 60);
    EXPECT_EQ(window.geometry().height(), 700);
    window.setGeometry(40, 60, 700, 720);
    controller().show(SettingsPane::layers);
    EXPECT_EQ(window.geometry().height(), 720);  // a taller window keeps its size
}

TEST_F(SettingsTest, TheFrameIsKeptWhenTheWindowClosesAndUsedWhenItIsBuilt) {
    attach(SettingsPane::pill);
    std::optional<QRect> kept = QRect(30, 40, 700, 600);
    SettingsWindowController keeping(*settings, host,
                                     SettingsWindowController::FrameStore{
                                         [&] { return kept; }, [&](const QRect& frame) { kept = frame; }});
    keeping.show(SettingsPane::pill);
    EXPECT_EQ(keeping.window().geometry().size(), QSize(700, 600));
    keeping.window().resize(720, 640);
    keeping.window().close();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), QSize(720, 640));
    EXPECT_EQ(SettingsWindowController::frameKey(SettingsWindowController::frameAutosaveName()),
              "NSWindow Frame OrvantaSettings");
}

TEST_F(SettingsTest, PillSettingsWrittenThroughTheModelReachTheStoreAndRedrawThePanes) {
    int redraws = 0;
    const auto token = settings->observe([&] { ++redraws; });
    PillSettings pill = settings->pill();
    pill.setHistoryLength(7);
    settings->setPill(pill);
    EXPECT_EQ(store->value().pill.historyLength(), 7);
    EXPECT_GE(redraws, 2);  // announced before the value is handed on, and by the coordinator after
    const int before = redraws;
    coordinator->select(std::string("mono-ink"));
    EXPECT_GT(redraws, before);  // a change made elsewhere redraws too
    settings->forget(token);
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// The board stays on top of every window: the settings open where it leaves room, so that no button
// hides under it.
TEST(SettingsWindowPlacement, TheWindowOpensWhereTheOverlayLeavesRoom) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize window(780, 780);
    const QRect centred(569, 149, 780, 780);
    const struct {
        const char* name;
        std::optional<QRect> overlay;
        QRect expected;
    } cases[] = {
        {"no overlay", std::nullopt, centred},
        {"an overlay clear of the centre", QRect(20, 20, 300, 100), centred},
        {"a small board low in the middle: above it", QRect(620, 820, 680, 250), QRect(569, 16, 780, 780)},
        {"a board high in the middle: below it", QRect(620, 10, 680, 250), QRect(569, 284, 780, 780)},
        {"a tall board in the middle: beside it", QRect(800, 0, 300, 1080), QRect(1124, 149, 780, 780)},
        {"the usual board at the bottom: above it, shorter", QRect(621, 703, 679, 377),
         QRect(569, 0, 780, 679)},
        {"a board as large as the screen: centred after all", QRect(0, 0, 1920, 1080), centred},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsWindowController::placement(screen, window, c.overlay), c.expected) << c.name;
}

// Opened again, the window comes to the monitor in use as large as it was, within that monitor: the right
// one of two here, each 1280 wide, at 2x a 2560x1600 screen's 1280x800 with its title bar.
TEST(SettingsWindowPlacement, TheWindowOpensAgainOnTheMonitorInUseAndWithinIt) {
    const QRect right(1280, 28, 1280, 772);
    const struct {
        const char* name;
        QRect frame;
        QRect expected;
    } cases[] = {
        {"where it was, inside the monitor", QRect(1400, 60, 700, 600), QRect(1400, 60, 700, 600)},
        {"on the other monitor: placed as at a first opening", QRect(100, 60, 700, 600),
         QRect(1569, 113, 700, 600)},
        {"70 past the monitor's right edge: moved in", QRect(1930, 60, 700, 600), QRect(1860, 60, 700, 600)},
        {"above the title bar's room: moved down", QRect(1400, 0, 700, 600), QRect(1400, 28, 700, 600)},
        {"taller than the monitor: as tall as it", QRect(1400, 28, 780, 780), QRect(1400, 28, 780, 772)},
        {"far off every screen", QRect(5000, 4000, 700, 600), QRect(1569, 113, 700, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsWindowController::fitted(c.frame, right, std::nullopt), c.expected) << c.name;
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// Each sidebar icon carries one glyph, drawn in the program's text face or its fallback: a glyph neither
// has shows as an empty box.
TEST(SettingsSidebar, EveryPanesGlyphIsInTheProgramsFonts) {
    const QFontMetrics inter(QFont(QStringLiteral("Inter")));
    const QFontMetrics dejaVu(QFont(QStringLiteral("DejaVu Sans")));
    for (SettingsPane pane : allSettingsPanes()) {
        const QString glyphs = QString::fromUtf8(symbol(pane).data(), qsizetype(symbol(pane).size()));
        for (const char32_t codepoint : glyphs.toUcs4())
            EXPECT_TRUE(inter.inFontUcs4(codepoint) || dejaVu.inFontUcs4(codepoint))
                << rawValue(pane) << " U+" << std::hex << uint32_t(codepoint);
    }
}

}  // namespace
}  // namespace orvanta::testing
