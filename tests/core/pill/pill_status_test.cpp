#include "core/pill/pill_status.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(PillStatus, TextAndSymbol) {
    const struct {
        PillStatus status;
        std::string_view text, symbol;
    } cases[] = {
        {PillStatus::secureInputIn("Terminal"), "Typing hidden in Terminal", "lock.fill"},
        {PillStatus::secureInputIn(""), "Typing hidden in a password field", "lock.fill"},
        {PillStatus::hiddenIn("Mail"), "Typing hidden in Mail", "lock.fill"},
        {PillStatus::hiddenIn(""), "Typing hidden", "lock.fill"},
        {PillStatus::secureInput(), "Typing hidden in a password field", "lock.fill"},
        {PillStatus::paused(), "Paused", "pause.fill"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.status.text(), c.text);
        EXPECT_EQ(c.status.symbol(), c.symbol);
    }
}

}  // namespace
}  // namespace orvanta
