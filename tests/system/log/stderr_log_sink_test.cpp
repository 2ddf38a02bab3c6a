#include "system/log/stderr_log_sink.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

class StderrLogSinkTest : public testing::Test {
protected:
    std::string written() {
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string text;
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_{std::tmpfile(), &std::fclose};
};

TEST_F(StderrLogSinkTest, OneLinePerRecord) {
    ASSERT_NE(file_, nullptr);
    StderrLogSink sink(file_.get());
    sink.write(
        {"com.brindlewick.orvanta", "layers", LogLevel::error, "layers file could not be saved (<private>)"});
    sink.write({"com.brindlewick.orvanta", "codename-move", LogLevel::debug, "moved 2 files"});
    sink.write({"s", "c", LogLevel::info, "i"});
    sink.write({"s", "c", LogLevel::notice, "n"});
    sink.write({"s", "c", LogLevel::fault, "f"});
    EXPECT_EQ(written(),
              "com.brindlewick.orvanta[layers] error: layers file could not be saved (<private>)\n"
              "com.brindlewick.orvanta[codename-move] debug: moved 2 files\n"
              "s[c] info: i\n"
              "s[c] notice: n\n"
              "s[c] fault: f\n");
}

TEST_F(StderrLogSinkTest, InstalledSinkReceivesLoggerOutput) {
    ASSERT_NE(file_, nullptr);
    const auto previous = Logging::installSink(std::make_shared<StderrLogSink>(file_.get()));
    Logger(LogCategory::hotkey).notice("hot key {} registered for {}", "ctrl+opt+k", priv(std::string("x")));
    Logging::installSink(previous);
    EXPECT_EQ(written(),
              "com.brindlewick.orvanta[hotkey] notice: hot key ctrl+opt+k registered for <private>\n");
}

}  // namespace
}  // namespace orvanta
