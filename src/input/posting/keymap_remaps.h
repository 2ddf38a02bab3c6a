#pragma once
#include <cstdint>

namespace orvanta {

// The text poster types characters the layout lacks by lending them a spare keycode for a moment. Each
// loan changes the server's keymap twice, and every client hears of it. The input-source watcher reads
// this so that it does not take our loan for a change of the person's layout.
namespace KeymapRemaps {

// How long after a loan ends its change notices may still be arriving.
inline constexpr uint64_t settleNs = 500'000'000;

// True while a loan is in place, and for `settleNs` after the last one ended (CLOCK_MONOTONIC ns).
bool expectNotices(uint64_t nowNs);
// Loans begun since the process started; a watcher may compare it before and after a debounce.
uint64_t count();

// For the poster: brackets one loan. Nested or concurrent loans are counted.
void begin();
void end(uint64_t nowNs);

}  // namespace KeymapRemaps
}  // namespace orvanta
