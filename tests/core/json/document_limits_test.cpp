#include <gtest/gtest.h>

#include <string>

#include "core/json/document_limits.h"
#include "core/json/json_object_reader.h"
#include "core/settings/app_preferences.h"
#include "core/settings/overlay_settings.h"
#include "core/settings/presentation_settings.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

std::string numbered(std::size_t i) {
    std::string name = std::to_string(i);
    return std::string(6 - name.size(), '0') + name;  // in name order as in number order
}

// What a file may grow without end is cut at the limits, keeping the first entries in order, and the
// cut is logged; entries up to the limits are all kept.
TEST(DocumentLimits, EntriesOverTheLimitsAreDroppedAndLogged) {
    const std::size_t over = DocumentLimits::maxEntries + 5;

    JSONObject positions;
    JSONArray apps;
    JSONObject unknown;
    for (std::size_t i = 0; i < over; ++i) {
        positions.emplace(numbered(i), JSONValue(JSONObject{{"centreX", 0.5}, {"bottomY", 0.25}}));
        apps.push_back(JSONValue(JSONObject{{"bundleID", "org.example.app" + numbered(i)}}));
        unknown.emplace("future" + numbered(i), JSONValue(true));
    }

    testing::ScopedRecordingLog log;
    auto overlay = overlaySettingsFromJSON(JSONValue(JSONObject{{"positions", JSONValue(positions)}}));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->positions.size(), DocumentLimits::maxEntries);
    EXPECT_TRUE(overlay->positions.contains(numbered(DocumentLimits::maxEntries - 1)));
    EXPECT_FALSE(overlay->positions.contains(numbered(DocumentLimits::maxEntries)));
    EXPECT_TRUE(log.sink().logged("dropped 5 entries of display positions"));

    const PrivacySettings privacy =
        privacySettingsFromJSON(JSONValue(JSONObject{{"hiddenApps", JSONValue(apps)}}));
    EXPECT_EQ(privacy.hiddenApps.size(), DocumentLimits::maxEntries);
    EXPECT_TRUE(log.sink().logged("dropped 5 entries of applications"));

    auto preferences = appPreferencesFromJSON(JSONValue(unknown));
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->extras.size(), DocumentLimits::maxEntries);
    EXPECT_TRUE(preferences->extras.contains("future" + numbered(0)));
    EXPECT_EQ(JSONObjectReader(JSONValue(unknown), "look").extras().size(), DocumentLimits::maxEntries);
    EXPECT_TRUE(log.sink().logged("of look over the limit"));

    JSONObject justUnder;
    for (std::size_t i = 0; i < DocumentLimits::maxEntries; ++i) {
        justUnder.emplace("future" + numbered(i), JSONValue(i));
    }
    const std::size_t recordsBefore = log.records().size();
    EXPECT_EQ(JSONObjectReader(JSONValue(justUnder)).extras(), justUnder);
    EXPECT_EQ(log.records().size(), recordsBefore);
}

}  // namespace
}  // namespace orvanta
