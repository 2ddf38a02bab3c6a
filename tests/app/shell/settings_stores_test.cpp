#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

#include "app/shell/app_preferences_store.h"
#include "app/shell/presentation_store.h"
#include "app/shell/settings_store.h"
#include "support/fixtures.h"
#include "support/memory_user_defaults.h"
#include "support/recording_log_sink.h"
#include "support/temporary_folder.h"
#include "system/defaults/file_user_defaults.h"

namespace orvanta {
namespace {

using testing::MemoryUserDefaults;
using testing::ScopedRecordingLog;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// 2026-12-13 18:15:00 UTC.
WallClock fixedClock() {
    return [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1797185700)); };
}

// How many records carry exactly this message.
int count(const ScopedRecordingLog& log, const std::string& message) {
    int n = 0;
    for (const LogRecord& record : log.records())
        n += record.message == message ? 1 : 0;
    return n;
}

std::string stored(const MemoryUserDefaults& defaults, std::string_view key) {
    auto data = defaults.data(key);
    return data ? data->bytes : std::string("<none>");
}

void storeBytes(MemoryUserDefaults& defaults, std::string_view key, std::string bytes) {
    defaults.values.insert_or_assign(std::string(key), DefaultsData{std::move(bytes)});
}

TEST(SettingsStores, FirstLaunchUsesDefaultsAndWritesNothing) {
    MemoryUserDefaults defaults;
    SettingsStore overlay(defaults);
    AppPreferencesStore app(defaults);
    PresentationStore presentation(defaults);
    EXPECT_EQ(overlay.value(), OverlaySettings());
    EXPECT_EQ(app.value(), AppPreferences());
    EXPECT_EQ(presentation.value(), PresentationSettings());
    EXPECT_EQ(defaults.writes, 0);
}

TEST(SettingsStores, ValuesRoundTripThroughTheDomainAsCompactJSON) {
    MemoryUserDefaults defaults;
    OverlaySettings overlayValue;
    overlayValue.mode = OverlayMode::pill;
    overlayValue.themeID = "frosted";
    AppPreferences appValue;
    appValue.checksForUpdates = false;
    PresentationSettings presentationValue;
    presentationValue.privacy.hideLetters = true;
    {
        SettingsStore overlay(defaults);
        AppPreferencesStore app(defaults);
        PresentationStore presentation(defaults);
        EXPECT_TRUE(overlay.setValue(overlayValue));
        EXPECT_TRUE(app.setValue(appValue));
        EXPECT_TRUE(presentation.setValue(presentationValue));
    }
    for (std::string_view key : {"overlay.v1", "app.v1", "presentation.v1"}) {
        std::string text = stored(defaults, key);
        EXPECT_EQ(text.front(), '{') << key;
        EXPECT_EQ(text.find('\n'), std::string::npos) << key;
    }
    EXPECT_EQ(SettingsStore(defaults).value(), overlayValue);
    EXPECT_EQ(AppPreferencesStore(defaults).value(), appValue);
    EXPECT_EQ(PresentationStore(defaults).value(), presentationValue);
    EXPECT_FALSE(AppPreferencesStore(defaults).checksForUpdates());
}

TEST(SettingsStores, EveryWriteStoresAndAnnouncesEvenAnEqualValue) {
    MemoryUserDefaults defaults;
    AppPreferencesStore app(defaults);
    PresentationStore presentation(defaults);
    int appChanges = 0;
    std::vector<PresentationSettings> seen;
    app.onChange = [&] { ++appChanges; };
    presentation.onChange = [&](const PresentationSettings& value) { seen.push_back(value); };

    app.setValue(app.value());
    EXPECT_EQ(appChanges, 1);
    EXPECT_EQ(defaults.writes, 1);

    PresentationSettings changed = presentation.value();
    changed.mouse.halo = true;
    presentation.setValue(changed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], changed);
    EXPECT_EQ(defaults.writes, 2);

    app.onChange = nullptr;  // one handler: assigning replaces it
    app.setValue(app.value());
    EXPECT_EQ(appChanges, 1);
}

