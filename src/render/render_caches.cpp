#include "render/render_caches.h"

#include "render/board/pixel_glyphs.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/shadow_cache.h"
#include "render/gfx/shared_pictures.h"
#include "render/legends/symbol_images.h"

namespace orvanta::RenderCaches {

void dropUnused() {
    gfx::SharedPictures::dropUnused();
    gfx::ShadowCache::dropUnused();
    gfx::FillCache::dropUnused();
    SymbolImages::dropUnused();
    PixelGlyphs::dropUnused();
}

}  // namespace orvanta::RenderCaches
