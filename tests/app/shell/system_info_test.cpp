#include "app/shell/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

TEST(SystemInfo, OnlyABatteryOfTheMachineMakesALaptop) {
    const fs::path root = fs::temp_directory_path() / ("orvanta-power-" + std::to_string(getpid()));
    auto supply = [&](const std::string& name, const std::string& type, const std::string& scope = "") {
        fs::create_directories(root / name);
        std::ofstream(root / name / "type") << type << "\n";
        if (!scope.empty()) {
            std::ofstream(root / name / "scope") << scope << "\n";
        }
    };
    fs::remove_all(root);
    EXPECT_TRUE(SystemInfo::livePowerSourceTypes(root.string()).empty());  // no folder at all

    supply("AC", "Mains");
    supply("hidpp_battery_0", "Battery", "Device");  // a wireless mouse
    auto types = SystemInfo::livePowerSourceTypes(root.string());
    EXPECT_EQ(types, (std::vector<std::string>{"AC Power"}));
    EXPECT_FALSE(SystemInfo::isLaptop(types));

    supply("BAT0", "Battery", "System");
    types = SystemInfo::livePowerSourceTypes(root.string());
    EXPECT_EQ(types, (std::vector<std::string>{"AC Power", "InternalBattery"}));
    EXPECT_TRUE(SystemInfo::isLaptop(types));
    fs::remove_all(root);
}

TEST(InstallerHandOff, AnswersOnceOnALaterPassOfTheMainLoop) {
    for (const bool opens : {true, false}) {
        std::vector<bool> answers;
        QUrl asked;
        openInInstaller(
            QUrl::fromLocalFile("/tmp/Orvanta.pkg"), [&](bool opened) { answers.push_back(opened); },
            [&](const QUrl& url) {
                asked = url;
                return opens;
            });
        EXPECT_TRUE(answers.empty());
        QElapsedTimer clock;
        clock.start();
        while (answers.empty() && clock.elapsed() < 1000) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(answers, std::vector<bool>{opens});
        EXPECT_EQ(asked, QUrl::fromLocalFile("/tmp/Orvanta.pkg"));
    }
}

}  // namespace
}  // namespace orvanta
