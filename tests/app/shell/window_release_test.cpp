#include "app/shell/window_release.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QGesture>
#include <QGestureRecognizer>
#include <QScrollArea>
#include <QWidget>

#include "support/app_test_support.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// A gesture of the toolkit's whose instances are counted: a widget that takes it gets one as the first
// event reaches it, as every scroll area gets its pan.
class CountedGesture final : public QGesture {
public:
    CountedGesture() { ++alive; }
    ~CountedGesture() override { --alive; }
    static inline int alive = 0;
};

class CountingRecognizer final : public QGestureRecognizer {
public:
    QGesture* create(QObject*) override { return new CountedGesture; }
    Result recognize(QGesture*, QObject*, QEvent*) override { return Ignore; }
};

// A closed window's widgets are deleted, and the gestures the toolkit made for them go with the release
// before the trim: left to the toolkit, they would wait for the next event it filters for a widget
// that takes gestures, which no window gives once they are all gone.
TEST(WindowRelease, AClosedWindowsGesturesGoBeforeTheTrim) {
    static const Qt::GestureType counted = QGestureRecognizer::registerRecognizer(new CountingRecognizer);
    int gesturesAtTrim = -1;
    WindowRelease release([&] { gesturesAtTrim = CountedGesture::alive; });

    auto* window = new QWidget;
    auto* area = new QScrollArea(window);
    area->viewport()->grabGesture(counted);
    QEvent poke(QEvent::User);
    QCoreApplication::sendEvent(area->viewport(), &poke);
    ASSERT_EQ(CountedGesture::alive, 1);
    delete window;
    ASSERT_EQ(CountedGesture::alive, 1) << "the toolkit already lets a deleted widget's gesture go";

    release.afterClose({});
    ASSERT_TRUE(testing::runEventsUntil([&] { return release.trims() == 1; }));
    EXPECT_EQ(gesturesAtTrim, 0);
    EXPECT_EQ(CountedGesture::alive, 0);

    // Again, with the release's own widget made by the first.
    auto* again = new QWidget;
    again->grabGesture(counted);
    QCoreApplication::sendEvent(again, &poke);
    ASSERT_EQ(CountedGesture::alive, 1);
    delete again;
    release.afterClose({});
    ASSERT_TRUE(testing::runEventsUntil([&] { return release.trims() == 2; }));
    EXPECT_EQ(gesturesAtTrim, 0);
}

}  // namespace
}  // namespace orvanta
