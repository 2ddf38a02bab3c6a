#include "app/shell/perf_meter.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cmath>
#include <sstream>

#include "system/files/regular_file.h"

namespace orvanta {

PerfMeter::PerfMeter() {
    latencies_.reserve(capacity);
    pillTimes_.reserve(capacity);
}

void PerfMeter::record(std::vector<double>& ring, int& nextSlot, double value) {
    if (ring.size() < static_cast<std::size_t>(capacity)) {
        ring.push_back(value);
    } else {
        ring[static_cast<std::size_t>(nextSlot)] = value;
    }
    nextSlot = (nextSlot + 1) % capacity;
}

void PerfMeter::recordKeyToCommit(std::uint64_t eventTimestampNs, std::uint64_t committedNs) {
    if (committedNs < eventTimestampNs) {
        return;
    }
    record(latencies_, nextSlot_, static_cast<double>(committedNs - eventTimestampNs) / 1'000'000.0);
}

void PerfMeter::recordPill(double micros) {
    record(pillTimes_, nextPillSlot_, micros / 1000.0);
}

void PerfMeter::recordCPU(CPUSample sample) {
    const bool hadSamples = !cpuSamples_.empty();
    if (hadSamples && sample.uptime - cpuSamples_.back().uptime < 1.0) {
        return;
    }
    cpuSamples_.push_back(sample);
    if (!hadSamples) {
        return;
    }
    // Keep the newest sample that is at least a window old, so a full window stays measurable.
    while (cpuSamples_.size() >= 2 && sample.uptime - cpuSamples_[1].uptime >= cpuWindow) {
        cpuSamples_.erase(cpuSamples_.begin());
    }
}

std::optional<Percentiles> PerfMeter::latency() const {
    return Percentiles::of(latencies_);
}

std::optional<Percentiles> PerfMeter::pill() const {
    return Percentiles::of(pillTimes_);
}

std::optional<CPUUsage> PerfMeter::cpuUsage(CPUSample now) const {
    for (auto sample = cpuSamples_.rbegin(); sample != cpuSamples_.rend(); ++sample) {
        if (now.uptime - sample->uptime >= cpuWindow) {
            const double seconds = now.uptime - sample->uptime;
            const double used = std::max(now.cpuSeconds - sample->cpuSeconds, 0.0);
            return CPUUsage{used / seconds * 100.0, seconds};
        }
    }
    return std::nullopt;
}

std::optional<CPUSample> PerfMeter::currentCPUSample() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) {
        return std::nullopt;
    }
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return std::nullopt;
    }
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1'000'000.0;
    };
    return CPUSample{static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9,
                     seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

std::optional<double> PerfMeter::residentMBFromStatm(const std::string& statm, long pageSize) {
    std::istringstream fields(statm);
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (!(fields >> size >> resident) || pageSize <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(resident) * static_cast<double>(pageSize) / 1'048'576.0;
}

std::optional<double> PerfMeter::residentMB() {
    const auto text = readRegularFile("/proc/self/statm", 4096);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return residentMBFromStatm(text->substr(0, text->find('\n')), ::sysconf(_SC_PAGESIZE));
}

std::string PerfMeter::report(const std::optional<Percentiles>& latency,
                              const std::optional<Percentiles>& pill, const LayerTapReport& layerTap,
                              std::optional<double> cpuPercent, double rssMB,
                              std::optional<double> cpuWindowSeconds, const std::vector<std::string>& extra) {
    std::vector<std::string> lines;
    if (!latency) {
        lines.emplace_back("Key press to screen: no presses yet, type a few keys and open this again.");
    } else {
        const std::string presses =
            latency->count == 1 ? "1 press" : fmt::format("{} presses", latency->count);
        lines.push_back(fmt::format("Key press to screen: p50 {:.1f} ms, p95 {:.1f} ms (last {})",
                                    latency->p50, latency->p95, presses));
    }
    if (!pill) {
        lines.emplace_back("Pill per key: no keys yet, show the pill and type a few keys.");
    } else {
        const std::string keys = pill->count == 1 ? "1 key" : fmt::format("{} keys", pill->count);
        lines.push_back(
            fmt::format("Pill per key: p50 {:.2f} ms, p95 {:.2f} ms (last {})", pill->p50, pill->p95, keys));
    }
    if (!layerTap.installed) {
        lines.emplace_back("Layer tap: not installed");
    } else if (!layerTap.callbackMicros) {
        lines.emplace_back("Layer tap: installed, no keys yet");
    } else {
        lines.push_back(
            fmt::format("Layer tap: installed, callback p95 {:.2f} ms", layerTap.callbackMicros->p95 / 1000));
    }
    lines.insert(lines.end(), extra.begin(), extra.end());
    if (!cpuPercent) {
        lines.emplace_back("CPU: measuring, open again in 30 s.");
    } else {
        const auto window = static_cast<long long>(std::llround(cpuWindowSeconds.value_or(cpuWindow)));
        lines.push_back(fmt::format("CPU over the last {} s: {:.2f}%", window, *cpuPercent));
    }
    lines.push_back(fmt::format("Memory: {:.1f} MB resident", rssMB));
    lines.emplace_back();
    lines.emplace_back(
        "For the idle CPU figure, leave the board showing, type nothing for 30 s, then open this again.");
    return fmt::format("{}", fmt::join(lines, "\n"));
}

}  // namespace orvanta
