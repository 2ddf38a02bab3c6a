#include "app/shell/perf_meter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvanta {
namespace {

constexpr std::uint64_t ms = 1'000'000;

TEST(PerfMeter, LatencyRingKeepsTheLast500AndOverwritesTheOldestFirst) {
    PerfMeter meter;
    const auto* storage = meter.latencies().data();
    for (int i = 0; i < PerfMeter::capacity; ++i) {
        meter.recordKeyToCommit(1000 * ms, 1000 * ms + static_cast<std::uint64_t>(i + 1) * ms);
    }
    EXPECT_EQ(meter.latencies().data(), storage) << "no allocation while filling";
    meter.recordKeyToCommit(0, 1000 * ms);  // the 501st
    meter.recordKeyToCommit(0, 2000 * ms);  // the 502nd
    ASSERT_EQ(meter.latencies().size(), 500u);
    EXPECT_EQ(meter.latencies()[0], 1000.0);
    EXPECT_EQ(meter.latencies()[1], 2000.0);
    EXPECT_EQ(meter.latencies()[2], 3.0);
    EXPECT_EQ(meter.latency()->count, 500);
    EXPECT_EQ(meter.latencies().data(), storage);
}

TEST(PerfMeter, ACommitBeforeItsEventRecordsNothing) {
    PerfMeter meter;
    meter.recordKeyToCommit(5 * ms, 4 * ms);
    EXPECT_FALSE(meter.latency());
    meter.recordKeyToCommit(5 * ms, 5 * ms);
    EXPECT_EQ(meter.latencies(), std::vector<double>{0.0});
}

TEST(PerfMeter, PillTimesAreKeptInMilliseconds) {
    PerfMeter meter;
    meter.recordPill(250);
    meter.recordPill(1500);
    EXPECT_EQ(meter.pillTimes(), (std::vector<double>{0.25, 1.5}));
    for (int i = 0; i < PerfMeter::capacity; ++i) {
        meter.recordPill(125);
    }
    EXPECT_EQ(meter.pillTimes().size(), 500u);
    EXPECT_EQ(meter.pillTimes()[0], 0.125);
    EXPECT_EQ(meter.pillTimes()[2], 0.125) << "the ring wrapped over the first two";
}

TEST(PerfMeter, CPUSamplesWithinASecondAreIgnoredAndOldOnesDroppedBeyondTheWindow) {
    PerfMeter meter;
    meter.recordCPU({100, 1});
    meter.recordCPU({100.5, 1.25});
    EXPECT_EQ(meter.cpuSamples(), (std::vector<CPUSample>{{100, 1}}));
    meter.recordCPU({99, 0});  // earlier than the newest
    EXPECT_EQ(meter.cpuSamples().size(), 1u);

    for (double t = 101; t <= 140; t += 1) {
        meter.recordCPU({t, t / 100});
    }
    // The oldest kept sample is the newest one at least 30 s before the last (140).
    EXPECT_EQ(meter.cpuSamples().front().uptime, 110.0);
    EXPECT_EQ(meter.cpuSamples().back().uptime, 140.0);
}

TEST(PerfMeter, CPUUsageNeedsAWindowOfSamples) {
    PerfMeter meter;
    meter.recordCPU({100, 10});
    meter.recordCPU({110, 11});
    const struct {
        CPUSample now;
        std::optional<CPUUsage> usage;
    } cases[] = {
        {{120, 12}, std::nullopt},         // too early
        {{130, 13}, CPUUsage{10.0, 30}},   // 3 s of CPU over 30 s from the first sample
        {{140, 12.5}, CPUUsage{5.0, 30}},  // from the second sample: 1.5 s over 30 s
        {{140, 5}, CPUUsage{0, 30}},       // CPU time went backwards
    };
    for (const auto& c : cases) {
        auto usage = meter.cpuUsage(c.now);
        ASSERT_EQ(usage.has_value(), c.usage.has_value()) << c.now.uptime;
        if (usage) {
            EXPECT_DOUBLE_EQ(usage->percent, c.usage->percent) << c.now.uptime << " " << c.now.cpuSeconds;
            EXPECT_DOUBLE_EQ(usage->seconds, c.usage->seconds) << c.now.uptime;
        }
    }
}

TEST(PerfMeter, ReportLines) {
    const std::string tail =
        "\n\nFor the idle CPU figure, leave the board showing, type nothing for 30 s, then open this again.";
    const struct {
        std::optional<Percentiles> latency, pill;
        LayerTapReport tap;
        std::optional<double> cpu;
        double rss;
        std::optional<double> window;
        std::vector<std::string> extra;
        std::string expected;
    } cases[] = {
        {std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         41.3,
         std::nullopt,
         {},
         "Key press to screen: no presses yet, type a few keys and open this again.\n"
         "Pill per key: no keys yet, show the pill and type a few keys.\n"
         "Layer tap: not installed\n"
         "CPU: measuring, open again in 30 s.\n"
         "Memory: 41.3 MB resident"},
        {Percentiles{1, 3.26, 3.26, 3.26},
         Percentiles{1, 0.126, 0.126, 0.126},
         {true, std::nullopt},
         0.5,
         60,
         std::nullopt,
         {"Key sounds: on"},
         "Key press to screen: p50 3.3 ms, p95 3.3 ms (last 1 press)\n"
         "Pill per key: p50 0.13 ms, p95 0.13 ms (last 1 key)\n"
         "Layer tap: installed, no keys yet\n"
         "Key sounds: on\n"
         "CPU over the last 30 s: 0.50%\n"
         "Memory: 60.0 MB resident"},
        {Percentiles{500, 4, 9.76, 20},
         Percentiles{12, 0.5, 1.75, 2},
         {true, Percentiles{3, 50, 1250, 1500}},
         12.346,
         100.06,
         31.5,
         {"a", "b"},
         "Key press to screen: p50 4.0 ms, p95 9.8 ms (last 500 presses)\n"
         "Pill per key: p50 0.50 ms, p95 1.75 ms (last 12 keys)\n"
         "Layer tap: installed, callback p95 1.25 ms\n"
         "a\nb\n"
         "CPU over the last 32 s: 12.35%\n"
         "Memory: 100.1 MB resident"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PerfMeter::report(c.latency, c.pill, c.tap, c.cpu, c.rss, c.window, c.extra),
                  c.expected + tail);
    }
}

TEST(PerfMeter, ResidentMemoryFromStatm) {
    EXPECT_EQ(PerfMeter::residentMBFromStatm("100000 2560 300 1 0 500 0", 4096), 10.0);
    EXPECT_EQ(PerfMeter::residentMBFromStatm("", 4096), std::nullopt);
    EXPECT_EQ(PerfMeter::residentMBFromStatm("12", 4096), std::nullopt);
    auto live = PerfMeter::residentMB();
    ASSERT_TRUE(live);
    EXPECT_GT(*live, 1.0);
}

TEST(PerfMeter, TheProcessCPUTimeGrowsWithWork) {
    auto before = PerfMeter::currentCPUSample();
    ASSERT_TRUE(before);
    volatile double sink = 0;
    for (int i = 0; i < 20'000'000; ++i) {
        sink = sink + std::sqrt(static_cast<double>(i));
    }
    auto after = PerfMeter::currentCPUSample();
    ASSERT_TRUE(after);
    EXPECT_GT(after->cpuSeconds, before->cpuSeconds);
    EXPECT_GE(after->uptime, before->uptime);
}

}  // namespace
}  // namespace orvanta
