#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta::testing {

inline JSONValue json(std::string_view text) {
    auto value = JSONValue::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : JSONValue();
}

// Compact, with sorted keys: easy to compare with a literal.
inline std::string compact(const JSONValue& value) {
    auto text = value.write(JSONStyle::compact);
    EXPECT_TRUE(text);
    return text ? *text : std::string();
}

}  // namespace orvanta::testing
