#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "support/fixtures.h"

using namespace orvanta;

namespace {

const ThemeColor black{0, 0, 0, 1};
const ThemeColor white{1, 1, 1, 1};

using orvanta::testing::parsedJSON;

}  // namespace

TEST(Fill, MakeNormalisesTheAngle) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (double degrees : {180.0, -180.0, 540.0, infinity, -infinity, std::nan("")}) {
        EXPECT_EQ(Fill::make(GradientFill::Linear{degrees}, black, white), Fill::linear(black, white))
            << degrees;
    }
    const JSONObject extra{{"k", 1}};
    EXPECT_EQ(Fill::make(GradientFill::Linear{180}, black, white, extra),
              Fill::gradient({GradientFill::Linear{180}, black, white, extra}));
    for (double degrees : {0.0, -0.0, -360.0, 720.0}) {
        const Fill fill = Fill::make(GradientFill::Linear{degrees}, black, white);
        const auto& gradient = std::get<GradientFill>(fill.value);
        const double made = std::get<GradientFill::Linear>(gradient.shape).degrees;
        EXPECT_EQ(made, 0.0) << degrees;
        EXPECT_FALSE(std::signbit(made)) << degrees;
    }
    EXPECT_EQ(Fill::make(GradientFill::Linear{-90}, black, white),
              Fill::gradient({GradientFill::Linear{270}, black, white, {}}));
    const GradientFill::Radial radial{0.5, 0.25, 2, 1};
    EXPECT_EQ(Fill::make(radial, black, white), Fill::gradient({radial, black, white, {}}));
}

