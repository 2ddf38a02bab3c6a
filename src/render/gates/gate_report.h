#pragma once
#include <expected>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "render/gates/gate_failure.h"

namespace orvanta::GateReport {

// A legibility report: one failure object per line, as the gates write it; a whole JSON array of
// objects, or a single object, reads too. A report larger than any document is refused unread.
std::expected<std::vector<GateFailure>, DecodeError> decode(std::string_view text);

}  // namespace orvanta::GateReport
