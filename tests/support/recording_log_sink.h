#pragma once
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/log/log.h"

namespace orvanta::testing {

// Keeps every record it is given, for tests that check what was logged.
class RecordingLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override {
        std::lock_guard lock(mutex_);
        records.push_back(record);
    }

    // Whether any record's message contains `part`.
    bool logged(std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (const auto& record : records) {
            if (record.message.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<LogRecord> records;

private:
    mutable std::mutex mutex_;
};

// Installs a recording sink for the life of the object and puts back the one before.
class ScopedRecordingLog {
public:
    ScopedRecordingLog() : previous_(Logging::installSink(sink_)) {}
    ~ScopedRecordingLog() { Logging::installSink(previous_); }
    ScopedRecordingLog(const ScopedRecordingLog&) = delete;
    ScopedRecordingLog& operator=(const ScopedRecordingLog&) = delete;

    RecordingLogSink& sink() { return *sink_; }
    const std::vector<LogRecord>& records() const { return sink_->records; }

private:
    std::shared_ptr<RecordingLogSink> sink_ = std::make_shared<RecordingLogSink>();
    std::shared_ptr<LogSink> previous_;
};

}  // namespace orvanta::testing
