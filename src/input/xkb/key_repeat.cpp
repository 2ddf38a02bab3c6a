#include "input/xkb/key_repeat.h"

#include "input/x11/x11_handles.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>

namespace orvanta {

namespace {

std::optional<KeyRepeatTiming> readControls(Display* display) {
    std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> keyboard(
        XkbAllocKeyboard(), [](XkbDescPtr d) { XkbFreeKeyboard(d, XkbAllComponentsMask, True); });
    if (!keyboard) {
        return std::nullopt;
    }
    keyboard->device_spec = XkbUseCoreKbd;
    if (XkbGetControls(display, XkbRepeatKeysMask, keyboard.get()) != Success || keyboard->ctrls == nullptr) {
        return std::nullopt;
    }
    return KeyRepeatTiming{keyboard->ctrls->repeat_delay / 1000.0, keyboard->ctrls->repeat_interval / 1000.0};
}

}  // namespace

std::optional<KeyRepeatTiming> XkbKeyRepeat::keyRepeat() {
    if (shared_ != nullptr) {
        return readControls(shared_);
    }
    const DisplayHandle display = openDisplay(nullptr);
    if (!display) {
        return std::nullopt;
    }
    return readControls(display.get());
}

}  // namespace orvanta
