#pragma once

namespace orvanta {

// The pictures the renderers keep for every tree to share (blurred shadows, narrow fills, pictures of
// equal pixels, tinted symbols, dot-matrix legends), each cache bounded on its own. A window that drew
// looks of its own (the settings' previews, the Theme Studio's stage and thumbnails, the Welcome's tiles)
// leaves theirs behind when it goes: this lets go, in every cache, of what no layer holds any more. What
// the overlay still draws stays; what it needs again later is made again, once.
// Callable from any thread.
namespace RenderCaches {

void dropUnused();

}  // namespace RenderCaches
}  // namespace orvanta
