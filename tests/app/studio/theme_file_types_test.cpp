#include <gtest/gtest.h>

#include "app/studio/theme_file_types.h"

namespace orvanta {
namespace {

TEST(ThemeFileTypes, PanelsOfferTheCurrentDocumentAndReadTheFormerOne) {
    const std::vector<QMimeType> readable = ThemeFileTypes::readableTypes();
    ASSERT_EQ(readable.size(), 2u);
    for (const QMimeType& type : readable)
        EXPECT_TRUE(type.isValid());
    EXPECT_EQ(readable.front(), ThemeFileTypes::type());
    EXPECT_EQ(ThemeFileTypes::exportNameFilter(), "Orvanta Theme (*.orvantatheme)");
    EXPECT_EQ(ThemeFileTypes::importNameFilters(),
              (QStringList{"Orvanta Theme (*.orvantatheme *.fennicktheme)", "Orvanta Theme (*.orvantatheme)",
                           "Fennick Theme (*.fennicktheme)"}));
}

}  // namespace
}  // namespace orvanta
