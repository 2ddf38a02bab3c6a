#pragma once
#include <cstdio>

#include "core/log/log.h"

namespace orvanta {

// Writes one line per record, "subsystem[category] level: message", to a stream (standard error
// unless told otherwise). The stream stays the caller's to close.
class StderrLogSink final : public LogSink {
public:
    explicit StderrLogSink(std::FILE* stream = stderr);

    void write(const LogRecord& record) override;

private:
    std::FILE* stream_;
};

}  // namespace orvanta
