#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>

namespace orvanta::testing {

// Fonts need a QGuiApplication; one lives for the whole test program.
class GuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "render_legends_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

inline ::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace orvanta::testing
