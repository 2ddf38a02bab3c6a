#include "app/menus/menu_title.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

TEST(MenuTitle, OutsideNamesShowAsWritten) {
    const struct {
        std::string name;
        QString title;
    } cases[] = {
        {"Firefox", "Firefox"},
        {"Salt & Pepper", "Salt && Pepper"},
        {"&&", "&&&&"},
        {"Evil\tCtrl+Q", "Evil Ctrl+Q"},
        {"two\nlines\r", "two lines "},
        {"sep\u2028arated", "sep arated"},
        {"caf\xc3\xa9", "café"},
        {std::string("nul\0byte", 8), "nul byte"},
        {"bad \xff byte", QString::fromUtf8("bad \xef\xbf\xbd byte")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuTitle(c.name), c.title) << c.name;
}

TEST(MenuTitle, ALongNameIsCutBetweenCharactersAndEndsInAnEllipsis) {
    // Each flag is two code points a person sees as one character; a cut must not split one.
    std::string flags;
    for (int i = 0; i < 100; ++i)
        flags += "\U0001F1EB\U0001F1F7";
    const QString title = menuTitle(flags);
    EXPECT_EQ(title.size(), kMenuTitleMaxCharacters * 4 + 1);
    EXPECT_TRUE(title.endsWith(u'…'));

    const std::string exact(kMenuTitleMaxCharacters, 'a');
    EXPECT_EQ(menuTitle(exact), QString::fromStdString(exact));
}

}  // namespace
}  // namespace orvanta
