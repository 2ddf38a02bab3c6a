#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "app/studio/theme_library.h"
#include "app/studio/theme_store.h"
#include "app/wiring/app_wiring.h"
#include "support/app_test_support.h"
#include "support/fake_hot_key_platform.h"
#include "support/fake_settings_host.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/recording_overlay_surfaces.h"

namespace orvanta::testing {

// The theme library of a Themes folder, on the test's queues, with a Trash that removes the file and a
// fixed random source.
inline std::shared_ptr<ThemeLibrary> themeLibraryIn(const std::filesystem::path& themes,
                                                    std::shared_ptr<TaskQueue> queue,
                                                    std::shared_ptr<MainThreadQueue> main) {
    return ThemeLibrary::make(
        std::make_shared<ThemeStore>(themes, std::move(queue), std::move(main),
                                     [](const std::filesystem::path& path) -> std::expected<void, FileError> {
                                         std::filesystem::remove(path);
                                         return {};
                                     }),
        std::nullopt, [] { return 2u; });
}

// The board as the wiring sees it: remembers what it was told, and writes its Click to Type work into
// the test's journal so that the order of the stop work shows.
class RecordingOverlay final : public OverlaySurface {
public:
    explicit RecordingOverlay(std::vector<std::string>& journal) : journal_(journal) {}

    void show() override {
        if (shows == 0)
            docksWhenFirstShown = docks;
        shown = true, ++shows;
    }
    void hide() override {
        shown = false;
        if (onHide)
            onHide();
    }
    bool isShown() const override { return shown; }
    void render(const KeyStateSnapshot& snapshot) override {
        last = snapshot;
        ++renderCount;
    }
    void apply(const Theme&, const KeyboardGeometry&, const LegendSet&, double unit) override {
        units.push_back(unit);
    }
    void showPermissionNotice(bool show) override { permissionNotice = show; }
    void escapePressed() override {}
    void apply(const std::optional<FaceLabels>&) override {}
    void showNotice(std::string_view, double) override {}

    void toggleClickToType() override {
        clickToTypeOn = !clickToTypeOn;
        journal_.push_back(clickToTypeOn ? "click to type on" : "click to type off");
    }
    bool isClickToTypeOn() const override { return clickToTypeOn; }
    void releaseHeldKeys() override { journal_.push_back("release held keys"); }
    void accessibilityOptionsChanged() override { journal_.push_back("board options"); }
    ScreenRect boardFrame() const override { return frame; }
    ScreenRect occupiedFrame() const override {
        return {frame.x, frame.y, frame.width, frame.height + roomAbove};
    }
    bool docksPill() const override { return docks; }
    void setDocksPill(bool value) override { docks = value; }
    void dragBoard(double dx, double dy) override {
        journal_.push_back("drag board " + std::to_string(int(dx)) + " " + std::to_string(int(dy)));
    }
    void endBoardDrag() override { journal_.push_back("end board drag"); }
    bool isClickToTypeAvailable() const override { return clickToTypeAvailable; }
    void setClickToTypeAvailable(bool available) override { clickToTypeAvailable = available; }
    void showClickToTypeNotice(const std::string& text, double seconds) override {
        notices.emplace_back(text, seconds);
    }
    void setPlacementOverride(const std::optional<PlacementOverride>& placement) override {
        placements.push_back(placement);
    }
    std::optional<double> idleFadeSeconds() const override { return idleFade; }
    void setIdleFadeSeconds(std::optional<double> seconds) override { idleFade = seconds; }

    bool shown = false;
    int shows = 0;
    std::function<void()> onHide;
    KeyStateSnapshot last;
    int renderCount = 0;
    std::vector<double> units;
    std::optional<bool> permissionNotice;
    bool clickToTypeOn = false;
    bool clickToTypeAvailable = false;
    bool docks = false;
    // The room the board keeps above itself (a docked pill's).
    double roomAbove = 0;
    std::optional<bool> docksWhenFirstShown;
    ScreenRect frame{100, 50, 600, 220};
    std::vector<std::pair<std::string, double>> notices;
    std::vector<std::optional<PlacementOverride>> placements;
    std::optional<double> idleFade;

private:
    std::vector<std::string>& journal_;
};

// The pill as the wiring sees it.
class RecordingPill final : public PillOverlay {
public:
    void show() override { shown = true; }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    void render(const std::vector<PillItem>& items) override { last = items; }
    void apply(PillStyle, double) override {}
    void apply(PillTextFace) override {}
    void apply(PillGlassInk) override {}
    void dock(const std::optional<ScreenRect>& aboveBoard) override { docks.push_back(aboveBoard); }
    void accessibilityOptionsChanged() override { ++optionsChanged; }
    void setPlacementOverride(const std::optional<PlacementOverride>& placement) override {
        placements.push_back(placement);
    }
    std::optional<ScreenRect> occupiedFrame() const override { return std::nullopt; }

