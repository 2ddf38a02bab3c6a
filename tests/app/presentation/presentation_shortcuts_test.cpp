#include "app/presentation/presentation_shortcuts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvanta {
namespace {

// Hot keys that count their registrations and can refuse combinations.
class HandHotKeys {
public:
    PresentationShortcuts::Register plain() {
        return [this](const HotKeyCombo& combo, std::function<void()> action) {
            return make(combo, std::move(action));
        };
    }
    PresentationShortcuts::RegisterHold hold() {
        return [this](const HotKeyCombo& combo, std::function<void()> press, std::function<void()> release) {
            holdReleases[combo.keyCode] = std::move(release);
            return make(combo, std::move(press));
        };
    }
    std::shared_ptr<void> make(const HotKeyCombo& combo, std::function<void()> action) {
        ++attempts;
        if (refused.contains(combo.keyCode))
            return nullptr;
        live[combo.keyCode] = std::move(action);
        return std::shared_ptr<void>(new int(0), [this, code = combo.keyCode](int* p) {
            delete p;
            live.erase(code);
        });
    }

    std::map<uint32_t, std::function<void()>> live;
    std::map<uint32_t, std::function<void()>> holdReleases;
    std::set<uint32_t> refused;
    int attempts = 0;
};

const Combo ctrlOptP{KeyModifiers::control | KeyModifiers::option, KeyID::keyP};
const Combo ctrlOptS{KeyModifiers::control | KeyModifiers::option, KeyID::keyS};

TEST(PresentationShortcuts, RegistersStandsAsideAndComesBack) {
    HandHotKeys keys;
    PresentationShortcuts shortcuts(keys.plain(), keys.hold());
    int pauses = 0;
    ASSERT_TRUE(shortcuts.setPause(ctrlOptP, [&] { ++pauses; }));
    ASSERT_TRUE(shortcuts.setSpotlight(
        ctrlOptS, [] {}, [] {}));
    const uint32_t p = *macKeyCode(KeyID::keyP);
    ASSERT_TRUE(keys.live.contains(p));
    EXPECT_EQ(hotKeyCombo(ctrlOptP), (HotKeyCombo{p, HotKeyModifiers::control | HotKeyModifiers::option}));
    keys.live[p]();
    EXPECT_EQ(pauses, 1);

    // The same combination again registers nothing; fn has no hot-key form and leaves the old one.
    const int attempts = keys.attempts;
    EXPECT_TRUE(shortcuts.setPause(ctrlOptP, [] {}));
    EXPECT_FALSE(
        shortcuts.setPause(Combo(KeyModifiers::function | KeyModifiers::control, KeyID::keyQ), [] {}));
    EXPECT_EQ(keys.attempts, attempts);
    EXPECT_EQ(shortcuts.combo(PresentationShortcuts::pauseName), ctrlOptP);

    const std::vector<std::pair<Combo, std::string>> both{{ctrlOptP, "Pause"},
                                                          {ctrlOptS, "Pointer Spotlight"}};
    shortcuts.recorderStarted();
    EXPECT_TRUE(keys.live.empty());
    EXPECT_EQ(shortcuts.registered(), both);  // still listed while standing aside

    keys.refused.insert(*macKeyCode(KeyID::keyS));
    shortcuts.recorderEnded();
    EXPECT_TRUE(keys.live.contains(p));
    EXPECT_EQ(shortcuts.registered(), (std::vector<std::pair<Combo, std::string>>{{ctrlOptP, "Pause"}}));

    EXPECT_TRUE(shortcuts.setPause(std::nullopt, [] {}));
    EXPECT_TRUE(keys.live.empty());
    EXPECT_TRUE(shortcuts.registered().empty());
}

TEST(StandAsideHotKeys, SetWhileSuspendedOnlyProvesTheCombination) {
    HandHotKeys keys;
    StandAsideHotKeys<std::string> registry;
    registry.suspend();
    registry.suspend();
    EXPECT_TRUE(registry.set("a", ctrlOptP, [&] { return keys.make({1, 0}, [] {}); }));
    EXPECT_TRUE(keys.live.empty());
    EXPECT_EQ(keys.attempts, 1);
    EXPECT_TRUE(registry.resume().empty());
    EXPECT_TRUE(keys.live.contains(1));
    // A resume without a suspension makes nothing.
    EXPECT_TRUE(registry.resume().empty());
    EXPECT_EQ(keys.attempts, 2);
    // A failed set keeps the earlier entry registered.
    keys.refused.insert(2);
    EXPECT_FALSE(registry.set("a", ctrlOptS, [&] { return keys.make({2, 0}, [] {}); }));
    EXPECT_EQ(registry.combo("a"), ctrlOptP);
    EXPECT_TRUE(keys.live.contains(1));
}

}  // namespace
}  // namespace orvanta
