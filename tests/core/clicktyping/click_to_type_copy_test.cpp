#include "core/clicktyping/click_to_type_copy.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(ClickToTypeCopy, LabelAndNotice) {
    const struct {
        bool isOn;
        std::optional<std::string> keys;
        const char* label;
    } cases[] = {
        {false, std::string(ClickToTypeCopy::hotKey), "Click to Type Ctrl+Alt+Super+T"},
        {true, std::string("⇧⌘K"), "Stop Click to Type ⇧⌘K"},
        // No hot key: no keys and no trailing space.
        {true, std::nullopt, "Stop Click to Type"},
        {false, std::nullopt, "Click to Type"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClickToTypeCopy::label(c.isOn, c.keys), c.label);
    }
    EXPECT_EQ(ClickToTypeCopy::notice(std::string("Text Editor")),
              "Click a key to type it in Text Editor. Click the button again to stop.");
    EXPECT_EQ(ClickToTypeCopy::notice(std::nullopt),
              "Click a key to type it in the app in front. Click the button again to stop.");
}

}  // namespace
}  // namespace orvanta
