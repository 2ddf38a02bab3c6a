#include "system/log/journal_log_sink.h"

#include <gtest/gtest.h>
#include <syslog.h>

#include "support/recording_log_sink.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

TEST(JournalLogSink, WithoutAJournalNothingIsSent) {
    testing::TemporaryFolder folder;
    JournalLogSink sink(folder / "no-journal-here");
    EXPECT_FALSE(sink.available());
    sink.write({"com.brindlewick.orvanta", "app", LogLevel::error, "dropped"});
}

TEST(JournalLogSink, LevelsBecomeSyslogPriorities) {
    const struct {
        LogLevel level;
        int priority;
    } cases[] = {{LogLevel::trace, LOG_DEBUG},   {LogLevel::debug, LOG_DEBUG}, {LogLevel::info, LOG_INFO},
                 {LogLevel::notice, LOG_NOTICE}, {LogLevel::error, LOG_ERR},   {LogLevel::fault, LOG_CRIT}};
    for (const auto& c : cases) {
        EXPECT_EQ(JournalLogSink::priority(c.level), c.priority) << rawValue(c.level);
    }
}

TEST(FanOutLogSink, EverySinkGetsEveryRecord) {
    auto first = std::make_shared<testing::RecordingLogSink>();
    auto second = std::make_shared<testing::RecordingLogSink>();
    FanOutLogSink sink({first, nullptr, second});
    const LogRecord record{"com.brindlewick.orvanta", "layers", LogLevel::notice, "3 layers loaded"};
    sink.write(record);
    EXPECT_EQ(first->records, std::vector<LogRecord>{record});
    EXPECT_EQ(second->records, std::vector<LogRecord>{record});
}

}  // namespace
}  // namespace orvanta
