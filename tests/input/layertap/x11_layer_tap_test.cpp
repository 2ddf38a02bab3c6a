#include "input/layertap/x11_layer_tap.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>

#include <cstdlib>
#include <fstream>

#include "core/keys/key_event.h"
#include "input/posting/xtest_key_poster.h"
#include "input/x11/evdev_keys.h"
#include "support/cannot_run.h"
#include "support/fake_layer_tap_services.h"
#include "support/fixed_modifiers.h"
#include "support/x_test_window.h"

namespace orvanta {
namespace {

constexpr uint16_t codeK = 40;
constexpr uint16_t codeJ = 38;

bool haveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

bool threadNamed(const std::string& name) {
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            found = true;
    }
    closedir(dir);
    return found;
}

class X11LayerTapTest : public ::testing::Test {
protected:
    struct Ran {
        UUID layer;
        KeyID key;
    };

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            ORVANTA_CANNOT_RUN_HERE("no X display");
        ASSERT_TRUE(window.ok()) << "the test window did not open on " << std::getenv("DISPLAY");
        tap = std::make_unique<X11LayerTap>(
            [this](const UUID& layer, KeyID key, uint64_t) {
                ran.push_back({layer, key});
            },
            [] {},
            X11LayerTap::Options{
                .displayName = {}, .ownKeys = tapLedger, .modifiers = modifiers, .services = services});
    }

    void TearDown() override {
        if (tap)
            tap->uninstall();
        if (window.ok())
            testing::run("setxkbmap -layout us");
    }

    void installAndWait(std::span<const LayerRoute> routes) {
        const uint64_t before = tap->routesApplied();
        tap->install(routes);
        ASSERT_TRUE(tap->isInstalled());
        ASSERT_TRUE(window.waitFor([&] { return tap->routesApplied() > before; }));
    }

    bool windowSaw(uint8_t keycode) const {
        for (const auto& k : window.keys)
            if (k.keycode == keycode && k.press)
                return true;
        return false;
    }

    static LayerRoute route(TriggerPart::Side side, uint16_t code) {
        return LayerRoute{*UUID::parse("6F1C2A52-8A8B-4E43-9C55-0D5B3A6E7F10"),
                          LayerTrigger({TriggerPart(TriggerModifier::control, side)}),
                          0,
                          {code}};
    }

    testing::XTestWindow window;
    std::shared_ptr<testing::FakeLayerTapServices> services = testing::FakeLayerTapServices::onRealClock();
    std::shared_ptr<testing::FixedModifiers> modifiers = std::make_shared<testing::FixedModifiers>(
        HeldModifiers{EventFlags::control | DeviceModifierBits::leftControl, 0});
    std::shared_ptr<SyntheticLedger> tapLedger = std::make_shared<SyntheticLedger>();
    std::unique_ptr<X11LayerTap> tap;
    std::vector<Ran> ran;
};

TEST_F(X11LayerTapTest, ThreadIsNamedAndNothingIsInstalledWithoutRoutes) {
    const std::string name = X11LayerTap::threadName();
    EXPECT_LE(name.size(), 15u);
    EXPECT_TRUE(name.ends_with(".layer-tap")) << name;

    tap->install({});
    EXPECT_FALSE(tap->isInstalled());

    const LayerRoute routes[] = {route(TriggerPart::Side::either, codeK)};
    installAndWait(routes);
    EXPECT_TRUE(threadNamed(name));
    EXPECT_EQ(tap->grabsInPlace(), 4u) << "control with the caps lock and num lock variants";

    // While installed an empty list keeps the tap and drops every grab.
    installAndWait({});
    EXPECT_TRUE(tap->isInstalled());
    EXPECT_EQ(tap->grabsInPlace(), 0u);
    tap->uninstall();
    EXPECT_FALSE(tap->isInstalled());
    EXPECT_FALSE(threadNamed(name));
}

TEST_F(X11LayerTapTest, ALayerKeyRunsAndTheFocusedWindowNeverSeesIt) {
    if (!haveXdotool())
        ORVANTA_CANNOT_RUN_HERE("xdotool missing");
    const LayerRoute routes[] = {route(TriggerPart::Side::either, codeK)};
    installAndWait(routes);

    window.focus();
    ASSERT_EQ(std::system("xdotool keydown ctrl key k keyup ctrl"), 0);
    const uint8_t control = *xKeycodeForKeyID(KeyID::controlLeft);
    ASSERT_TRUE(window.waitFor([&] {
        services->drain();
        return !ran.empty() && window.keys.size() >= 2;
    }));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].key, KeyID::keyK);
    EXPECT_EQ(ran[0].layer, routes[0].id);
    EXPECT_TRUE(windowSaw(control));
    EXPECT_FALSE(windowSaw(*xKeycodeForKeyID(KeyID::keyK)));
    EXPECT_EQ(tap->callbackMicros().has_value(), true);

    // Gone with the tap: the same keys reach the window.
    tap->uninstall();
    window.keys.clear();
    ASSERT_EQ(std::system("xdotool keydown ctrl key k keyup ctrl"), 0);
    EXPECT_TRUE(window.waitFor([&] { return windowSaw(*xKeycodeForKeyID(KeyID::keyK)); }));
}

