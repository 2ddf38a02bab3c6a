#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/json/json_value.h"
#include "core/layers/layer_codec.h"
#include "core/profiles/profile_codec.h"
#include "core/settings/app_preferences.h"
#include "core/settings/overlay_settings.h"
#include "core/settings/presentation_settings.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/theme/theme_codec.h"

namespace orvanta {
namespace {

// A stored value is read as its store reads it: the text through the one JSON reader, then the value's
// own decoder.
bool readsSettings(std::string_view text, const std::function<bool(const JSONValue&)>& decode) {
    auto json = JSONValue::parse(text);
    return json && decode(*json);
}

const struct Reader {
    const char* name;
    std::function<bool(std::string_view)> read;
} readers[] = {
    {"overlay.v1",
     [](std::string_view text) {
         return readsSettings(
             text, [](const JSONValue& json) { return overlaySettingsFromJSON(json).has_value(); });
     }},
    {"presentation.v1",
     [](std::string_view text) {
         return readsSettings(text, [](const JSONValue& json) {
             presentationSettingsFromJSON(json);
             return true;
         });
     }},
    {"app.v1",
     [](std::string_view text) {
         return readsSettings(text,
                              [](const JSONValue& json) { return appPreferencesFromJSON(json).has_value(); });
     }},
    {"profiles.v1", [](std::string_view text) { return ProfileCodec::decode(text).has_value(); }},
    {"theme", [](std::string_view text) { return ThemeCodec::decode(text).has_value(); }},
    {"layers", [](std::string_view text) { return LayerCodec::decode(text).has_value(); }},
    {"sheet", [](std::string_view text) { return SheetCodec::decode(text).has_value(); }},
};

// The hostile documents: line breaks before one bad byte (the library we once used copied every one
// into its error text), and one string of everything in a valid object.
std::string lineBreaksThenABadByte(std::size_t bytes) {
    std::string text(bytes, '\n');
    text.back() = '!';
    return text;
}

std::string oneLongValue(std::size_t bytes) {
    std::string text = R"({"version": 1, "name": ")";
    text.append(bytes - text.size() - 2, 'x');
    text += "\"}";
    return text;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(HostileDocuments, AreRefusedInUnderASecondWithoutMemoryToSpeakOf) {
    for (std::size_t megabytes : {50, 100}) {
        for (auto* make : {&lineBreaksThenABadByte, &oneLongValue}) {
            const std::string text = make(megabytes << 20);
            for (const Reader& reader : readers) {
                const long before = peakKilobytes();
                const auto start = std::chrono::steady_clock::now();
                EXPECT_FALSE(reader.read(text)) << reader.name << ", " << megabytes << " MB";
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                EXPECT_LT(seconds, 1.0) << reader.name << ", " << megabytes << " MB";
                EXPECT_LT(peakKilobytes() - before, 100 * 1024) << reader.name << ", " << megabytes << " MB";
            }
        }
    }
}

// Under the limit the text is read, whatever it holds, in one pass: a document of the largest size
// that is all line breaks before its fault costs about as much as one that is all spaces.
TEST(HostileDocuments, AtTheLimitAFaultIsFoundInOnePass) {
    const std::string text = lineBreaksThenABadByte(JSONValue::maxDocumentBytes);
    for (const Reader& reader : readers) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(reader.read(text)) << reader.name;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5)
            << reader.name;
    }
}

}  // namespace
}  // namespace orvanta
