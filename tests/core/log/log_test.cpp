#include "core/log/log.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

// Counts how often it is formatted, to show when the facade formats at all.
struct Counted {
    int* formats;
};

}  // namespace
}  // namespace orvanta

template <>
struct fmt::formatter<orvanta::Counted> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    template <class FormatContext>
    auto format(const orvanta::Counted& counted, FormatContext& ctx) const {
        ++*counted.formats;
        return fmt::format_to(ctx.out(), "counted");
    }
};

namespace orvanta {
namespace {

class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Logging::installSink(sink_); }
    void TearDown() override {
        Logging::installSink(previous_);
        Logging::setShowPrivate(false);
        Logging::setTracing(false);
    }

    std::shared_ptr<testing::RecordingLogSink> sink_ = std::make_shared<testing::RecordingLogSink>();

private:
    std::shared_ptr<LogSink> previous_;
};

TEST_F(LoggingTest, RecordCarriesSubsystemCategoryLevelAndMessage) {
    const Logger logger(LogCategory::layers);
    const std::filesystem::path path = "/home/ada/.config/orvanta/layers.json";
    logger.error("layers file could not be saved ({})", priv(path));
    logger.info("{} layers loaded by {}", 3, "reload-layers");
    ASSERT_EQ(sink_->records.size(), 2u);
    EXPECT_EQ(sink_->records[0], (LogRecord{"com.brindlewick.orvanta", "layers", LogLevel::error,
                                            "layers file could not be saved (<private>)"}));
    EXPECT_EQ(sink_->records[1].message, "3 layers loaded by reload-layers");
}

TEST_F(LoggingTest, PrivateArgumentsShownOnlyWhenSwitchedOn) {
    const Logger logger("profiles");
    const std::filesystem::path path = "/home/ada/profile one.json";
    const std::string name = "Ada's keys";
    logger.notice("profile {} read from {} ({} keys)", priv(name), priv(path), 12);
    Logging::setShowPrivate(true);
    logger.notice("profile {} read from {} ({} keys)", priv(name), priv(path), 12);
    // A temporary is copied into the wrapper, so it outlives the statement that made it.
    const auto typed = priv(std::string("correct horse battery staple"));
    logger.debug("typed {}", typed);
    Logging::setShowPrivate(false);
    logger.debug("typed {} and {}", typed, priv(7));
    ASSERT_EQ(sink_->records.size(), 4u);
    EXPECT_EQ(sink_->records[0].message, "profile <private> read from <private> (12 keys)");
    // Paths are written bare, without quotes.
    EXPECT_EQ(sink_->records[1].message, "profile Ada's keys read from /home/ada/profile one.json (12 keys)");
    EXPECT_EQ(sink_->records[2].message, "typed correct horse battery staple");
    EXPECT_EQ(sink_->records[3].message, "typed <private> and <private>");
}

TEST_F(LoggingTest, EachMethodLogsAtItsLevel) {
    const Logger logger("app", "com.example.other");
    Logging::setTracing(true);
    logger.trace("t");
    logger.debug("d");
    logger.info("i");
    logger.notice("n");
    logger.error("e");
    logger.fault("f");
    const std::vector<LogLevel> expected = {LogLevel::trace,  LogLevel::debug, LogLevel::info,
                                            LogLevel::notice, LogLevel::error, LogLevel::fault};
    ASSERT_EQ(sink_->records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink_->records[i].level, expected[i]);
        EXPECT_EQ(sink_->records[i].subsystem, "com.example.other");
        EXPECT_EQ(sink_->records[i].category, "app");
    }
    EXPECT_EQ(rawValue(LogLevel::notice), "notice");
    EXPECT_EQ(rawValue(LogLevel::trace), "trace");
}

// Trace lines are written only while tracing is on, and not even formatted otherwise; the other levels
// are written either way.
TEST_F(LoggingTest, TraceOnlyWhileTracing) {
    const Logger logger("app");
    int formats = 0;
    logger.trace("{}", Counted{&formats});
    logger.debug("kept");
    EXPECT_EQ(formats, 0);
    Logging::setTracing(true);
    logger.trace("{}", Counted{&formats});
    Logging::setTracing(false);
    logger.trace("{}", Counted{&formats});
    EXPECT_EQ(formats, 1);
    ASSERT_EQ(sink_->records.size(), 2u);
    EXPECT_EQ(sink_->records[0].level, LogLevel::debug);
    EXPECT_EQ(sink_->records[1], (LogRecord{"com.brindlewick.orvanta", "app", LogLevel::trace, "counted"}));
}

TEST_F(LoggingTest, WithoutSinkNothingIsFormatted) {
    const Logger logger("render");
    int formats = 0;
    logger.info("{}", Counted{&formats});
    EXPECT_EQ(formats, 1);

    const auto removed = Logging::installSink(nullptr);
    EXPECT_EQ(removed, sink_);
    EXPECT_FALSE(Logging::hasSink());
    logger.info("{}", Counted{&formats});
    logger.fault("{}", Counted{&formats});
    EXPECT_EQ(formats, 1);
    EXPECT_EQ(sink_->records.size(), 1u);

    const auto replacement = std::make_shared<testing::RecordingLogSink>();
    EXPECT_EQ(Logging::installSink(replacement), nullptr);
    logger.info("{}", Counted{&formats});
    EXPECT_EQ(replacement->records.size(), 1u);
    EXPECT_EQ(sink_->records.size(), 1u);
}

// The recording sink is not thread-safe itself: the facade must keep writes apart.
TEST_F(LoggingTest, ConcurrentLoggingDeliversEveryRecordWhole) {
    constexpr int threads = 4;
    constexpr int perThread = 250;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            const Logger logger("tap");
            for (int i = 0; i < perThread; ++i) {
                logger.debug("event {} from thread {}", i, t);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    ASSERT_EQ(sink_->records.size(), static_cast<std::size_t>(threads * perThread));
    std::vector<int> next(threads, 0);
    for (const auto& record : sink_->records) {
        int i = -1;
        int t = -1;
        ASSERT_EQ(std::sscanf(record.message.c_str(), "event %d from thread %d", &i, &t), 2)
            << record.message;
        ASSERT_TRUE(t >= 0 && t < threads);
        EXPECT_EQ(i, next[t]++);  // each thread's records arrive in its order
    }
}

}  // namespace
}  // namespace orvanta
