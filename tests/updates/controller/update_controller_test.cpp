#include "updates/update_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/memory_user_defaults.h"
#include "updates/update_copy.h"

namespace orvanta {
namespace {

class Setting final : public UpdatePreferences {
public:
    bool checksForUpdates() const override { return on; }
    bool on = true;
};

// A controller with every outside piece in hand: checks answer when the test says, wake-ups and
// hand-overs are recorded.
struct Harness {
    std::shared_ptr<Setting> shared = std::make_shared<Setting>();
    Setting& setting = *shared;
    testing::MemoryUserDefaults defaults;
    double now = 1'000'000;
    std::vector<std::function<void(UpdateResult)>> pendingChecks;
    std::vector<std::pair<double, std::function<void()>>> wakes;
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> discarded;
    std::function<void(bool)> openDone;
    bool copyVerifies = true;
    int beforeInstall = 0;
    std::vector<UpdateState> changes;
    std::unique_ptr<UpdateController> controller;

    Harness() {
        UpdateController::Parts parts;
        parts.check = [this](std::function<void(UpdateResult)> done) {
            pendingChecks.push_back(std::move(done));
        };
        parts.preferences = shared;
        parts.defaults = &defaults;
        parts.now = [this] { return now; };
        parts.schedule = [this](double at, std::function<void()> action) {
            wakes.emplace_back(at, std::move(action));
        };
        parts.open = [this](const std::filesystem::path& file, std::function<void(bool)> done) {
            opened.push_back(file);
            openDone = std::move(done);
        };
        parts.verifiedCopy = [this](const std::filesystem::path& staged,
                                    const AppcastItem&) -> std::optional<std::filesystem::path> {
            if (!copyVerifies)
                return std::nullopt;
            return staged.parent_path() / "private" / staged.filename();
        };
        parts.discardCopy = [this](const std::filesystem::path& copy) { discarded.push_back(copy); };
        parts.beforeInstall = [this] { ++beforeInstall; };
        controller = std::make_unique<UpdateController>(std::move(parts));
        controller->onChange = [this](const UpdateState& state) { changes.push_back(state); };
    }
    void lastCheck(double at) { defaults.set(UpdateController::lastCheckKey, DefaultsDate{at}); }
    std::optional<double> storedCheck() const {
        auto date = defaults.date(UpdateController::lastCheckKey);
        return date ? std::optional(date->secondsSince1970) : std::nullopt;
    }
    void answer(UpdateResult result) {
        ASSERT_FALSE(pendingChecks.empty());
        auto done = std::move(pendingChecks.front());
        pendingChecks.erase(pendingChecks.begin());
        done(std::move(result));
    }
    void ready(std::string version = "1.4.2") {
        controller->checkNow();
        AppcastItem item;
        item.shortVersion = version;
        answer(UpdateReady{item, "/home/me/.local/share/Orvanta/Updates/Orvanta-" + version + ".deb"});
    }
};

TEST(UpdateController, StartChecksWhenADayHasPassedAndArmsOtherwise) {
    const double day = UpdateController::interval;
    const struct {
        const char* name;
        std::optional<double> last;  // relative to now
        bool automatic;
        bool checks;
        std::optional<double> wakeIn;
    } cases[] = {
        {"first launch", std::nullopt, true, false, day},
        {"first launch, automatic off", std::nullopt, false, false, std::nullopt},
        {"25 hours ago", -25 * 3600.0, true, true, day},
        {"25 hours ago, automatic off", -25 * 3600.0, false, false, std::nullopt},
        {"2 hours ago", -2 * 3600.0, true, false, 22 * 3600.0},
        {"an hour in the future", 3600.0, true, true, day},
    };
    for (const auto& c : cases) {
        Harness h;
        h.setting.on = c.automatic;
        if (c.last)
            h.lastCheck(h.now + *c.last);
        h.controller->start();
        EXPECT_EQ(h.pendingChecks.size(), c.checks ? 1u : 0u) << c.name;
        if (c.checks)
            h.answer(UpdateUpToDate{});
        if (!c.last) {
            EXPECT_EQ(h.storedCheck(), h.now) << c.name;
        }
        ASSERT_EQ(h.wakes.size(), c.wakeIn ? 1u : 0u) << c.name;
        if (c.wakeIn) {
            EXPECT_EQ(h.wakes[0].first, h.now + *c.wakeIn) << c.name;
        }
    }
}

TEST(UpdateController, OneCheckAtATimeAndEveryResultStoresTheTime) {
    Harness h;
    h.controller->checkNow();
    h.controller->checkNow();
    EXPECT_EQ(h.pendingChecks.size(), 1u);
    h.now += 10;
    h.answer(UpdateFailed{UpdateCopy::unreachable()});
    EXPECT_EQ(h.storedCheck(), h.now);
    EXPECT_EQ(h.controller->state(), UpdateState::failed(UpdateCopy::unreachable()));
    EXPECT_EQ(h.wakes.size(), 1u);
    // Switching off and on within the day arms no second wake-up.
    h.setting.on = false;
    h.controller->automaticChanged();
    h.setting.on = true;
    h.controller->automaticChanged();
    EXPECT_EQ(h.wakes.size(), 1u);
    // The wake-up starts again: not due yet, so it re-arms.
    h.wakes[0].second();
    EXPECT_EQ(h.wakes.size(), 2u);
    // onChange hears checking and then the result, even when it equals the state before.
    h.changes.clear();
    h.controller->checkNow();
    h.answer(UpdateFailed{UpdateCopy::unreachable()});
    ASSERT_EQ(h.changes.size(), 2u);
    EXPECT_EQ(h.changes[0], UpdateState::checking());
}

TEST(UpdateController, InstallHandsOverTheVerifiedCopyOnly) {
    {
        Harness h;
        EXPECT_FALSE(h.controller->install());
        h.controller->checkNow();
        h.answer(UpdateUpToDate{});
        EXPECT_FALSE(h.controller->install());
        EXPECT_EQ(h.beforeInstall, 0);
        EXPECT_TRUE(h.opened.empty());
    }
    {
        Harness h;
        h.ready();
        h.copyVerifies = false;
        EXPECT_FALSE(h.controller->install());
        EXPECT_EQ(h.beforeInstall, 1);
        EXPECT_TRUE(h.opened.empty());
        EXPECT_EQ(h.controller->state(), UpdateState::failed(UpdateCopy::changed()));
    }
    {
        Harness h;
        h.ready();
        EXPECT_TRUE(h.controller->install());
        ASSERT_EQ(h.opened.size(), 1u);
        EXPECT_EQ(h.opened[0].parent_path().filename(), "private");
        h.openDone(true);
        EXPECT_EQ(h.controller->state().kind, UpdateState::Kind::ready);
        EXPECT_FALSE(h.controller->unopenedPackage());
    }
}

// The private copies live in the runtime folder, which is memory: one that no installer opened goes at
// once, and each install's copy replaces the one before, so at most one is kept.
TEST(UpdateController, PrivateCopiesDoNotPileUp) {
    Harness h;
    h.ready();
    const std::filesystem::path copy = "/home/me/.local/share/Orvanta/Updates/private/Orvanta-1.4.2.deb";
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(h.controller->install());
        EXPECT_EQ(h.discarded.size(), static_cast<std::size_t>(attempt)) << "the earlier copy goes";
        h.openDone(true);
    }
    h.discarded.clear();
    h.controller->install();
    h.openDone(false);
    EXPECT_EQ(h.discarded, (std::vector<std::filesystem::path>{copy, copy}))
        << "the copy before and the copy no installer opened";
    h.ready();
    h.controller->install();
    EXPECT_EQ(h.discarded.size(), 2u) << "the unopened copy is not discarded twice";
}

TEST(UpdateController, AnInstallerThatDoesNotOpenLeavesTheStagedFileToShow) {
    Harness h;
    h.ready();
    ASSERT_TRUE(h.controller->install());
    h.openDone(false);
    EXPECT_EQ(h.controller->unopenedPackage(), "/home/me/.local/share/Orvanta/Updates/Orvanta-1.4.2.deb");
    EXPECT_EQ(h.controller->state().kind, UpdateState::Kind::failed);
    EXPECT_NE(h.controller->state().text.find("Orvanta-1.4.2.deb in "), std::string::npos);
    h.controller->checkNow();
    EXPECT_FALSE(h.controller->unopenedPackage());

    EXPECT_EQ(UpdateController::readable("/home/me/.local/share/Orvanta/Updates", "/home/me"),
              "~/.local/share/Orvanta/Updates");
    EXPECT_EQ(UpdateController::readable("/home/meself/x", "/home/me"), "/home/meself/x");
}

TEST(UpdateCopy, StatusLines) {
    EXPECT_EQ(UpdateCopy::line(UpdateState::idle(), true), "Orvanta checks for updates once a day.");
    EXPECT_EQ(UpdateCopy::line(UpdateState::idle(), false), UpdateCopy::off);
    for (bool automatic : {true, false})
        EXPECT_EQ(UpdateCopy::line(UpdateState::failed("t"), automatic), "t");
    EXPECT_EQ(UpdateCopy::line(UpdateState::ready("2.0", "/x"), true), "Version 2.0 is ready to install.");
    EXPECT_EQ(UpdateCopy::installMenu("2.0"), "Install Orvanta 2.0\u2026");
    EXPECT_EQ(UpdateCopy::changed(),
              "The update changed after Orvanta checked it, so Orvanta did not open it.");
    EXPECT_EQ(UpdateCopy::unfinished(),
              "The update did not finish downloading, so Orvanta did not keep it. Try again later.");
}

}  // namespace
}  // namespace orvanta
