#include "system/files/export_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/temporary_folder.h"

namespace orvanta {
namespace {

std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        all.push_back(entry.path().filename().string());
    std::ranges::sort(all);
    return all;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ExportWriterFolders {
    testing::TemporaryFolder root;
    std::filesystem::path home = root.path() / "home";
    std::filesystem::path out = home / "Exports";
    std::filesystem::path support = home / "support";
    ExportPath::Places places{(root.path() / "bundle").string(), support.string(), home.string()};

    ExportWriterFolders() {
        std::filesystem::create_directories(out);
        std::filesystem::create_directories(support);
        std::filesystem::create_directories(root.path() / "bundle");
        std::filesystem::create_directories(home / ".config");
    }
};

TEST(ExportWriter, WritesANewFileOnceAndNeverReplacesIt) {
    ExportWriterFolders folders;
    const std::string target = (folders.out / "Ink.orvantatheme").string();
    EXPECT_EQ(ExportWriter::writeNew(target, ExportKind::theme, folders.places, "first"), target);
    EXPECT_EQ(contentsOf(target), "first");
    EXPECT_EQ(ExportWriter::writeNew(target, ExportKind::theme, folders.places, "second"),
              std::unexpected(ExportRefusal::exists));
    EXPECT_EQ(contentsOf(target), "first");
    EXPECT_EQ(entriesOf(folders.out), std::vector<std::string>{"Ink.orvantatheme"});

    // A dangling link at the destination counts as something there, and is left alone.
    std::filesystem::create_symlink(folders.root.path() / "nowhere", folders.out / "link.orvantatheme");
    EXPECT_EQ(ExportWriter::writeNew((folders.out / "link.orvantatheme").string(), ExportKind::theme,
                                     folders.places, "x"),
              std::unexpected(ExportRefusal::exists));
    EXPECT_FALSE(std::filesystem::exists(folders.root.path() / "nowhere"));
}

TEST(ExportWriter, JudgesTheFolderItOpensNotThePathAsWritten) {
    ExportWriterFolders folders;
    // A folder that is a link into the support folder, or into a hidden folder of home, is refused by
    // where it leads.
    std::filesystem::create_directory_symlink(folders.support, folders.home / "innocent");
    std::filesystem::create_directory_symlink(folders.home / ".config", folders.root.path() / "elsewhere");
    EXPECT_EQ(ExportWriter::writeNew((folders.home / "innocent" / "a.orvantatheme").string(),
                                     ExportKind::theme, folders.places, "x"),
              std::unexpected(ExportRefusal::insideOrvanta));
    EXPECT_EQ(ExportWriter::writeNew((folders.root.path() / "elsewhere" / "a.orvantatheme").string(),
                                     ExportKind::theme, folders.places, "x"),
              std::unexpected(ExportRefusal::hiddenFolder));
    EXPECT_EQ(ExportWriter::writeNew((folders.home / ".config" / "a.orvantatheme").string(),
                                     ExportKind::theme, folders.places, "x"),
              std::unexpected(ExportRefusal::hiddenFolder));
    EXPECT_EQ(ExportWriter::writeNew((folders.home / "missing" / "a.orvantatheme").string(),
                                     ExportKind::theme, folders.places, "x"),
              std::unexpected(ExportRefusal::noFolder));
    EXPECT_TRUE(entriesOf(folders.support).empty());
    EXPECT_TRUE(entriesOf(folders.home / ".config").empty());
}

TEST(ExportWriter, IdentitiesWalkUpToTheRoot) {
    const auto root = ExportWriter::diskIdentities("/");
    EXPECT_EQ(root.size(), 1u);
    ExportWriterFolders folders;
    const auto nested = ExportWriter::diskIdentities(folders.out.string());
    ASSERT_GE(nested.size(), 3u);
    EXPECT_EQ(nested.back(), root.front());
    EXPECT_EQ(nested[1], ExportWriter::diskIdentities(folders.home.string()).front());
}

}  // namespace
}  // namespace orvanta
