#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/presentation/presentation_shortcuts.h"
#include "app/profiles/profile_controller.h"
#include "app/profiles/profile_sections.h"
#include "app/shell/presentation_store.h"
#include "support/fake_hot_key_platform.h"
#include "support/memory_user_defaults.h"

namespace orvanta::testing {

// A controller over stores in memory and fake hot keys, with the mouse and sound sections registered.
class ProfilesFixture : public ::testing::Test {
protected:
    void make() {
        store = std::make_unique<ProfileStore>(defaults);
        hotKeys = std::make_unique<ProfileHotKeys>(
            [this](const HotKeyCombo& combo, std::function<void()> action) {
                return HotKey::make(*platform, combo, std::move(action));
            },
            [this] { return own; });
        ProfileController::Parts parts;
        parts.store = store.get();
        parts.settings = &settings;
        parts.reloadSettings = [this] { ++reloads; };
        parts.hotKeys = hotKeys.get();
        parts.frontApp = [this] { return front; };
        parts.system = [this]() -> const SystemShortcutIndex* { return &system; };
        parts.themeName = [](const std::string& id) -> std::optional<std::string> {
            if (id == "gone")
                return std::nullopt;
            return "Theme " + id;
        };
        parts.ids = [this] {
            UUID id;
            id.bytes[15] = static_cast<uint8_t>(++nextID);
            return id;
        };
        controller = std::make_unique<ProfileController>(std::move(parts));
        controller->registerSection(std::make_shared<MouseProfileSection>(presentation));
        controller->registerSection(std::make_shared<SoundProfileSection>(presentation));
        controller->onChange = [this] { ++changes; };
    }

    UUID idOf(BuiltInProfile kind) const { return controller->set().builtIn(kind)->id; }
    bool registered(const Combo& combo) const { return platform->isRegistered(*hotKeyCombo(combo)); }
    std::optional<FrontApp> app(const std::string& bundleID) const {
        return FrontApp{1, bundleID, bundleID + " App", ""};
    }

    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    PresentationStore presentation{defaults};
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    OrvantaShortcutCheck::Taken own = ProfileHotKeys::ownShortcuts();
    SystemShortcutIndex system;
    std::optional<FrontApp> front;
    std::unique_ptr<ProfileStore> store;
    std::unique_ptr<ProfileHotKeys> hotKeys;
    std::unique_ptr<ProfileController> controller;
    int nextID = 0;
    int reloads = 0;
    int changes = 0;
};

}  // namespace orvanta::testing
