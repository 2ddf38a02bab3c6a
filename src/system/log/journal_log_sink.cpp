#include "system/log/journal_log_sink.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <string>
#include <system_error>
#include <utility>

#include "core/brand.h"

namespace orvanta {

JournalLogSink::JournalLogSink(const std::filesystem::path& socket) {
    std::error_code ignored;
    available_ = std::filesystem::is_socket(socket, ignored);
}

int JournalLogSink::priority(LogLevel level) {
    switch (level) {
        case LogLevel::trace:
        case LogLevel::debug:
            return LOG_DEBUG;
        case LogLevel::info:
            return LOG_INFO;
        case LogLevel::notice:
            return LOG_NOTICE;
        case LogLevel::error:
            return LOG_ERR;
        case LogLevel::fault:
            return LOG_CRIT;
    }
    return LOG_INFO;
}

void JournalLogSink::write(const LogRecord& record) {
    if (!available_) {
        return;
    }
    // A journal that went away answers an error here; a sink has nowhere to report it.
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%i", priority(record.level),
                    "SYSLOG_IDENTIFIER=%.*s", static_cast<int>(Brand::slug.size()), Brand::slug.data(),
                    "ORVANTA_SUBSYSTEM=%s", record.subsystem.c_str(), "ORVANTA_CATEGORY=%s",
                    record.category.c_str(), nullptr);
}

FanOutLogSink::FanOutLogSink(std::vector<std::shared_ptr<LogSink>> sinks) : sinks_(std::move(sinks)) {}

void FanOutLogSink::write(const LogRecord& record) {
    for (const auto& sink : sinks_) {
        if (sink) {
            sink->write(record);
        }
    }
}

}  // namespace orvanta
