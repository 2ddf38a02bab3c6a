#pragma once

namespace orvanta {

// The pictures the renderers keep for every tree to share (blurred shadows, narrow fills, pictures of
// equal pixels, tinted symbols, dot-matrix legends), each cache bounded on its own. A window that drew
// looks of its own (the settings' previews, the Theme Studio's stage and thumbnails, the Welcome's tiles)
// leaves theirs behind when it goes: this lets go, in every cache, of what no layer holds any more. What
// the overlay still draws stays; what it needs again later is made again, once. The legends' measures
// (lines and fonts, thousands of small entries, many made on the window's workers) go whole: they are
// measured again as the next layout asks. Callable from any thread.
namespace RenderCaches {

void dropUnused();

// The toolkit's own caches of what windows drew: every face and size its text was laid out in (its font
// cache: faces, glyphs and shaping tables, a few megabytes once Settings or the Theme Studio was open),
// and the pixmaps its styles keep of their controls. The renderers' own fonts and shaped lines of the
// thread go first (see gfx::dropTextCaches): each holds its face. The font cache goes whole, and a font
// still alive (the application's, every widget's) resolves its face anew when next used, the application's
// font at once; a face something else still holds goes when that lets go. The font cache's going is not
// the toolkit's public interface: it is looked up when first called, and a toolkit without it keeps its
// faces. Main thread only (each thread has a font cache of its own).
void dropToolkitCaches();

}  // namespace RenderCaches
}  // namespace orvanta
