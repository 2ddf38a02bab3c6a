#include "app/wiring/performance_report.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include "support/app_test_support.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

using PerformanceReportTest = WiringTest;

TEST_F(PerformanceReportTest, RightAfterLaunchItShowsWithoutFiguresAndMeasuresTheNextFromItsEnd) {
    make();
    Coordinator& coordinator = wiring->coordinator();
    ASSERT_TRUE(coordinator.perf().cpuSamples().empty());
    QString title, informative;
    PerformanceReport::show(coordinator, {"Sounds: off"}, nullptr, [&](QMessageBox& alert) {
        title = alert.text();
        informative = alert.informativeText();
        QTimer::singleShot(0, &alert, [&alert] { alert.accept(); });
    });
    EXPECT_EQ(title, "Performance Report");
    const std::string text = informative.toStdString();
    EXPECT_NE(text.find("Key press to screen: no presses yet"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSounds: off\nCPU: measuring"), std::string::npos) << text;
    EXPECT_NE(text.find(" MB resident"), std::string::npos) << text;
    EXPECT_EQ(coordinator.perf().cpuSamples().size(), 1u);
}

}  // namespace
}  // namespace orvanta::testing
