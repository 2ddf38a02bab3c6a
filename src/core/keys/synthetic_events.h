#pragma once
#include <cstdint>

namespace orvanta {

// Every event the program posts (Click to Type, layer shortcuts and texts) carries this value as its
// source user data. The display tap's decoder, the layer gates and the layer tap compare the whole
// field with it, so the program never shows or takes its own keys. The X11 backend, whose events have
// no such field, writes it into the raw events it recognises as ours.
namespace SyntheticEvents {
inline constexpr int64_t marker = 0x4F52'5641'4E54'4131;  // "ORVANTA1"
}  // namespace SyntheticEvents

}  // namespace orvanta
