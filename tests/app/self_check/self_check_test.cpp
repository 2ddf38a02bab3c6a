#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/self_check.h"
#include "support/gui_test_support.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// The self-check draws with the offscreen platform whatever the machine has, and so do its tests; set
// before the shared application object is made.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

const fs::path shippedPacks = fs::path(ORVANTA_TEST_DATA) / ".." / ".." / "resources" / "Packs";

// An application directory in a temporary folder, made like the build makes it.
class SelfCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bundle-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "Resources");
        fs::copy(shippedPacks, root / "Resources" / "Packs");
        writeInfo("1");
    }
    void TearDown() override { fs::remove_all(root); }

    void writeInfo(const std::string& build) {
        std::ofstream(root / "Info.json")
            << R"({"CFBundleName": "Orvanta", "CFBundleIdentifier": "com.brindlewick.orvanta",
            "CFBundleShortVersionString": "0.1.0", "CFBundleVersion": ")" +
                   build + R"("})";
    }
    SelfCheck::Report run(const SelfCheck::Expectations& expectations = {}) {
        return SelfCheck::run(AppBundle(root), expectations);
    }

    fs::path root;
};

TEST_F(SelfCheckTest, ASoundCopyPassesAndPrintsTheExactLine) {
    const SelfCheck::Report report = run();
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.packs, 20);
    EXPECT_EQ(report.themes, 40);
    EXPECT_TRUE(report.boardRendered);
    EXPECT_TRUE(report.updateKeyPresent);
    EXPECT_EQ(
        SelfCheck::json(report),
        R"({"appcast":"https://updates.brindlewick.com/orvanta/appcast.xml","boardRendered":true,"build":"1",)"
        R"("name":"Orvanta","ok":true,"packs":20,"themes":40,"updateKeyPresent":true,"version":"0.1.0"})");
}

TEST_F(SelfCheckTest, ABrokenOrExtraPackFailsWhileTheCountStillShows) {
    std::ofstream(root / "Resources" / "Packs" / "zz-broken.orvantapack") << "{ broken";
    SelfCheck::Report report = run();
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.packs, 20);

    fs::copy_file(root / "Resources" / "Packs" / "vlc.orvantapack",
                  root / "Resources" / "Packs" / "zz-broken.orvantapack",
                  fs::copy_options::overwrite_existing);
    report = run();
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.packs, 21);

    fs::remove(root / "Resources" / "Packs" / "zz-broken.orvantapack");
    fs::remove(root / "Resources" / "Packs" / "vlc.orvantapack");
    report = run();
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.packs, 19);

    fs::remove_all(root / "Resources");
    report = run();
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.packs, 0);
}

TEST_F(SelfCheckTest, TheBuildMustBeDigitsOnly) {
    for (const std::string build : {"1a", "1.2", "", " 1", "١"}) {
        writeInfo(build);
        const SelfCheck::Report report = run();
        EXPECT_FALSE(report.ok) << build;
        EXPECT_EQ(report.build, build);
    }
    writeInfo("20261213");
    EXPECT_TRUE(run().ok);
    fs::remove(root / "Info.json");
    const SelfCheck::Report missing = run();
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.name, "");
    EXPECT_EQ(missing.version, "");
}

TEST_F(SelfCheckTest, AFeedAddressOffTheSecureUpdateHostFails) {
    for (const std::string url : {"http://updates.brindlewick.com/orvanta/appcast.xml",
                                  "https://elsewhere.example/orvanta/appcast.xml",
                                  "https://updates.brindlewick.com/orvanta/appcast.json",
                                  "HTTPS://updates.brindlewick.com/orvanta/appcast.xml",
                                  "https://updates.brindlewick.com:8443/orvanta/appcast.xml"}) {
        const SelfCheck::Report report = run({.appcastURL = url, .updatePublicKeyBase64 = {}});
        EXPECT_FALSE(report.ok) << url;
        EXPECT_EQ(report.appcast, url);
        EXPECT_NE(SelfCheck::json(report).find(url), std::string::npos) << "slashes unescaped";
    }
}

TEST_F(SelfCheckTest, AnUnusableUpdateKeyFails) {
    const SelfCheck::Report report =
        run({.appcastURL = std::string(Brand::appcastURL), .updatePublicKeyBase64 = "AAAA"});
    EXPECT_FALSE(report.updateKeyPresent);
    EXPECT_FALSE(report.ok);
}

TEST(SelfCheck, IsAskedForOnlyByTheExactFlagAfterTheProgramPath) {
    const std::vector<std::vector<std::string>> notAsked{{"--self-check"},
                                                         {"Orvanta", "--Self-Check"},
                                                         {"Orvanta", "--self-check=1"},
                                                         {"Orvanta", "x--self-check"},
                                                         {}};
    for (auto arguments : notAsked) {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(SelfCheck::main(static_cast<int>(arguments.size()), argv.data()), std::nullopt);
    }
}

TEST(SelfCheck, ADrawnBoardCoversMoreThanHalfInMoreThanSixteenColours) {
    const QSizeF size(40, 10);
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_FALSE(SelfCheck::isDrawn(image, size)) << "transparent";

    auto paint = [&](int columns, int colours) {
        image.fill(Qt::transparent);
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < 10; ++y)
                image.setPixelColor(x, y, QColor(10 * ((x + y) % colours), 0, 0));
    };
    paint(40, 16);
    EXPECT_FALSE(SelfCheck::isDrawn(image, size)) << "16 colours";
    paint(40, 17);
    EXPECT_TRUE(SelfCheck::isDrawn(image, size));
    paint(20, 17);
    EXPECT_FALSE(SelfCheck::isDrawn(image, size)) << "exactly half covered";
    paint(21, 17);
    EXPECT_TRUE(SelfCheck::isDrawn(image, size));
    EXPECT_FALSE(SelfCheck::isDrawn(image, QSizeF(41, 10))) << "wrong size";
    EXPECT_FALSE(SelfCheck::isDrawn(QImage(), QSizeF(0, 0)));
}

}  // namespace
}  // namespace orvanta
