#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "core/log/log.h"

namespace orvanta {

// Sends each record to the systemd journal with its level as the priority and its subsystem and
// category as fields of their own. Where no journal runs (containers, other init systems) it is
// found out once at construction and every write returns at once.
class JournalLogSink final : public LogSink {
public:
    static constexpr const char* defaultSocket = "/run/systemd/journal/socket";

    // `socket` is the journal's socket whose presence decides whether to send.
    explicit JournalLogSink(const std::filesystem::path& socket = defaultSocket);

    bool available() const { return available_; }
    void write(const LogRecord& record) override;

    // The syslog priority a level is sent with.
    static int priority(LogLevel level);

private:
    bool available_;
};

// Hands every record to each of its sinks in turn (standard error and the journal).
class FanOutLogSink final : public LogSink {
public:
    explicit FanOutLogSink(std::vector<std::shared_ptr<LogSink>> sinks);
    void write(const LogRecord& record) override;

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace orvanta
