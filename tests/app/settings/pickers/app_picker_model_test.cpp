#include "app/settings/pickers/app_picker_model.h"

#include <gtest/gtest.h>

#include "support/app_test_support.h"
#include "support/fake_sheet_editor_book.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

AppCandidate app(const std::string& id, const std::string& name) {
    return {id, name, "/usr/share/applications/" + id + ".desktop", std::nullopt};
}

std::vector<std::string> layout(const std::vector<AppPickerModel::Section>& sections) {
    std::vector<std::string> out;
    for (const auto& section : sections) {
        out.push_back(section.title + ":");
        for (const AppCandidate& each : section.apps)
            out.push_back(each.name);
    }
    return out;
}

class AppPickerTest : public ::testing::Test {
protected:
    std::shared_ptr<AppPickerModel> make(bool includesSheets, std::vector<std::filesystem::path> roots = {},
                                         std::filesystem::path home = "/nonexistent") {
        installed = InstalledApps::make(
            std::move(roots), std::move(home), [](std::function<void()> work) { work(); },
            [this](std::function<void()> work) { main.push_back(std::move(work)); }, [] { return 0.0; }, "C");
        AppPickerModel::Parts parts;
        parts.running = [this] { return runningList; };
        parts.installed = installed;
        parts.book = &book;
        parts.icons = [this](const AppCandidate&) {
            ++iconReads;
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        };
        parts.reading = {[this](std::function<void()> work) { background.push_back(std::move(work)); },
                         [this](std::function<void()> work) { main.push_back(std::move(work)); }};
        parts.batching = [](std::function<void()> work) { work(); };
        parts.ownBundleID = "com.brindlewick.orvanta";
        parts.includesSheets = includesSheets;
        return AppPickerModel::make(std::move(parts));
    }
    void drain() {
        while (!background.empty() || !main.empty()) {
            for (auto& work : std::exchange(background, {}))
                work();
            for (auto& work : std::exchange(main, {}))
                work();
        }
    }

    FakeSheetEditorBook book;
    std::shared_ptr<InstalledApps> installed;
    std::vector<AppCandidate> runningList;
    std::vector<std::function<void()>> background, main;
    int iconReads = 0;
};

TEST_F(AppPickerTest, EveryApplicationIsListedOnceInTheFirstSectionThatHasIt) {
    runningList = {app("org.example.Writer", "Writer"), app("com.brindlewick.orvanta", "Orvanta"),
                   app("org.example.Café", "Café")};
    SheetOverrides sheet;
    sheet.bundleID = "org.example.Gone";
    sheet.appName = "Gone Editor";
    book.sheets[sheet.bundleID] = sheet;
    sheet.bundleID = "org.example.Writer";
    book.sheets[sheet.bundleID] = sheet;
    book.unreadable.insert("org.example.Broken");
    book.packs.insert("org.example.Mail");
    auto picker = make(true);
    picker->refresh();
    drain();
    // The installed list as the scanner would have answered it.
    EXPECT_EQ(layout(picker->sections()),
              (std::vector<std::string>{"Running:", "Café", "Writer", "With a cheatsheet:", "Gone Editor",
                                        "org.example.Broken"}));
    EXPECT_FALSE(picker->app("com.brindlewick.orvanta", false));
    EXPECT_FALSE(picker->app("org.example.Gone", true));
    EXPECT_TRUE(picker->app("org.example.Gone", false));

    picker->setQuery("  cafe ");
    EXPECT_EQ(layout(picker->sections()), (std::vector<std::string>{"Running:", "Café"}));
    picker->setQuery("BROKEN");
    EXPECT_EQ(layout(picker->sections()),
              (std::vector<std::string>{"With a cheatsheet:", "org.example.Broken"}));
    picker->setQuery("   ");
    EXPECT_EQ(picker->sections().size(), 2u);

    auto plain = make(false);
    plain->refresh();
    drain();
    EXPECT_EQ(layout(plain->sections()), (std::vector<std::string>{"Running:", "Café", "Writer"}));
}

TEST_F(AppPickerTest, InstalledApplicationsComeFromTheDataFoldersAndAreSearchedByName) {
    TemporaryFolder folder;
    const auto home = folder / "home";
    const auto local = home / ".local/share/applications";
    const auto system = folder / "usr/share/applications";
    auto entry = [](const std::string& name) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=x\n";
    };
    writeFile(system / "org.example.Writer.desktop", entry("Writer"));
    writeFile(system / "org.example.Paint.desktop", entry("Paint"));
    writeFile(local / "org.example.Paint.desktop", entry("Paint Studio"));
    writeFile(system / "org.example.Mail.desktop", entry("Mail"));
    writeFile(system / "org.example.Café.desktop", entry("Café Reader"));
    writeFile(system / "com.brindlewick.orvanta.desktop", entry("Orvanta"));
    SheetOverrides sheet;
    sheet.bundleID = "org.example.Mail";
    sheet.appName = "Mail";
    book.sheets[sheet.bundleID] = sheet;
    runningList = {app("org.example.Writer", "Writer")};

    auto picker = make(true, {local, system}, home);
    bool refreshed = false;
    picker->refresh([&] { refreshed = true; });
    drain();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(layout(picker->sections()),
              (std::vector<std::string>{"Running:", "Writer", "With a cheatsheet:", "Mail",
                                        "Installed:", "Café Reader", "Paint Studio"}));
    EXPECT_EQ(picker->app("org.example.Paint", true)->path, (local / "org.example.Paint.desktop").string());

    picker->setQuery("cafe");
    EXPECT_EQ(layout(picker->sections()), (std::vector<std::string>{"Installed:", "Café Reader"}));
    picker->setQuery("studio");
    EXPECT_EQ(layout(picker->sections()), (std::vector<std::string>{"Installed:", "Paint Studio"}));
    picker->setQuery("nothing like it");
    EXPECT_TRUE(picker->sections().empty());
}

TEST_F(AppPickerTest, IconsAreReadOnceOffTheMainThreadAndAnnouncedTogether) {
    auto picker = make(false);
    const AppCandidate writer = app("org.example.Writer", "Writer");
    EXPECT_EQ(picker->icon(writer), AppPickerModel::placeholder());
    EXPECT_EQ(picker->icon(writer), AppPickerModel::placeholder());
    EXPECT_EQ(background.size(), 1u);
    int announced = 0;
    picker->observe([&] { ++announced; });
    drain();
    EXPECT_EQ(iconReads, 1);
    EXPECT_EQ(picker->iconVersion(), 1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(picker->icon(writer).width(), 32);
}

}  // namespace
}  // namespace orvanta::testing