TEST(SettingsStores, AValueThatCannotBeEncodedIsRefusedByEveryStore) {
    ScopedRecordingLog log;
    MemoryUserDefaults defaults;

    SettingsStore overlay(defaults);
    OverlaySettings good;
    good.themeID = "frosted";
    ASSERT_TRUE(overlay.setValue(good));
    OverlaySettings broken = good;
    broken.unit = nan;
    EXPECT_FALSE(overlay.setValue(broken));
    EXPECT_EQ(overlay.value(), good);
    EXPECT_EQ(count(log, "overlay settings could not be saved; the change was not taken"), 1);
    // A later change is still saved and survives a relaunch.
    OverlaySettings later = good;
    later.mode = OverlayMode::keyboard;
    EXPECT_TRUE(overlay.setValue(later));
    EXPECT_EQ(SettingsStore(defaults).value(), later);

    int changes = 0;
    AppPreferencesStore app(defaults, [](const AppPreferences&) {
        return std::expected<std::string, JSONError>(std::unexpected(JSONError::nonFiniteNumber));
    });
    app.onChange = [&] { ++changes; };
    const int writesBefore = defaults.writes;
    AppPreferences wanted;
    wanted.welcomeCompleted = true;
    EXPECT_FALSE(app.setValue(wanted));
    EXPECT_EQ(app.value(), AppPreferences());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(defaults.writes, writesBefore);
    EXPECT_EQ(count(log, "app preferences could not be saved; the change was not taken"), 1);

    PresentationStore presentation(defaults, [](const PresentationSettings&) {
        return std::expected<std::string, JSONError>(std::unexpected(JSONError::nonFiniteNumber));
    });
    PresentationSettings hidden;
    hidden.privacy.hideLetters = true;
    EXPECT_FALSE(presentation.setValue(hidden));
    EXPECT_EQ(presentation.value(), PresentationSettings());
    EXPECT_EQ(count(log, "presentation settings could not be saved; the change was not taken"), 1);
}

TEST(SettingsStores, UnreadableDataIsKeptAsideBeforeTheFirstOverwrite) {
    const struct {
        const char* name;
        DefaultsValue stored;
    } cases[] = {
        {"not JSON", DefaultsData{"{\"mode\": \"pill\""}},
        {"JSON but not an object", DefaultsData{"[1, 2]"}},
        {"not data at all", std::string("overlay")},
    };
    const std::string badKey = "overlay.v1.bad-20261213-181500";
    for (const auto& c : cases) {
        ScopedRecordingLog log;
        MemoryUserDefaults defaults;
        defaults.values.insert_or_assign("overlay.v1", c.stored);
        SettingsStore store(defaults, fixedClock());
        EXPECT_EQ(store.value(), OverlaySettings()) << c.name;
        EXPECT_EQ(defaults.writes, 0) << c.name;  // loading alone changes nothing in the domain

        OverlaySettings changed;
        changed.visible = false;
        ASSERT_TRUE(store.setValue(changed));
        ASSERT_TRUE(defaults.value(badKey)) << c.name;
        EXPECT_EQ(*defaults.value(badKey), c.stored) << c.name;
        EXPECT_EQ(store.slot().keptUnder(), badKey);
        EXPECT_EQ(SettingsStore(defaults).value(), changed) << c.name;
        EXPECT_EQ(count(log, "the unreadable data of overlay.v1 was kept under " + badKey), 1) << c.name;

        // Only the first overwrite keeps anything: the data stored since is the store's own.
        defaults.values.erase(badKey);
        store.setValue(changed);
        EXPECT_FALSE(defaults.value(badKey)) << c.name;
    }
}

TEST(SettingsStores, TheOtherStoresKeepUnreadableDataAsideToo) {
    MemoryUserDefaults defaults;
    storeBytes(defaults, "app.v1", "not json");
    storeBytes(defaults, "presentation.v1", "\"text\"");
    AppPreferencesStore app(defaults, {}, fixedClock());
    PresentationStore presentation(defaults, {}, fixedClock());
    EXPECT_EQ(app.value(), AppPreferences());
    EXPECT_EQ(presentation.value(), PresentationSettings());
    EXPECT_EQ(stored(defaults, "app.v1"), "not json");  // still there after launch

    app.setValue(app.value());
    presentation.setValue(presentation.value());
    EXPECT_EQ(stored(defaults, "app.v1.bad-20261213-181500"), "not json");
    EXPECT_EQ(stored(defaults, "presentation.v1.bad-20261213-181500"), "\"text\"");
}

