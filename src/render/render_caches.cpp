#include "render/render_caches.h"

#include <dlfcn.h>

#include <QPixmapCache>

#include "render/board/pixel_glyphs.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/shadow_cache.h"
#include "render/gfx/shared_pictures.h"
#include "render/gfx/text_layer.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/symbol_images.h"

namespace orvanta::RenderCaches {

void dropUnused() {
    gfx::SharedPictures::dropUnused();
    gfx::ShadowCache::dropUnused();
    gfx::FillCache::dropUnused();
    SymbolImages::dropUnused();
    PixelGlyphs::dropUnused();
    LegendMetrics::dropMeasures();
}

void dropToolkitCaches() {
    // The faces the renderers' own text caches hold would stay in the font cache's clearing.
    gfx::dropTextCaches();
    QPixmapCache::clear();
    // QFontCache::instance() and QFontCache::clear(): the same clearing the toolkit does itself when the
    // fonts installed change, faces still in use keeping their data.
    using Instance = void* (*)();
    using Clear = void (*)(void*);
    static const auto instance =
        reinterpret_cast<Instance>(dlsym(RTLD_DEFAULT, "_ZN10QFontCache8instanceEv"));
    static const auto clear = reinterpret_cast<Clear>(dlsym(RTLD_DEFAULT, "_ZN10QFontCache5clearEv"));
    if (instance != nullptr && clear != nullptr) {
        if (void* cache = instance()) {
            clear(cache);
        }
    }
}

}  // namespace orvanta::RenderCaches
