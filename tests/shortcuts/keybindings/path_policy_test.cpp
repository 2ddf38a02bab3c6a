#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "shortcuts/keybindings/keybinding_reader.h"
#include "shortcuts/keybindings/path_policy.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

using PathPolicy::Probe;

// A file system made of a table: links by path, everything else present.
PathPolicy::ProbeFunction tableProbe(std::map<std::string, Probe> table) {
    return [table = std::move(table)](const std::string& path) {
        auto it = table.find(path);
        return it == table.end() ? Probe::present() : it->second;
    };
}

const PathPolicy::Home homeA{{"Users", "a"}, {"Users", "a"}};

TEST(PathPolicy, WalksStandOnlyOnHomeAncestorsAndUnprotectedFoldersBelowIt) {
    const auto probe = tableProbe({
        {"/Users/a/desk", Probe::link("/Users/a/Desktop/x")},
        {"/Users/a/ok", Probe::link("Library/Application Support")},
        {"/Users/a/etc", Probe::link("/etc")},
        {"/Users/a/empty", Probe::link("")},
        {"/Users/a/loop", Probe::link("loop")},
        {"/Users/a/moving", Probe::changed()},
    });
    const struct {
        const char* path;
        std::optional<std::string> file;
    } cases[] = {
        {"/Users/a/Library/Application Support/x", "/Users/a/Library/Application Support/x"},
        {"/Users/a/Documents/x", std::nullopt},
        {"/Users/a/documents/x", std::nullopt},
        {"/Users/a/Downloads/x", std::nullopt},
        {"/Users/b/x", std::nullopt},
        {"/Users/a", std::nullopt},
        {"/Users/a/desk/y", std::nullopt},
        {"/Users/a/ok/y", "/Users/a/Library/Application Support/y"},
        {"/Users/a/etc/passwd", std::nullopt},
        {"/Users/a/empty/y", std::nullopt},
        {"/Users/a/loop/y", std::nullopt},
        {"/Users/a/moving/y", std::nullopt},
        {"/Users/a/not/yet/there", "/Users/a/not/yet/there"},
        {"relative/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathPolicy::file(c.path, homeA, probe), c.file) << c.path;
    EXPECT_EQ(PathPolicy::check("/Users/a/moving/y", homeA, probe).kind, PathPolicy::Checked::Kind::changed);
    EXPECT_TRUE(PathPolicy::mayStandOn({"Users"}, homeA));
    EXPECT_FALSE(PathPolicy::mayStandOn({"Users", "b"}, homeA));
}

TEST(PathPolicy, ALinkToTheHomeFolderAsWrittenContinuesFromItsRealPlace) {
    const PathPolicy::Home home{{"home", "a"}, {"data", "a"}};
    const auto probe = tableProbe({{"/data/a/link", Probe::link("/home/a/.config/k")}});
    EXPECT_EQ(PathPolicy::file("/home/a/link/x", home, probe), "/data/a/.config/k/x");
}

TEST(PathPolicy, LexicalHelpersAndKeys) {
    EXPECT_EQ(PathPolicy::components("//a//b/"), (PathPolicy::Parts{"a", "b"}));
    EXPECT_EQ(PathPolicy::lexical({"..", "a", ".", "b", "..", "c"}), (PathPolicy::Parts{"a", "c"}));
    EXPECT_TRUE(PathPolicy::isInside("/Users/A/x", "/users/a"));
    EXPECT_FALSE(PathPolicy::isInside("/Users/a", "/Users/a"));
    EXPECT_FALSE(PathPolicy::isInside("/x", "/"));
    EXPECT_EQ(PathPolicy::key("/Users/A/Library/"), "/users/a/library");
    EXPECT_EQ(PathPolicy::key("/"), "/");
}

TEST(PathPolicy, RealFileSystemLinksAreFollowedUnderTheSameRule) {
    testing::TemporaryFolder root;
    const auto home = root / "home";
    std::filesystem::create_directories(home / "Desktop");
    std::filesystem::create_directories(home / ".config/k");
    std::filesystem::create_directories(root / "outside");
    std::ofstream(home / ".config/k/k.conf") << "x";
    std::filesystem::create_symlink(home / "Desktop", home / ".config/desk");
    std::filesystem::create_symlink(root / "outside", home / ".config/out");
    std::filesystem::create_symlink("k/k.conf", home / ".config/chain1");
    std::filesystem::create_symlink("chain1", home / ".config/chain2");
    std::filesystem::create_symlink("cycle", home / ".config/cycle");

    EXPECT_TRUE(PathPolicy::isAllowed((home / ".config/k/k.conf").string(), home.string()));
    EXPECT_TRUE(PathPolicy::isAllowed((home / ".config/chain2").string(), home.string()));
    EXPECT_FALSE(PathPolicy::isAllowed((home / ".config/desk/x").string(), home.string()));
    EXPECT_FALSE(PathPolicy::isAllowed((home / ".config/out/x").string(), home.string()));
    EXPECT_FALSE(PathPolicy::isAllowed((home / ".config/cycle").string(), home.string()));
    EXPECT_FALSE(PathPolicy::isAllowed((root / "outside/x").string(), home.string()));

    const auto probe = PathPolicy::lstatProbe;
    EXPECT_EQ(probe((home / ".config/chain1").string()), Probe::link("k/k.conf"));
    EXPECT_EQ(probe((home / ".config/k").string()), Probe::present());
    EXPECT_EQ(probe((home / ".config/nothing").string()), Probe::missing());
    // A link among the folders of the path means the path changed under the walk.
    EXPECT_EQ(probe((home / ".config/desk/x").string()), Probe::changed());
}

TEST(PathPolicy, TheProtectedFoldersAreThePersonsOwnUnderTheirOwnNames) {
    testing::TemporaryFolder root;
    testing::ScopedEnvironment environment;
    const auto home = root / "home";
    for (const char* folder : {"Schreibtisch", "Desktop", "Downloads", ".config/k"})
        std::filesystem::create_directories(home / folder);
    environment.set("XDG_CONFIG_HOME", (home / ".config").c_str());
    // Documents switched off: set to the home folder itself, which must not protect everything.
    std::ofstream(home / ".config/user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n";

    EXPECT_FALSE(PathPolicy::isAllowed((home / "Schreibtisch/x").string(), home.string()));
    EXPECT_TRUE(PathPolicy::isAllowed((home / "Desktop/x").string(), home.string()));
    EXPECT_FALSE(PathPolicy::isAllowed((home / "Downloads/x").string(), home.string()));
    EXPECT_TRUE(PathPolicy::isAllowed((home / ".config/k/x").string(), home.string()));
    EXPECT_TRUE(PathPolicy::isAllowed((home / "Documents/x").string(), home.string()));
}

TEST(FolderListing, BoundedSortedAndFilteredByExtension) {
    testing::TemporaryFolder root;
    const auto home = root / "home";
    const auto many = home / ".config/many";
    std::filesystem::create_directories(many);
    for (int i = 0; i < 1500; ++i)
        std::ofstream(many / ("f" + std::to_string(i)));
    EXPECT_EQ(FolderListing::list(many.string()).size(), 1000u);
    const auto keymaps = home / ".config/keymaps";
    std::filesystem::create_directories(keymaps);
    for (const char* name : {"b.XML", "a.xml", ".c.xml", "d.json"})
        std::ofstream(keymaps / name);
    EXPECT_EQ(FolderListing::files(keymaps.string(), home.string(), "xml"),
              (std::vector<std::string>{(keymaps / "a.xml").string(), (keymaps / "b.XML").string()}));
    std::filesystem::create_directories(home / "Documents/keymaps");
    std::ofstream(home / "Documents/keymaps/a.xml");
    EXPECT_TRUE(FolderListing::names((home / "Documents/keymaps").string(), home.string()).empty());
}

TEST(IncludePath, ResolvesAgainstTheIncludingFileOrTheHomeMarker) {
    const struct {
        const char* path;
        std::optional<std::string> resolved;
    } cases[] = {
        {"~", "/~"},
        {"~/a/../b.conf", "/~/b.conf"},
        {"~other/x", std::nullopt},
        {"$HOME/x", std::nullopt},
        {"", std::nullopt},
        {"other.conf", "/Users/a/.config/k/other.conf"},
        {"/etc/x", "/etc/x"},
        {"../../../../..", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludePath::resolve(c.path, "/Users/a/.config/k/k.conf"), c.resolved) << c.path;
    EXPECT_EQ(IncludePath::onDisk("/~/x/y", "/Users/a"), "/Users/a/x/y");
    EXPECT_EQ(IncludePath::onDisk("/etc/x", "/Users/a"), "/etc/x");
    const std::vector<LoadedFile> files{{"/a/./b", "first"}, {"/a/x/../b", "second"}};
    const auto index = IncludePath::index(files);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.at("/a/b")->data, "first");
}

TEST(NamedKey, PrintableCharacters) {
    for (const char* yes : {"a", "\xc3\xa9", "+"})
        EXPECT_TRUE(NamedKey::printable(yes)) << yes;
    for (const char* no : {" ", "\t", "ab", "\xef\x9c\x80", "", "\xff"})
        EXPECT_FALSE(NamedKey::printable(no)) << no;
}

}  // namespace
}  // namespace orvanta
