#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/keys/percentiles.h"

namespace orvanta {

// CPU time the process had used by a moment of the uptime clock.
struct CPUSample {
    double uptime = 0;      // seconds of the monotonic clock when taken
    double cpuSeconds = 0;  // user and system time so far, all threads, ended ones included
    bool operator==(const CPUSample&) const = default;
};

struct CPUUsage {
    double percent = 0;  // of one core
    double seconds = 0;  // length of the interval measured
    bool operator==(const CPUUsage&) const = default;
};

// How the layer tap is doing, for the performance report.
struct LayerTapReport {
    bool installed = false;
    std::optional<Percentiles> callbackMicros;  // only while installed
    bool operator==(const LayerTapReport&) const = default;
};

// How quickly the overlay answers a key press and what the process costs: the last 500 key-to-screen
// latencies and pill rendering times, and a sliding window of CPU samples. Recording sits on the key
// path, so it never allocates once a ring is full (the rings are reserved up front).
class PerfMeter {
public:
    static constexpr int capacity = 500;
    static constexpr double cpuWindow = 30.0;

    PerfMeter();

    // Nanoseconds of one clock; a commit before its event records nothing.
    void recordKeyToCommit(std::uint64_t eventTimestampNs, std::uint64_t committedNs);
    void recordPill(double micros);
    // Samples less than a second after the newest one are ignored.
    void recordCPU(CPUSample sample);

    // In milliseconds.
    std::optional<Percentiles> latency() const;
    std::optional<Percentiles> pill() const;
    // CPU use since the newest sample at least the window before `now`; nothing until there is one.
    std::optional<CPUUsage> cpuUsage(CPUSample now) const;

    const std::vector<double>& latencies() const { return latencies_; }
    const std::vector<double>& pillTimes() const { return pillTimes_; }
    const std::vector<CPUSample>& cpuSamples() const { return cpuSamples_; }

    // The process's CPU time now (getrusage) with the monotonic clock; nothing when the system says no.
    static std::optional<CPUSample> currentCPUSample();
    // Resident memory in MiB from /proc/self/statm.
    static std::optional<double> residentMB();
    // Resident MiB from the text of /proc/self/statm and the page size.
    static std::optional<double> residentMBFromStatm(const std::string& statm, long pageSize);

    // The report's lines, joined by line feeds, no line feed at the end.
    static std::string report(const std::optional<Percentiles>& latency,
                              const std::optional<Percentiles>& pill, const LayerTapReport& layerTap,
                              std::optional<double> cpuPercent, double rssMB,
                              std::optional<double> cpuWindowSeconds, const std::vector<std::string>& extra);

private:
    static void record(std::vector<double>& ring, int& nextSlot, double value);

    std::vector<double> latencies_;
    int nextSlot_ = 0;
    std::vector<double> pillTimes_;
    int nextPillSlot_ = 0;
    std::vector<CPUSample> cpuSamples_;
};

}  // namespace orvanta
