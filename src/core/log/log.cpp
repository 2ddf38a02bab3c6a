#include "core/log/log.h"

#include <atomic>
#include <mutex>

namespace orvanta {
namespace {

struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<LogSink> sink;
    // Read on every log call without taking the lock, so a program without a sink pays one load.
    std::atomic<bool> installed{false};
};

SinkSlot& sinkSlot() {
    static SinkSlot slot;
    return slot;
}

std::atomic<bool>& showPrivateFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& tracingFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

std::string_view rawValue(LogLevel level) {
    switch (level) {
        case LogLevel::trace:
            return "trace";
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::notice:
            return "notice";
        case LogLevel::error:
            return "error";
        case LogLevel::fault:
            return "fault";
    }
    return "info";
}

namespace Logging {

std::shared_ptr<LogSink> installSink(std::shared_ptr<LogSink> sink) {
    SinkSlot& slot = sinkSlot();
    std::lock_guard lock(slot.mutex);
    slot.installed.store(sink != nullptr, std::memory_order_relaxed);
    std::swap(slot.sink, sink);
    return sink;
}

bool hasSink() {
    return sinkSlot().installed.load(std::memory_order_relaxed);
}

void setShowPrivate(bool show) {
    showPrivateFlag().store(show, std::memory_order_relaxed);
}

bool showsPrivate() {
    return showPrivateFlag().load(std::memory_order_relaxed);
}

void setTracing(bool on) {
    tracingFlag().store(on, std::memory_order_relaxed);
}

bool tracing() {
    return tracingFlag().load(std::memory_order_relaxed);
}

}  // namespace Logging

Logger::Logger(std::string_view category, std::string_view subsystem)
    : subsystem_(subsystem), category_(category) {}

void Logger::emit(LogLevel level, std::string message) const {
    const LogRecord record{subsystem_, category_, level, std::move(message)};
    SinkSlot& slot = sinkSlot();
    // Writing under the lock keeps lines from different threads whole and lets a sink be replaced
    // only between records.
    std::lock_guard lock(slot.mutex);
    if (slot.sink) {
        slot.sink->write(record);
    }
}

}  // namespace orvanta
