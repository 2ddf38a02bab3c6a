#pragma once
#include <cstddef>
#include <string_view>

namespace orvanta::DocumentLimits {

// Lists and maps a document may grow without end (display positions, applications, sheet entries,
// unknown members carried along for writing back) keep this many entries. No file a person makes
// comes near it; what is over is dropped, and the drop is logged.
inline constexpr std::size_t maxEntries = 1024;

// Logs that count entries of what (a dotted path or a value's name) were dropped.
void logDropped(std::string_view what, std::size_t count);

}  // namespace orvanta::DocumentLimits
