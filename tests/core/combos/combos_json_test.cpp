#include <gtest/gtest.h>

#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/combos/key_signature.h"
#include "core/json/json_value.h"
#include "support/fixtures.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers fn = KeyModifiers::function;

using orvanta::testing::parsedJSON;

TEST(KeyModifiersJSON, IsTheBareIntegerWithEveryBitKept) {
    EXPECT_EQ(toJSON(cmd | shift), parsedJSON("3"));
    for (int64_t raw : {int64_t{0}, int64_t{64 | 1}, int64_t{-1}, INT64_MAX}) {
        EXPECT_EQ(keyModifiersFromJSON(toJSON(KeyModifiers{raw})), KeyModifiers{raw}) << raw;
        auto text = toJSON(KeyModifiers{raw}).write(JSONStyle::compact);
        ASSERT_TRUE(text);
        EXPECT_EQ(keyModifiersFromJSON(parsedJSON(*text)), KeyModifiers{raw}) << *text;
    }
    EXPECT_EQ(keyModifiersFromJSON(parsedJSON("17.0")), cmd | fn);
}

TEST(KeyModifiersJSON, RefusesAnythingButAWholeNumber) {
    for (std::string_view text : {R"("3")", "1.5", "1e300", "null", "true", "[1]"})
        EXPECT_FALSE(keyModifiersFromJSON(parsedJSON(text))) << text;
    EXPECT_EQ(keyModifiersFromJSON(parsedJSON(R"("3")")).error().kind, DecodeError::Kind::typeMismatch);
}

TEST(KeySignatureJSON, WritesOptionalMembersOnlyWhenPresent) {
    EXPECT_EQ(toJSON(KeySignature(cmd, 12, "q")),
              parsedJSON(R"({"modifiers": 1, "keyCode": 12, "character": "q"})"));
    EXPECT_EQ(toJSON(KeySignature(cmd)), parsedJSON(R"({"modifiers": 1})"));
    for (const KeySignature& signature : {KeySignature(cmd, 12, "q"), KeySignature(cmd),
                                          KeySignature(shift, std::nullopt, ":"), KeySignature({}, 0)})
        EXPECT_EQ(keySignatureFromJSON(toJSON(signature)), signature) << signature.storageKey();
}

TEST(KeySignatureJSON, ReadsStoredCharactersAsTheyStand) {
    auto read = keySignatureFromJSON(parsedJSON(R"({"modifiers": 3, "character": "Q", "keyCode": null})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modifiers, cmd | shift);
    EXPECT_EQ(read->keyCode, std::nullopt);
    EXPECT_EQ(read->character, "Q");
}

TEST(KeySignatureJSON, Refusals) {
    const struct {
        std::string_view text;
        DecodeError::Kind kind;
        std::string_view path;
    } cases[] = {
        {R"({"keyCode": 12})", DecodeError::Kind::keyNotFound, "modifiers"},
        {R"({"modifiers": null})", DecodeError::Kind::valueNotFound, "modifiers"},
        {R"({"modifiers": "1"})", DecodeError::Kind::typeMismatch, "modifiers"},
        {R"({"modifiers": 1, "keyCode": 65536})", DecodeError::Kind::dataCorrupted, "keyCode"},
        {R"({"modifiers": 1, "keyCode": -1})", DecodeError::Kind::dataCorrupted, "keyCode"},
        {R"({"modifiers": 1, "keyCode": 1.5})", DecodeError::Kind::dataCorrupted, "keyCode"},
        {R"({"modifiers": 1, "keyCode": "12"})", DecodeError::Kind::typeMismatch, "keyCode"},
        {R"({"modifiers": 1, "character": 7})", DecodeError::Kind::typeMismatch, "character"},
        {R"([1, 12, "q"])", DecodeError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        auto read = keySignatureFromJSON(parsedJSON(c.text));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().kind, c.kind) << c.text;
        EXPECT_EQ(read.error().path, c.path) << c.text;
    }
}

TEST(ComboJSON, RoundTripsAndDropsAStoredImpliedFn) {
    EXPECT_EQ(toJSON(Combo(cmd, KeyID::keyK)), parsedJSON(R"({"modifiers": 1, "key": "KeyK"})"));
    EXPECT_EQ(comboFromJSON(parsedJSON(R"({"modifiers": 17, "key": "F5"})")), Combo(cmd, KeyID::f5));
    EXPECT_EQ(comboFromJSON(parsedJSON(R"({"modifiers": 17, "key": "KeyA"})"))->modifiers, cmd | fn);
    for (KeyID key : allKeyIDs()) {
        Combo combo(cmd | shift | fn, key);
        EXPECT_EQ(comboFromJSON(toJSON(combo)), combo) << rawValue(key);
    }
}

TEST(ComboJSON, Refusals) {
    const struct {
        std::string_view text;
        DecodeError::Kind kind;
        std::string_view path;
    } cases[] = {
        {R"({"modifiers": 1, "key": "NoSuchKey"})", DecodeError::Kind::dataCorrupted, "key"},
        {R"({"modifiers": 1, "key": "keyk"})", DecodeError::Kind::dataCorrupted, "key"},
        {R"({"modifiers": 1})", DecodeError::Kind::keyNotFound, "key"},
        {R"({"key": "KeyK"})", DecodeError::Kind::keyNotFound, "modifiers"},
        {R"({"modifiers": 1, "key": 40})", DecodeError::Kind::typeMismatch, "key"},
        {R"({"modifiers": 0.5, "key": "KeyK"})", DecodeError::Kind::dataCorrupted, "modifiers"},
        {R"("cmd+k")", DecodeError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        auto read = comboFromJSON(parsedJSON(c.text));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().kind, c.kind) << c.text;
        EXPECT_EQ(read.error().path, c.path) << c.text;
    }
}

}  // namespace
}  // namespace orvanta