    bool shown = false;
    int optionsChanged = 0;
    std::vector<PillItem> last;
    std::vector<std::optional<ScreenRect>> docks;
    std::vector<std::optional<PlacementOverride>> placements;
};

// A key tap whose trust and creation the test decides; it keeps the handlers the wiring gave it.
class FakeKeyTap final : public KeyTap {
public:
    TapStatus start() override {
        ++starts;
        if (!trusted)
            return TapStatus::notTrusted;
        if (refuse)
            return TapStatus::failedToCreate;
        running = true;
        return TapStatus::running;
    }
    void stop() override {
        ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }

    bool trusted = true;
    bool refuse = false;
    bool running = false;
    int starts = 0;
    int stops = 0;
    KeyHandler onEvent;
    ReenableHandler onReenabled;
};

class WiringTest : public ::testing::Test {
protected:
    AppWiring::Parts parts() {
        AppWiring::Parts parts;
        parts.overlay = board;
        parts.settings = store.get();
        parts.legends = [] { return LegendSet{}; };
        parts.standard = [] { return PhysicalStandard::ansi; };
        parts.clock = [this] { return now; };
        parts.uptimeNs = [this] { return static_cast<uint64_t>(now * 1e9); };
        parts.isKeyDown = [](KeyID) { return false; };
        parts.capsLockOn = [] { return false; };
        parts.secureInputOn = [] { return false; };
        parts.makeTap = [this](KeyHandler onEvent, ReenableHandler onReenabled) {
            auto made = std::make_unique<FakeKeyTap>();
            made->onEvent = std::move(onEvent);
            made->onReenabled = std::move(onReenabled);
            made->trusted = trusted;
            tap = made.get();
            return made;
        };
        parts.isTrusted = [this] { return trusted; };
        parts.observeWillTerminate = [this](std::function<void()> block) {
            willTerminate = std::move(block);
        };
        parts.observeSleepAndWake = [this](std::function<void(bool)> block) {
            sleepOrWake = std::move(block);
        };
        parts.observeAccessibilityOptions = [this](std::function<void()> block) {
            accessibilityOptionsChanged = std::move(block);
        };
        parts.registerHotKey = registerHotKeyWith(hotKeys);
        parts.keyScheduler = &keyScheduler;
        parts.permissionScheduler = &permissionScheduler;
        parts.transactions = &transactions;
        parts.pill = pill;
        parts.stopLast = [this] { journal.push_back("stop last"); };
        parts.settingsHost = settingsHost;
        parts.shortcutRecording = &recording;
        return parts;
    }

    void make() { wiring = std::make_unique<AppWiring>(parts()); }

    // The key road's first cut: a key down and up, stamped now.
    void type(KeyID key) {
        const auto stamp = static_cast<uint64_t>(now * 1e9);
        tap->onEvent(KeyDown{key, false, 0, stamp});
        tap->onEvent(KeyUp{key, 0, stamp});
    }

    double now = 100;
    bool trusted = true;
    MemoryUserDefaults defaults;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(defaults);
    std::vector<std::string> journal;
    std::shared_ptr<RecordingOverlay> board = std::make_shared<RecordingOverlay>(journal);
    std::shared_ptr<RecordingPill> pill = std::make_shared<RecordingPill>();
    std::shared_ptr<FakeHotKeyPlatform> hotKeys = std::make_shared<FakeHotKeyPlatform>();
    ManualScheduler keyScheduler;
    ManualScheduler permissionScheduler;
    RecordingTransactions transactions;
    std::shared_ptr<FakeSettingsHost> settingsHost = std::make_shared<FakeSettingsHost>();
    FakeKeyTap* tap = nullptr;
    std::function<void()> willTerminate;
    std::function<void(bool)> sleepOrWake;
    std::function<void()> accessibilityOptionsChanged;
    ShortcutRecording recording;
    std::unique_ptr<AppWiring> wiring;
};

}  // namespace orvanta::testing
