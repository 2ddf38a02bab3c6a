#include "app/shell/window_release.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "render/render_caches.h"
#include "system/memory/heap_trim.h"

namespace orvanta {

WindowRelease::WindowRelease(Trim trim) : trim_(std::move(trim)) {}

WindowRelease::~WindowRelease() = default;

WindowRelease::WindowRelease()
    : WindowRelease([trim = HeapTrim::live()] {
          // The window's looks (previews, the stage, thumbnails, tiles) in the renderers' shared caches
          // and the faces and style pixmaps it left in the toolkit's first: their pages then go back
          // with the rest.
          RenderCaches::dropUnused();
          RenderCaches::dropToolkitCaches();
          trim();
      }) {}

void WindowRelease::afterClose(std::function<void()> takeApart) {
    QTimer::singleShot(0, &context_, [this, takeApart = std::move(takeApart)] {
        if (takeApart)
            takeApart();
        ++takenApart_;
        QTimer::singleShot(0, &context_, [this] {
            dropDeletedWidgetsGestures();
            ++trims_;
            if (trim_)
                trim_();
        });
    });
}

void WindowRelease::dropDeletedWidgetsGestures() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (!gestures_) {
        gestures_ = std::make_unique<QWidget>();
        gestures_->grabGesture(Qt::PanGesture);
    }
    // Any event but the few the toolkit passes by without looking at gestures.
    QEvent poke(QEvent::User);
    QCoreApplication::sendEvent(gestures_.get(), &poke);
}

}  // namespace orvanta
