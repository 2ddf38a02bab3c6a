#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/text/unicode.h"
#include "core/theme/own_themes.h"
#include "core/theme/theme_file.h"

using namespace orvanta;

namespace {

// Groups digits in threes with a dot, as some locales do.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

Theme named(std::string id, std::string name) {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.id = std::move(id);
    theme.name = std::move(name);
    return theme;
}

}  // namespace

TEST(OwnThemes, IDsHaveEightHexDigitsWhateverTheLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    const std::string small = OwnThemes::mineID(255);
    const std::string large = OwnThemes::mineID(0xDEADBEEF);
    std::locale::global(previous);
    EXPECT_EQ(small, "mine-000000ff");
    EXPECT_EQ(large, "mine-deadbeef");
}

TEST(OwnThemes, NewIDDrawsPastTakenIDsAndGivesUpOnAStuckSource) {
    std::vector<std::uint32_t> draws{1, 1, 2, 3};
    std::size_t next = 0;
    auto id = OwnThemes::newID([&] { return draws[next++]; },
                               [](const std::string& id) { return id != "mine-00000003"; });
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, "mine-00000003");
    EXPECT_EQ(next, 4u);

    int calls = 0;
    auto stuck = OwnThemes::newID(
        [&] {
            ++calls;
            return 7u;
        },
        [](const std::string&) { return true; });
    ASSERT_FALSE(stuck);
    EXPECT_EQ(stuck.error(), OwnThemes::NewIDError::randomSourceStuck);
    EXPECT_EQ(calls, OwnThemes::maxIDDraws);
}

TEST(OwnThemes, UniqueNames) {
    const std::string sixty(60, 'a');
    const std::string eighty(80, 'b');
    // 57 letters then spaces: the cut for " 2" ends in spaces, which go.
    const std::string spaced = std::string(57, 'c') + "   ";
    const struct {
        std::string name;
        std::vector<std::string> taken;
        std::string expected;
    } cases[] = {
        {"Ocean", {"ocean", "OCEAN 2"}, "Ocean 3"},
        {"Ocean", {"ocean"}, "Ocean 2"},
        {"Ocean", {"Sea"}, "Ocean"},
        {eighty, {}, eighty},
        {sixty, {sixty}, std::string(58, 'a') + " 2"},
        {spaced, {spaced}, std::string(57, 'c') + " 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnThemes::uniqueName(c.name, c.taken), c.expected) << c.name;

    // Sixty flags, each one character of eight bytes: the answer is counted in characters.
    std::string flags;
    for (int i = 0; i < 60; ++i)
        flags += "\U0001F1EB\U0001F1F7";
    const std::string unique = OwnThemes::uniqueName(flags, {flags});
    EXPECT_EQ(unicode::graphemeCount(unique), 60u);
    EXPECT_TRUE(unique.ends_with(" 2"));
}

TEST(OwnThemes, OrderIsTheFileBrowsersThenTheID) {
    std::vector<Theme> themes{named("mine-00000003", "Theme 10"), named("mine-00000002", "theme 9"),
                              named("mine-00000009", "Alpha"), named("mine-00000001", "Alpha")};
    std::stable_sort(themes.begin(), themes.end(), OwnThemes::byName);
    std::vector<std::string> ids;
    for (const Theme& t : themes)
        ids.push_back(t.id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"mine-00000001", "mine-00000009", "mine-00000002", "mine-00000003"}));
}

TEST(OwnThemes, TheNewerCopyWinsAndTheCanonicalNameBreaksATie) {
    using C = OwnThemes::FileCopy;
    EXPECT_TRUE(OwnThemes::copyWins(C{20, false}, C{10, true}));
    EXPECT_FALSE(OwnThemes::copyWins(C{10, true}, C{20, false}));
    EXPECT_TRUE(OwnThemes::copyWins(C{10, true}, C{10, false}));
    EXPECT_FALSE(OwnThemes::copyWins(C{10, false}, C{10, true}));
    EXPECT_FALSE(OwnThemes::copyWins(C{10, true}, C{10, true}));
}

TEST(ThemeFile, ExportNames) {
    const std::string seventy = std::string(70, 'x');
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Ocean / Night:2", "Ocean   Night 2.orvantatheme"},
        {"", "Theme.orvantatheme"},
        {"    ", "Theme.orvantatheme"},
        {"...", "Theme.orvantatheme"},
        {". hidden", "hidden.orvantatheme"},
        {seventy, std::string(60, 'x') + ".orvantatheme"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThemeFile::exportName(c.name), c.expected) << c.name;
}

TEST(ThemeFile, ExportNamesFitAFileSystemsNameLimit) {
    // Sixty family emoji of 25 bytes each: 1,500 bytes in 60 characters.
    std::string families;
    for (int i = 0; i < 60; ++i)
        families += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    const std::string name = ThemeFile::exportName(families);
    EXPECT_LE(name.size(), ThemeFile::maxFileNameBytes);
    EXPECT_TRUE(name.ends_with(".orvantatheme"));
    // Cut between characters, never inside one.
    const std::string stem = name.substr(0, name.size() - std::string(".orvantatheme").size());
    EXPECT_EQ(stem.size() % 25, 0u);
    EXPECT_GT(stem.size(), 0u);
}

TEST(ThemeFile, NamesTheFolderLoadReads) {
    const struct {
        std::string name;
        bool read;
    } cases[] = {
        {"mine-00000001.orvantatheme", true},
        {"mine-00000001.fennicktheme", true},
        {".mine-00000001.orvantatheme", false},
        {"mine-00000001.ORVANTATHEME", false},
        {"mine-00000001.json", false},
        {"mine-00000001.orvantatheme.bad-20260101-000000", false},
        {".orvantatheme", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThemeFile::isThemeFileName(c.name), c.read) << c.name;
}
