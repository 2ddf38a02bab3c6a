#include "system/log/stderr_log_sink.h"

#include <fmt/format.h>

namespace orvanta {

StderrLogSink::StderrLogSink(std::FILE* stream) : stream_(stream) {}

void StderrLogSink::write(const LogRecord& record) {
    if (stream_ == nullptr) {
        return;
    }
    const std::string line = fmt::format("{}[{}] {}: {}\n", record.subsystem, record.category,
                                         rawValue(record.level), record.message);
    // One fwrite per record, so lines from other writers to the same stream do not interleave.
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

}  // namespace orvanta
