#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/presentation/presentation_panes_model.h"
#include "app/settings/shortcuts/shortcuts_copy.h"
#include "app/settings/shortcuts/shortcuts_pane_model.h"
#include "support/fake_hot_key_platform.h"
#include "support/fake_presentation_aids.h"
#include "support/memory_user_defaults.h"

namespace orvanta::testing {

// The Shortcuts pane's model over real command and presentation hot keys on a fake desktop, with a
// front application and desktop shortcuts the test sets.
class ShortcutsPaneTest : public ::testing::Test {
protected:
    static constexpr KeyModifiers ctrl = KeyModifiers::control;
    static constexpr KeyModifiers alt = KeyModifiers::option;
    static constexpr KeyModifiers super = KeyModifiers::command;
    static constexpr KeyModifiers shift = KeyModifiers::shift;

    void SetUp() override { make(true); }
    void TearDown() override { model.reset(); }

    void make(bool withPresentation) {
        model.reset();
        hotKeys = std::make_unique<CommandHotKeys>(
            preferences,
            [this](const HotKeyCombo& combo, std::function<void()> action) {
                return HotKey::make(*platform, combo, std::move(action));
            },
            std::map<AppCommand, std::function<void()>>{}, [this] { return fixed; });
        panes.reset();
        if (withPresentation) {
            shortcuts = std::make_unique<PresentationShortcuts>(
                [this](const HotKeyCombo& combo, std::function<void()> action) -> std::shared_ptr<void> {
                    return std::shared_ptr<void>(HotKey::make(*platform, combo, std::move(action)));
                },
                [this](const HotKeyCombo& combo, std::function<void()> press,
                       std::function<void()> release) -> std::shared_ptr<void> {
                    return std::shared_ptr<void>(
                        HoldHotKey::make(*platform, combo, std::move(press), std::move(release)));
                });
            PresentationPanesModel::Parts parts;
            parts.store = &presentationStore;
            parts.shortcuts = shortcuts.get();
            parts.aids = &aids;
            parts.system = [this]() -> const SystemShortcutIndex& { return system; };
            panes = std::make_shared<PresentationPanesModel>(std::move(parts));
            panes->orvantaShortcuts = [this] { return productShortcuts(); };
        }
        ShortcutCollisions::Providers providers;
        providers.system = [this] { return &system; };
        providers.frontApp = [this] { return front; };
        providers.all = [this] { return model ? model->all() : std::vector<OrvantaShortcut>{}; };
        providers.fixed = [this] { return fixed; };
        collisions = std::make_unique<ShortcutCollisions>(std::move(providers));
        hotKeys->registerAll();
        if (panes)
            panes->registerSavedShortcuts();
        model = std::make_shared<ShortcutsPaneModel>(*hotKeys, preferences, *collisions, panes, nullptr, [] {
            return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
        });
        model->paneAppeared();
    }

    // The commands' stored combinations, then the menu's own, as the wiring hands them to the panes.
    OrvantaShortcutCheck::Taken productShortcuts() const {
        OrvantaShortcutCheck::Taken taken;
        for (AppCommand command : allAppCommands())
            if (auto combo = preferences.value().shortcuts.combo(command))
                taken.emplace_back(*combo, std::string(ShortcutsCopy::title(command)));
        taken.insert(taken.end(), fixed.begin(), fixed.end());
        return taken;
    }

    static std::string written(const Combo& combo) { return shortcutText(combo, LegendSet{}); }
    static std::string id(AppCommand command) { return OrvantaShortcut::idFor(command); }
    bool registered(const Combo& combo) const { return platform->isRegistered(*hotKeyCombo(combo)); }
    void holdElsewhere(const Combo& combo) {
        platform->refused.insert({hotKeyCombo(combo)->keyCode, hotKeyCombo(combo)->modifiers});
    }

    const Combo showHideDefault{ctrl | alt | super, KeyID::keyK};
    const Combo clickToTypeDefault{ctrl | alt | super, KeyID::keyT};

    MemoryUserDefaults defaults;
    AppPreferencesStore preferences{defaults};
    PresentationStore presentationStore{defaults};
    std::shared_ptr<FakeHotKeyPlatform> platform = std::make_shared<FakeHotKeyPlatform>();
    FakePresentationAids aids;
    SystemShortcutIndex system;
    std::optional<AppShortcuts> front;
    OrvantaShortcutCheck::Taken fixed{{Combo(super, KeyID::comma), "Settings… in the menu"}};
    std::unique_ptr<CommandHotKeys> hotKeys;
    std::unique_ptr<PresentationShortcuts> shortcuts;
    std::shared_ptr<PresentationPanesModel> panes;
    std::unique_ptr<ShortcutCollisions> collisions;
    std::shared_ptr<ShortcutsPaneModel> model;
};

}  // namespace orvanta::testing