TEST(Fill, StopsRepresentativeAndJudgedColours) {
    const Fill linear = Fill::linear(black, white);
    EXPECT_EQ(linear.representative(), (ThemeColor{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(linear.judgedColours(), std::vector<ThemeColor>{(ThemeColor{0.5, 0.5, 0.5, 1})});
    EXPECT_EQ(Fill::solid(white).stops(), std::pair(white, white));

    const ThemeColor clear{0, 0, 0, 0};
    const Fill byAngle = Fill::gradient({GradientFill::Linear{90}, clear, white, {}});
    EXPECT_EQ(byAngle.judgedColours(), std::vector<ThemeColor>{(ThemeColor{0.5, 0.5, 0.5, 0.5})});

    // Reach 1: the corners lie beyond the blend, so the samples run all the way to `to`.
    const Fill centred = Fill::gradient({GradientFill::Radial{0.5, 0.5, 0.5, 0.5}, black, white, {}});
    const auto samples = centred.judgedColours();
    ASSERT_EQ(samples.size(), 9u);
    EXPECT_EQ(samples.front(), black);
    EXPECT_EQ(samples.back(), white);
    EXPECT_EQ(samples[4], (ThemeColor{0.5, 0.5, 0.5, 1}));

    const Fill wide = Fill::gradient({GradientFill::Radial{0.5, 0, 2, 2}, black, white, {}});
    const auto wideSamples = wide.judgedColours();
    ASSERT_EQ(wideSamples.size(), 9u);
    EXPECT_NEAR(wideSamples.back().r, std::hypot(0.25, 0.5), 1e-12);

    const Fill flat = Fill::gradient({GradientFill::Radial{0.5, 0.5, 0, 1}, black, white, {}});
    EXPECT_EQ(flat.judgedColours(), std::vector<ThemeColor>{(ThemeColor{0.5, 0.5, 0.5, 1})});
}

TEST(Fill, ReadsEachForm) {
    const struct {
        const char* json;
        Fill fill;
    } cases[] = {
        {R"("#000")", Fill::solid(black)},
        {R"({"top":"#000000","bottom":"#FFFFFF"})", Fill::linear(black, white)},
        {R"({"top":"#000000","bottom":"#FFFFFF","angle":540})", Fill::linear(black, white)},
        {R"({"top":"#000000","bottom":"#FFFFFF","angle":-90})",
         Fill::gradient({GradientFill::Linear{270}, black, white, {}})},
        {R"({"top":"#000000","bottom":"#FFFFFF","note":"kept"})",
         Fill::gradient({GradientFill::Linear{180}, black, white, {{"note", "kept"}}})},
        {R"({"top":"#000000","bottom":"#FFFFFF","angle":45,"radial":{"x":2}})",
         Fill::gradient({GradientFill::Radial{1, 0.5, 1, 1}, black, white, {{"angle", 45}}})},
        {R"({"top":"#000","bottom":"#fff","radial":{"x":0.25,"y":-1,"w":0,"h":9}})",
         Fill::gradient({GradientFill::Radial{0.25, 0, 0.1, 3}, black, white, {}})},
    };
    for (const auto& c : cases) {
        auto read = Fill::read(parsedJSON(c.json), "caps.alpha");
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(*read, c.fill) << c.json;
    }
}

TEST(Fill, ValuesThatAreNoFill) {
    for (const char* json : {"3", "true", "[]", "null", "{}", R"({"top":"#000"})", R"({"bottom":"#000"})",
                             R"({"top":"#000","bottom":"#fff","angle":"90"})",
                             R"({"top":"#000","bottom":"#fff","radial":{"z":1}})",
                             R"({"top":"#000","bottom":"#fff","radial":{"x":"1"}})",
                             R"({"top":"#000","bottom":"#fff","radial":3})"}) {
        auto read = Fill::read(parsedJSON(json), "f");
        ASSERT_TRUE(read) << json;
        EXPECT_EQ(*read, std::nullopt) << json;
    }
}

TEST(Fill, BadColoursAreRefusedAtTheirPath) {
    const struct {
        const char* json;
        ThemeError error;
    } cases[] = {
        {R"("red")", ThemeError::badColor("caps.alpha", "red")},
        {R"({"top":"#FFFFFF","bottom":3})", ThemeError::badColor("caps.alpha.bottom", "3")},
        {R"({"top":null,"bottom":3})", ThemeError::badColor("caps.alpha.top", "null")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fill::read(parsedJSON(c.json), "caps.alpha"), std::unexpected(c.error)) << c.json;
    }
    EXPECT_EQ(Fill::fromJSON(parsedJSON("[1]"), "settings.tint"),
              std::unexpected(ThemeError::badColor("settings.tint", "[1]")));
}

TEST(Fill, WritesItsFileForm) {
    const struct {
        Fill fill;
        const char* json;
    } cases[] = {
        {Fill::solid(ThemeColor{1, 1, 1, 0.5}), R"("#FFFFFF80")"},
        {Fill::linear(black, white), R"({"bottom":"#FFFFFF","top":"#000000"})"},
        {Fill::gradient({GradientFill::Linear{90}, black, white, {{"radial", "stale"}, {"x", 1}}}),
         R"({"angle":90,"bottom":"#FFFFFF","top":"#000000","x":1})"},
        {Fill::gradient({GradientFill::Radial{0.5, 0.2, 1.2, 0.9}, black, white, {{"angle", 10}}}),
         R"({"angle":10,"bottom":"#FFFFFF","radial":{"h":0.9,"w":1.2,"x":0.5,"y":0.2},"top":"#000000"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fill.json().write(JSONStyle::compact), c.json);
    }
    // Whatever is written with byte channels reads back as the same fill.
    for (const Fill& fill :
         {Fill::linear(black, white), Fill::gradient({GradientFill::Linear{90}, black, white, {{"x", 1}}}),
          Fill::gradient({GradientFill::Radial{0.5, 0.2, 1.2, 0.9}, black, white, {{"angle", 10}}}),
          Fill::solid(ThemeColor::rgba(0x12345678))}) {
        auto back = Fill::read(fill.json(), "f");
        ASSERT_TRUE(back && *back);
        EXPECT_EQ(**back, fill);
    }
}

TEST(Fill, EqualFillsHashAlike) {
    std::unordered_set<Fill> fills{Fill::linear(black, white), Fill::linear(black, white),
                                   Fill::solid(black)};
    EXPECT_EQ(fills.size(), 2u);
    EXPECT_NE(Fill::linear(black, white).hash(), Fill::linear(white, black).hash());
}

TEST(Shadow, ReadsWithFixedDefaultsAndRecordsWrongTypes) {
    UnreadValues unread;
    auto shadow =
        Shadow::read(parsedJSON(R"({"radius":100,"x":-70,"y":"down","spread":2})"), "plate.shadow", unread);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(*shadow, (Shadow{black, 80, -60, 0, {{"spread", 2}}}));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread.at("plate.shadow.y"), (UnreadValue{"down", 0.0}));

    EXPECT_EQ(Shadow::read(parsedJSON(R"({"color":"shade"})"), "legends.glow", unread),
              std::unexpected(ThemeError::badColor("legends.glow.color", "shade")));
}

TEST(Shadow, KeyedFormRefusesWhatIsNotAnObject) {
    auto refused = Shadow::fromJSON(JSONValue("#000"), "glow");
    ASSERT_FALSE(refused);
    const auto* decodeError = std::get_if<DecodeError>(&refused.error());
    ASSERT_NE(decodeError, nullptr);
    EXPECT_EQ(decodeError->kind, DecodeError::Kind::typeMismatch);
    EXPECT_EQ(decodeError->description, "A shadow is an object");

    const Shadow shadow{ThemeColor::rgba(0x050A1E59), 40, 0, 18, {}};
    EXPECT_EQ(Shadow::fromJSON(shadow.json(), "glow"), shadow);
}
