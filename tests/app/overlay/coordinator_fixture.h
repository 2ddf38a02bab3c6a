#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/overlay/coordinator.h"
#include "core/catalogue/built_in_themes.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/recording_overlay_surfaces.h"

namespace orvanta::testing {

// A shortcut book that answers from tables and labels every face with its kind, so that tests see which
// face the board was given and with which held keys.
class ScriptedShortcutBook final : public ShortcutBookReader {
public:
    std::optional<FrontApp> frontApp() const override { return front; }
    bool isReadingMenus() const override { return false; }
    std::optional<std::string> name(const Combo& combo) const override {
        for (const auto& [known, text] : names)
            if (known == combo)
                return text;
        return std::nullopt;
    }
    std::optional<std::string> toolName(const Combo&) const override { return std::nullopt; }
    std::optional<std::string> chordName(const Combo& first, const Combo& then) const override {
        chordAsks.emplace_back(first, then);
        return std::nullopt;
    }
    std::optional<FaceLabels> labels(const BoardFace& face, const LayerFace* layer, const KeySet& held,
                                     const CheatsheetSettings& settings) const override {
        FaceLabels labels;
        labels.face = face;
        labels.tag = layer ? layer->name : "face";
        labels.held = held;
        labels.fill = settings.fill;
        return labels;
    }

    std::optional<FrontApp> front;
    std::vector<std::pair<Combo, std::string>> names;
    mutable std::vector<std::pair<Combo, Combo>> chordAsks;
};

class CoordinatorTest : public ::testing::Test {
protected:
    void make(OverlaySettings settings = {}, std::weak_ptr<VisibilityPolicy> policy = {}) {
        // Each coordinator gets surfaces of its own, so nothing seen by an earlier one carries over.
        board = std::make_shared<RecordingBoardSurface>();
        pill = std::make_shared<RecordingPillSurface>();
        coordinator.reset();
        store = std::make_unique<SettingsStore>(defaults);
        store->setValue(std::move(settings));
        CoordinatorParts parts;
        parts.surface = board;
        parts.settings = store.get();
        parts.scheduler = &scheduler;
        parts.transactions = &transactions;
        parts.clock = [this] { return now; };
        parts.isKeyDown = [this](KeyID key) { return reallyDown.contains(key); };
        parts.legendsProvider = [this] { return legends; };
        parts.standardProvider = [this] {
            ++standardAsks;
            return detected;
        };
        parts.isLaptop = isLaptop;
        parts.capsLockOn = [this] { return capsLock; };
        parts.uptimeNs = [this] { return static_cast<uint64_t>(std::llround(now * 1e9)) + 1000; };
        parts.secureInputOn = [this] { return secureInput; };
        parts.resolveTheme = [this](const std::string& id) -> std::optional<Theme> {
            if (auto found = library.find(id); found != library.end())
                return found->second;
            if (const Theme* builtIn = BuiltInThemes::theme(id))
                return *builtIn;
            return std::nullopt;
        };
        parts.visibilityPolicy = std::move(policy);
        parts.typingInForce = typingInForce;
        coordinator = std::make_unique<Coordinator>(std::move(parts));
    }

    void attachPill(std::shared_ptr<ShortcutBookReader> withBook = nullptr) {
        coordinator->attach(
            pill, withBook ? withBook : book, [] { return false; }, [] { return TopRowMode::media; });
    }

    uint64_t stamp() const { return static_cast<uint64_t>(std::llround(now * 1e9)); }
    void down(KeyID key, uint64_t flags = 0, bool isRepeat = false) {
        coordinator->handle(KeyDown{key, isRepeat, flags, stamp()});
    }
    void up(KeyID key, uint64_t flags = 0) { coordinator->handle(KeyUp{key, flags, stamp()}); }
    void modifiers(std::optional<KeyID> key, uint64_t flags) {
        coordinator->handle(FlagsChanged{key, flags, stamp()});
    }
    void type(KeyID key) {
        down(key);
        up(key);
    }
    // Lets time pass to the armed deadline and fires the timer.
    bool fireTimer() {
        if (!scheduler.isArmed())
            return false;
        now += scheduler.delay;
        return scheduler.fire();
    }
    // The text of the pill's typing chips, in order.
    std::string pillText() const {
        std::string text;
        for (const PillItem& item : pill->last)
            if (const auto* typing = std::get_if<PillChip::Typing>(&item.chip.value))
                text += typing->text;
        return text;
    }

    MemoryUserDefaults defaults;
    std::unique_ptr<SettingsStore> store;
    ManualScheduler scheduler;
    RecordingTransactions transactions;
    std::shared_ptr<RecordingBoardSurface> board = std::make_shared<RecordingBoardSurface>();
    std::shared_ptr<RecordingPillSurface> pill = std::make_shared<RecordingPillSurface>();
    std::shared_ptr<RecordingKeySoundSink> sounds = std::make_shared<RecordingKeySoundSink>();
    std::shared_ptr<ScriptedShortcutBook> book = std::make_shared<ScriptedShortcutBook>();
    std::map<std::string, Theme> library;
    LegendSet legends;
    // The keymap keys arrive in; none: the legends' typing.
    std::shared_ptr<TypingInForce> typingInForce;
    double now = 10;
    KeySet reallyDown;
    bool capsLock = false;
    bool secureInput = false;
    bool isLaptop = true;
    PhysicalStandard detected = PhysicalStandard::ansi;
    int standardAsks = 0;
    std::unique_ptr<Coordinator> coordinator;
};

}  // namespace orvanta::testing
