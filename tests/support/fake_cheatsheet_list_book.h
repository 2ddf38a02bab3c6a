#pragma once
#include "app/cheatsheets/cheatsheet_list_model.h"

namespace orvanta::testing {

// A shortcut book whose current set, front application, reading state and desktop shortcuts a test
// sets directly.
class FakeCheatsheetListBook final : public CheatsheetListBook {
public:
    AppShortcuts shortcuts;
    std::optional<FrontApp> front;
    bool reading = false;
    bool bridgeless = false;
    SystemShortcutIndex systemIndex;

    AppShortcuts current() const override { return shortcuts; }
    std::optional<FrontApp> frontApp() const override { return front; }
    bool isReadingMenus() const override { return reading; }
    const SystemShortcutIndex& system() const override { return systemIndex; }
    bool lacksMenuBridge() const override { return bridgeless; }
};

}  // namespace orvanta::testing