TEST(SettingsStores, ReadableDataIsNeverKeptAside) {
    MemoryUserDefaults defaults;
    storeBytes(defaults, "overlay.v1", R"({"mode":"keyboard","unknown":1})");
    SettingsStore store(defaults, fixedClock());
    EXPECT_EQ(store.value().mode, OverlayMode::keyboard);
    store.setValue(store.value());
    EXPECT_EQ(defaults.keys(), std::vector<std::string>{"overlay.v1"});
}

TEST(SettingsStores, FieldsOfANewerReleaseSurviveAChangeOfTheirValue) {
    testing::TemporaryFolder folder;
    const auto file = folder / "com.brindlewick.orvanta.json";
    const std::string fixture = testing::fixture("settings/newer_release_fields.json");
    { std::ofstream(file) << fixture; }
    const auto original = JSONValue::parse(fixture);
    ASSERT_TRUE(original);
    // Where the fixture holds members this version does not know: at the top of a value and inside a
    // known member.
    const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> unknown{
        {"overlay.v1", {"glassTint"}},
        {"overlay.v1", {"pill", "corner"}},
        {"overlay.v1", {"cheatsheets", "columns"}},
        {"app.v1", {"syncAcrossMachines"}},
        {"app.v1", {"shortcuts", "magnifier"}},
        {"presentation.v1", {"captions"}},
        {"presentation.v1", {"mouse", "clickSound"}},
        {"presentation.v1", {"privacy", "blurAfter"}},
        {"presentation.v1", {"recording", "onlyShared"}},
        {"presentation.v1", {"sounds", "perKey"}},
    };
    // The member at a path of keys in one stored value; none when it is not there.
    const auto member = [](const JSONValue& tree, std::string_view key,
                           const std::vector<std::string_view>& path) -> std::optional<JSONValue> {
        const JSONValue* at = tree.find(key);
        at = at ? at->find("json") : nullptr;
        for (std::string_view step : path)
            at = at ? at->find(step) : nullptr;
        return at ? std::optional(*at) : std::nullopt;
    };
    // Twice: the values written by the first round are read and changed again.
    for (int round = 0; round < 2; ++round) {
        {
            auto defaults = FileUserDefaults::open(file);
            SettingsStore overlay(*defaults);
            OverlaySettings changed = overlay.value();
            changed.unit = 50 + round;
            changed.pill.setScale(1.25);
            changed.cheatsheets.setHoldDelay(0.6);
            ASSERT_TRUE(overlay.setValue(changed));
            AppPreferencesStore app(*defaults);
            AppPreferences preferences = app.value();
            preferences.checksForUpdates = round == 1;
            preferences.shortcuts.restoreDefault(AppCommand::showHide);
            ASSERT_TRUE(app.setValue(preferences));
            PresentationStore presentation(*defaults);
            PresentationSettings aids = presentation.value();
            aids.mouse.halo = true;
            aids.privacy.hideLetters = true;
            aids.recording.showWhenRecording = false;
            aids.sounds.setVolume(0.25);
            ASSERT_TRUE(presentation.setValue(aids));
        }
        auto written = JSONValue::parse(testing::fileContents(file));
        ASSERT_TRUE(written);
        for (const auto& [key, path] : unknown) {
            std::string where(key);
            for (std::string_view step : path)
                where += "." + std::string(step);
            EXPECT_EQ(member(*written, key, path), member(*original, key, path))
                << where << " in round " << round;
        }
        // And the changes themselves were written.
        EXPECT_EQ(member(*written, "overlay.v1", {"unit"}), JSONValue(50.0 + round));
        EXPECT_EQ(member(*written, "overlay.v1", {"pill", "scale"}), JSONValue(1.25));
        EXPECT_EQ(member(*written, "app.v1", {"checksForUpdates"}), JSONValue(round == 1));
        EXPECT_EQ(member(*written, "app.v1", {"shortcuts", "showHide"}), std::nullopt);
        EXPECT_EQ(member(*written, "presentation.v1", {"mouse", "halo"}), JSONValue(true));
        EXPECT_EQ(member(*written, "presentation.v1", {"sounds", "volume"}), JSONValue(0.25));
    }
}

TEST(SettingsStores, BadKeyStampIsUTC) {
    using namespace std::chrono;
    const auto at = sys_days(year(2027) / January / 2) + hours(3) + minutes(4) + seconds(5);
    EXPECT_EQ(SettingsSlot::badKey("app.v1", at), "app.v1.bad-20270102-030405");
}

}  // namespace
}  // namespace orvanta
