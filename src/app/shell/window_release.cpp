#include "app/shell/window_release.h"

#include <QTimer>
#include <utility>

#include "system/memory/heap_trim.h"

namespace orvanta {

WindowRelease::WindowRelease(Trim trim) : trim_(std::move(trim)) {}

WindowRelease::WindowRelease() : WindowRelease(HeapTrim::live()) {}

void WindowRelease::afterClose(std::function<void()> takeApart) {
    QTimer::singleShot(0, &context_, [this, takeApart = std::move(takeApart)] {
        if (takeApart)
            takeApart();
        ++takenApart_;
        QTimer::singleShot(0, &context_, [this] {
            ++trims_;
            if (trim_)
                trim_();
        });
    });
}

}  // namespace orvanta
