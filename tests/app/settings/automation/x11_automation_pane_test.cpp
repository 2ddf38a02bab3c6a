#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QWindow>

#include "app/automation/automation_intents.h"
#include "app/settings/automation/automation_pane.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

// Developers find the intents interface in the pane: every method the program answers to, with its
// arguments, on screen inside the pane.
TEST(X11AutomationPane, ShowsEveryIntentMethod) {
    if (!testing::hasDisplay())
        ORVANTA_CANNOT_RUN_HERE("needs an X display");
    testing::TemporaryFolder folder;
    AutomationPaneModel model(
        {CommandLineInstaller(folder / "bin", folder / "orvanta", "~/.local/bin",
                              CommandLineInstaller::liveRename, [] { return std::string(); }),
         nullptr,
         {}});
    const auto view = model.makePaneView();
    view->resize(700, 2600);
    view->show();
    ASSERT_TRUE(
        testing::runEventsUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));

    const auto* methods = view->findChild<QLabel*>(QStringLiteral("intentMethods"));
    ASSERT_NE(methods, nullptr);
    EXPECT_TRUE(methods->isVisible());
    const QRect shown(methods->mapTo(view.get(), QPoint(0, 0)), methods->size());
    EXPECT_TRUE(view->rect().contains(shown)) << shown.y() << " " << shown.height();
    EXPECT_GT(shown.height(), 8 * methods->fontMetrics().height());
    const QString text = methods->text().remove(QChar(0x200B));
    for (const IntentMethod& method : AutomationIntents::methods())
        EXPECT_TRUE(text.contains(QString::fromStdString(method.written()))) << method.written();
    EXPECT_TRUE(text.contains(QStringLiteral("ShowLayer(s layer, i seconds)")));
    EXPECT_TRUE(text.contains(QStringLiteral("SuggestedEntities(s type) \u2192 a(sss)")));
}

}  // namespace
}  // namespace orvanta