TEST_F(X11LayerTapTest, AKeyTheGatePassesIsReplayedToTheFocusedWindow) {
    if (!haveXdotool())
        ORVANTA_CANNOT_RUN_HERE("xdotool missing");
    // Right control only, while the listener reports the left one held: grabbed, then passed.
    const LayerRoute routes[] = {route(TriggerPart::Side::right, codeJ)};
    installAndWait(routes);

    window.focus();
    ASSERT_EQ(std::system("xdotool keydown ctrl key j keyup ctrl"), 0);
    const uint8_t j = *xKeycodeForKeyID(KeyID::keyJ);
    ASSERT_TRUE(window.waitFor([&] { return windowSaw(j); }));
    services->drain();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(window.waitFor([&] {
        for (const auto& k : window.keys)
            if (k.keycode == j && !k.press)
                return true;
        return false;
    })) << "the release of a passed key reaches the window too";
}

TEST_F(X11LayerTapTest, TheSectionKeyIsGrabbedWhereTheGroupsBoardHasIt) {
    ASSERT_TRUE(testing::run("setxkbmap -layout us,gb"));
    const LayerRoute routes[] = {route(TriggerPart::Side::either, *macKeyCode(KeyID::intlSection))};
    installAndWait(routes);
    struct Case {
        unsigned group;
        uint8_t sectionKey;  // beside the left shift on ANSI boards, left of 1 on ISO ones
        uint8_t otherKey;
    };
    const Case cases[] = {{0, 94, 49}, {1, 49, 94}, {0, 94, 49}};
    const uint8_t control = *xKeycodeForKeyID(KeyID::controlLeft);
    // Straight through XTest: xdotool locks the first group around every key it sends, and each of
    // those group changes has the tap grab again while the keys arrive.
    Display* display = window.display();
    const auto send = [&](uint8_t keycode, bool press) {
        XTestFakeKeyEvent(display, keycode, press, CurrentTime);
    };
    unsigned group = 0;
    for (const Case& c : cases) {
        if (c.group != group) {
            // Only a notice of the group tells the tap; it grabs again.
            const uint64_t before = tap->routesApplied();
            XkbLockGroup(display, XkbUseCoreKbd, c.group);
            XSync(display, False);
            ASSERT_TRUE(window.waitFor([&] { return tap->routesApplied() > before; })) << "group " << c.group;
            group = c.group;
        }
        ran.clear();
        window.keys.clear();
        window.focus();
        send(control, true);
        for (uint8_t key : {c.sectionKey, c.otherKey}) {
            send(key, true);
            send(key, false);
        }
        send(control, false);
        XSync(display, False);
        ASSERT_TRUE(window.waitFor([&] {
            services->drain();
            return !ran.empty() && windowSaw(c.otherKey);
        })) << "group "
            << c.group << ": layer ran " << ran.size() << " times, window saw the other key "
            << windowSaw(c.otherKey);
        ASSERT_EQ(ran.size(), 1u) << "group " << c.group;
        EXPECT_EQ(ran[0].key, KeyID::intlSection) << "group " << c.group;
        EXPECT_FALSE(windowSaw(c.sectionKey)) << "group " << c.group;
    }
}

TEST_F(X11LayerTapTest, OurOwnPostedKeysAreNeverTaken) {
    const LayerRoute routes[] = {route(TriggerPart::Side::either, codeK)};
    installAndWait(routes);
    auto x11 = X11Connection::open(nullptr);
    ASSERT_TRUE(x11) << message(x11.error());
    auto connection = XTestConnection::open(*x11, {std::make_shared<SyntheticLedger>(), tapLedger});
    ASSERT_TRUE(connection);
    XTestKeyPoster poster(*connection);
    const uint64_t control = EventFlags::control | DeviceModifierBits::leftControl;
    const KeyPost requests[] = {KeyCodePost{.code = codeK, .isDown = true, .flags = control},
                                KeyCodePost{.code = codeK, .isDown = false, .flags = control}};
    window.focus();
    EXPECT_TRUE(poster.post(requests).empty());
    ASSERT_TRUE(window.waitFor([&] { return windowSaw(*xKeycodeForKeyID(KeyID::keyK)); }));
    services->drain();
    EXPECT_TRUE(ran.empty());
}

TEST_F(X11LayerTapTest, RightOptionAsLevelThreeArmsItsLayersAndOnlyThem) {
    if (!haveXdotool())
        ORVANTA_CANNOT_RUN_HERE("xdotool missing");
    // Right Alt selects the third level here, on a modifier of its own.
    ASSERT_TRUE(testing::run("setxkbmap -layout de"));
    const UUID id = *UUID::parse("0E3D9A1C-5B4F-4C2E-9D1A-7B8C9D0E1F2A");
    const LayerRoute routes[] = {LayerRoute{
        id, LayerTrigger({TriggerPart(TriggerModifier::option, TriggerPart::Side::right)}), 0, {codeK}}};
    modifiers->set({EventFlags::option | DeviceModifierBits::rightOption, 0});
    installAndWait(routes);
    window.focus();
    const uint8_t k = *xKeycodeForKeyID(KeyID::keyK);
    ASSERT_TRUE(testing::run("xdotool keydown ISO_Level3_Shift key k keyup ISO_Level3_Shift"));
    ASSERT_TRUE(window.waitFor([&] {
        services->drain();
        return !ran.empty();
    }));
    EXPECT_EQ(ran[0].key, KeyID::keyK);
    EXPECT_FALSE(windowSaw(k));

    // Left Alt is another modifier on this layout: the key goes to the window.
    ran.clear();
    modifiers->set({EventFlags::option | DeviceModifierBits::leftOption, 0});
    ASSERT_TRUE(testing::run("xdotool keydown Alt_L key k keyup Alt_L"));
    ASSERT_TRUE(window.waitFor([&] { return windowSaw(k); }));
    services->drain();
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace orvanta
