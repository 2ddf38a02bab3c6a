#include "core/catalogue/theme_menu_content.h"

#include <gtest/gtest.h>

#include "core/catalogue/built_in_themes.h"

namespace orvanta {
namespace {

TEST(ThemeMenuContent, BuiltInsFollowTheMenusFamilyOrderWithEveryTheme) {
    const ThemeMenuContent content = ThemeMenuContent::builtInsOnly();
    ASSERT_EQ(content.families.size(), ThemeMenuContent::familyOrder.size());
    std::size_t themes = 0;
    for (std::size_t i = 0; i < content.families.size(); ++i) {
        EXPECT_EQ(content.families[i].family, ThemeMenuContent::familyOrder[i]);
        const std::vector<Theme> catalogue = BuiltInThemes::themes(ThemeMenuContent::familyOrder[i]);
        ASSERT_EQ(content.families[i].themes.size(), catalogue.size());
        for (std::size_t j = 0; j < catalogue.size(); ++j)
            EXPECT_EQ(content.families[i].themes[j], (ThemeMenuEntry{catalogue[j].id, catalogue[j].name}));
        themes += catalogue.size();
    }
    EXPECT_EQ(themes, BuiltInThemes::all().size());
    EXPECT_TRUE(content.mine.empty());
}

TEST(ThemeMenuContent, OwnThemesComeFirstOnlyWhenThereAreAny) {
    ThemeMenuContent content{{{"Apple", {{"a", "A"}}}, {"Neon", {}}}, {}};
    std::vector<std::string> titles;
    for (const auto& group : content.groups())
        titles.push_back(group.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Apple", "Neon"}));

    content.mine = {{"mine-1", "Mine 1"}};
    const auto groups = content.groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (ThemeMenuGroup{"Mine", {{"mine-1", "Mine 1"}}}));
    EXPECT_EQ(groups[2], (ThemeMenuGroup{"Neon", {}}));
}

}  // namespace
}  // namespace orvanta
