#pragma once
#include <gtest/gtest.h>

#include <QApplication>

// Shared by the application's test programs: widgets need a QApplication, one for the whole program.
namespace orvanta::testing {

class WidgetsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // Windows need an X display; everything else draws off screen when there is none.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "orvanta_app_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: Qt's input devices do not survive the order of static destruction.
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
};

inline ::testing::Environment* const widgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

}  // namespace orvanta::testing
