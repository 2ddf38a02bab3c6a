#include "app/shell/permission_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manual_scheduler.h"

namespace orvanta::testing {
namespace {

// A sequence of trust reads, one per poll after the start, and what the monitor tells for each.
TEST(PermissionMonitor, TellsChangesAndStillTrustedPollsAtTheirIntervals) {
    const struct {
        const char* name;
        bool atStart;
        std::vector<bool> polls;
        std::vector<std::string> told;
        std::vector<double> delays;  // the first is the start's
    } cases[] = {
        {"untrusted stays silent", false, {false, false}, {}, {1.0, 1.0, 1.0}},
        {"grant", false, {true, true}, {"changed true", "still"}, {1.0, 5.0, 5.0}},
        {"revoke", true, {true, false, false}, {"still", "changed false"}, {5.0, 5.0, 1.0, 1.0}},
        {"flap", true, {false, true}, {"changed false", "changed true"}, {5.0, 1.0, 5.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler scheduler;
        bool trust = c.atStart;
        std::vector<std::string> told;
        PermissionMonitor monitor([&] { return trust; },
                                  [&](bool now) { told.push_back(now ? "changed true" : "changed false"); },
                                  [&] { told.push_back("still"); }, scheduler);
        EXPECT_FALSE(monitor.isTrusted());
        monitor.start();
        EXPECT_EQ(monitor.isTrusted(), c.atStart);
        std::vector<double> delays{scheduler.delay};
        for (bool next : c.polls) {
            trust = next;
            ASSERT_TRUE(scheduler.fire());
            delays.push_back(scheduler.delay);
            EXPECT_EQ(monitor.isTrusted(), next);
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(delays, c.delays);
    }
}

// A trust that cannot change unnoticed is not polled: the poll runs only while trusted and a retry is
// wanted, and is armed again when one is wanted after it stopped.
TEST(PermissionMonitor, AReportedTrustIsPolledOnlyForARetry) {
    ManualScheduler scheduler;
    bool trust = true;
    bool missing = true;
    int reads = 0, retries = 0;
    PermissionMonitor monitor([&] { return ++reads, trust; }, nullptr, [&] { ++retries; }, scheduler);
    monitor.setTrustReported([&] { return missing; });
    monitor.retryWantedChanged();
    EXPECT_FALSE(scheduler.isArmed()) << "not started";
    monitor.start();
    ASSERT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, PermissionMonitor::trustedInterval);
    missing = false;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(scheduler.isArmed());

    missing = true;
    monitor.retryWantedChanged();
    ASSERT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, PermissionMonitor::trustedInterval);
    const int scheduled = scheduler.scheduled;
    monitor.retryWantedChanged();
    EXPECT_EQ(scheduler.scheduled, scheduled) << "an armed poll is not moved";
    monitor.stop();
    monitor.retryWantedChanged();
    EXPECT_FALSE(scheduler.isArmed());

    // Untrusted from the start: nothing can be granted unnoticed either.
    trust = false;
    monitor.start();
    EXPECT_FALSE(monitor.isTrusted());
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_EQ(reads, 3);
}

TEST(PermissionMonitor, StopAndDestructionEndThePolling) {
    ManualScheduler scheduler;
    int reads = 0;
    {
        PermissionMonitor monitor([&] { return ++reads, true; }, nullptr, nullptr, scheduler);
        monitor.start();
        monitor.stop();
        EXPECT_FALSE(scheduler.isArmed());
        monitor.start();
    }
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace orvanta::testing
