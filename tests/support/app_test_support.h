#pragma once
#include <gtest/gtest.h>

#include <QApplication>

#include "system/accessibility/accessibility_bus.h"

// Shared by the test programs that need widgets (dialogs, menus, windows): one QApplication for the
// whole program.
namespace orvanta::testing {

class WidgetsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // Windows need an X display; everything else draws off screen when there is none.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (QCoreApplication::instance() == nullptr) {
            AccessibilityBus::leaveTheDefaultContextAlone();
            application_ = new QApplication(argc_, argv_);
        }
    }
    // Destroyed after the last test and before static destruction: Qt's input devices do not survive
    // that order, and fonts loaded by menus and dialogs are released here.
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[20] = "orvanta_app_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* application_ = nullptr;
};

inline ::testing::Environment* const widgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

}  // namespace orvanta::testing
