#include "render/render_caches.h"

#include <dlfcn.h>

#include <QFontMetricsF>
#include <QGuiApplication>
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
    // The faces the renderers' own text caches hold would stay in the font cache's going.
    gfx::dropTextCaches();
    QPixmapCache::clear();
    // QFontCache::cleanup(): the thread's font cache goes whole and the next one is made under a new id,
    // as when a thread ends. Its clear() alone (QFontCache::instance(), QFontCache::clear()) lets go of the
    // fonts' resolved data in its keeping, but a font still alive keeps its own, which the cache then
    // knows no more: the faces it resolves next (the application's font, held by every widget and action,
    // resolved again while a window draws) go into that, and no later clear reaches them, nor the glyphs
    // a window drew in them. Under a new id every font resolves its face anew when next used, and what it
    // held goes then.
    using Instance = void* (*)();
    using Clear = void (*)(void*);
    using Cleanup = void (*)();
    static const auto cleanup = reinterpret_cast<Cleanup>(dlsym(RTLD_DEFAULT, "_ZN10QFontCache7cleanupEv"));
    static const auto instance =
        reinterpret_cast<Instance>(dlsym(RTLD_DEFAULT, "_ZN10QFontCache8instanceEv"));
    static const auto clear = reinterpret_cast<Clear>(dlsym(RTLD_DEFAULT, "_ZN10QFontCache5clearEv"));
    if (cleanup != nullptr) {
        cleanup();
        // The application's font is used by nothing on screen once the windows are gone: it resolves
        // now, so that its old faces go with the rest rather than when a window next opens.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            static_cast<void>(QFontMetricsF(QGuiApplication::font()).height());
        }
    } else if (instance != nullptr && clear != nullptr) {
        if (void* cache = instance()) {
            clear(cache);
        }
    }
}

}  // namespace orvanta::RenderCaches
