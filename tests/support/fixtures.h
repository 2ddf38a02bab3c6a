#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta::testing {

// The bytes of a file under tests/data, such as fixture("layers/newer_version.json"). A file that
// cannot be read fails the test that asked for it.
inline std::string fixture(std::string_view path) {
    const std::string full = std::string(ORVANTA_TEST_DATA) + "/" + std::string(path);
    std::ifstream file(full, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << full;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The tree of JSON text a test wrote by hand; text that does not parse fails the test.
inline JSONValue parsedJSON(std::string_view text) {
    auto value = JSONValue::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : JSONValue();
}

// Compact, with sorted keys: easy to compare with a literal.
inline std::string compactJSON(const JSONValue& value) {
    auto text = value.write(JSONStyle::compact);
    EXPECT_TRUE(text);
    return text ? *text : std::string();
}

}  // namespace orvanta::testing
