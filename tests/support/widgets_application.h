#pragma once
#include <gtest/gtest.h>

#include <QApplication>

namespace orvanta::testing {

// One widgets application (dialogs, menus) for the whole test program, made before the first test and
// destroyed after the last one, while Qt's own globals still exist. Tests run offscreen.
class WidgetsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            application_ = new QApplication(argc_, argv_);
        }
    }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "orvanta_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* application_ = nullptr;
};

inline ::testing::Environment* const widgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

}  // namespace orvanta::testing
