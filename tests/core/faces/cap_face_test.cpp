#include "core/faces/cap_face.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include "support/fixtures.h"

namespace orvanta {
namespace {

using orvanta::testing::parsedJSON;

TEST(CapFace, DecodesTheFirstPresentMember) {
    const struct {
        const char* json;
        CapFace expected;
    } cases[] = {
        {R"({"label": "Copy"})", CapFace::label("Copy")},
        {R"({"label": "Copy", "text": "C"})", CapFace::label("Copy")},
        {R"({"text": "Hi", "symbol": "star"})", CapFace::text("Hi")},
        {R"({"symbol": "star"})", CapFace::symbol("star")},
        {R"({"symbol": "star", "caption": "Favourite"})", CapFace::symbolCaption("star", "Favourite")},
        {R"({"symbol": "star", "caption": null})", CapFace::symbol("star")},
        {R"({"appIcon": "org.example.Editor", "colour": 3})", CapFace::appIcon("org.example.Editor")},
        {R"({"label": null, "text": "T"})", CapFace::text("T")},
        // Later members are never read once an earlier one decides.
        {R"({"label": "Copy", "text": 7})", CapFace::label("Copy")},
    };
    for (const auto& c : cases) {
        auto face = capFaceFromJSON(parsedJSON(c.json));
        ASSERT_TRUE(face) << c.json << ": " << face.error().description;
        EXPECT_EQ(*face, c.expected) << c.json;
    }
}

TEST(CapFace, RefusesWhatItCannotRead) {
    const struct {
        const char* json;
        DecodeError::Kind kind;
        const char* path;
    } cases[] = {
        {R"({})", DecodeError::Kind::dataCorrupted, ""},
        {R"({"caption": "Alone"})", DecodeError::Kind::dataCorrupted, ""},
        {R"({"label": 3})", DecodeError::Kind::typeMismatch, "label"},
        {R"({"symbol": "star", "caption": ["x"]})", DecodeError::Kind::typeMismatch, "caption"},
        {R"({"appIcon": {}})", DecodeError::Kind::typeMismatch, "appIcon"},
        {R"("Copy")", DecodeError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        auto face = capFaceFromJSON(parsedJSON(c.json));
        ASSERT_FALSE(face) << c.json;
        EXPECT_EQ(face.error().kind, c.kind) << c.json;
        EXPECT_EQ(face.error().path, c.path) << c.json;
    }
    EXPECT_EQ(capFaceFromJSON(parsedJSON("{}")).error().description, "Not a cap face this version knows");
}

TEST(CapFace, EncodesExactlyItsOwnMembers) {
    const struct {
        CapFace face;
        const char* json;
    } cases[] = {
        {CapFace::label("Copy"), R"({"label":"Copy"})"},
        {CapFace::text("Hi"), R"({"text":"Hi"})"},
        {CapFace::symbol("star"), R"({"symbol":"star"})"},
        {CapFace::symbolCaption("star", "Favourite"), R"({"caption":"Favourite","symbol":"star"})"},
        {CapFace::appIcon("org.example.Editor"), R"({"appIcon":"org.example.Editor"})"},
    };
    for (const auto& c : cases) {
        const JSONValue json = toJSON(c.face);
        EXPECT_EQ(json, parsedJSON(c.json)) << c.json;
        EXPECT_EQ(capFaceFromJSON(json), c.face) << c.json;
    }
}

TEST(CapFace, EqualityAndHashTellCasesApart) {
    // The same string under two cases is two different faces.
    const std::unordered_set<CapFace> faces{CapFace::label("A"),
                                            CapFace::text("A"),
                                            CapFace::symbol("A"),
                                            CapFace::appIcon("A"),
                                            CapFace::symbolCaption("A", ""),
                                            CapFace::label("A")};
    EXPECT_EQ(faces.size(), 5u);
    EXPECT_NE(CapFace::symbolCaption("a", "b"), CapFace::symbolCaption("b", "a"));
}

}  // namespace
}  // namespace orvanta
