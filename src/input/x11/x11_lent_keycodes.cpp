#include "input/x11/x11_lent_keycodes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>

namespace orvanta {
namespace {

// Serials wrap: one comes before another where the difference, read as signed, is negative.
bool before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

struct Scan {
    int xkbEventBase;
    uint8_t keycode;
    uint32_t before;
    bool found;
};

// Looks at each queued event and takes none.
Bool lookForChange(Display* /*display*/, XEvent* event, XPointer argument) {
    auto& scan = *reinterpret_cast<Scan*>(argument);
    if (!before(static_cast<uint32_t>(event->xany.serial), scan.before))
        return False;
    const auto touches = [&](unsigned first, unsigned count) {
        return scan.keycode >= first && scan.keycode < first + count;
    };
    if (event->type == scan.xkbEventBase) {
        const auto& xkb = *reinterpret_cast<const XkbEvent*>(event);
        if (xkb.any.xkb_type == XkbNewKeyboardNotify ||
            (xkb.any.xkb_type == XkbMapNotify && (xkb.map.changed & XkbKeySymsMask) != 0 &&
             touches(xkb.map.first_key_sym, xkb.map.num_key_syms)))
            scan.found = true;
    } else if (event->type == MappingNotify && event->xmapping.request == MappingKeyboard &&
               touches(static_cast<unsigned>(event->xmapping.first_keycode),
                       static_cast<unsigned>(event->xmapping.count))) {
        scan.found = true;
    }
    return False;
}

}  // namespace

X11LentKeycodes::X11LentKeycodes(Display* display) : display_(display) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor);
    XDisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
    ask(static_cast<unsigned>(minKeycode_), static_cast<unsigned>(maxKeycode_ - minKeycode_ + 1));
}

X11LentKeycodes::~X11LentKeycodes() {
    xcb_connection_t* connection = XGetXCBConnection(display_);
    for (const Question& question : questions_)
        xcb_discard_reply(connection, question.sequence);
}

void X11LentKeycodes::changed(unsigned first, unsigned count, unsigned long serial) {
    // The server sends a change once for each keyboard it touches: a question asked after the first
    // of them answers for the others too.
    if (!questions_.empty()) {
        const Question& last = questions_.back();
        if (first >= last.first && first + count <= last.first + last.count &&
            before(static_cast<uint32_t>(serial), last.sequence))
            return;
    }
    ask(first, count);
}

void X11LentKeycodes::ask(unsigned first, unsigned count) {
    const auto lowest = static_cast<unsigned>(minKeycode_), highest = static_cast<unsigned>(maxKeycode_);
    const unsigned last = std::min(first + count - 1, highest);
    first = std::max(first, lowest);
    if (count == 0 || first > last)
        return;
    count = last - first + 1;
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const auto cookie =
        xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count));
    xcb_flush(connection);
    questions_.push_back({cookie.sequence, first, count});
    for (unsigned code = first; code <= last; ++code)
        askedAt_[code] = cookie.sequence;
}

bool X11LentKeycodes::answer(const Question& question, bool wait) {
    xcb_connection_t* connection = XGetXCBConnection(display_);
    xcb_get_keyboard_mapping_reply_t* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (wait) {
        reply = xcb_get_keyboard_mapping_reply(connection, {question.sequence}, &error);
    } else {
        void* answered = nullptr;
        if (xcb_poll_for_reply(connection, question.sequence, &answered, &error) == 0)
            return false;
        reply = static_cast<xcb_get_keyboard_mapping_reply_t*>(answered);
    }
    if (reply != nullptr) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const unsigned perKeycode = reply->keysyms_per_keycode;
        const auto length = static_cast<unsigned>(xcb_get_keyboard_mapping_keysyms_length(reply));
        for (unsigned i = 0; i < question.count && (i + 1) * perKeycode <= length; ++i) {
            std::vector<uint32_t>& list = syms_[question.first + i];
            list.assign(syms + i * perKeycode, syms + (i + 1) * perKeycode);
            while (!list.empty() && list.back() == XKB_KEY_NoSymbol)
                list.pop_back();
            answeredAt_[question.first + i] = question.sequence;
        }
        free(reply);
    }
    free(error);
    return true;
}

void X11LentKeycodes::collect() {
    while (!questions_.empty() && answer(questions_.front(), false))
        questions_.pop_front();
}

bool X11LentKeycodes::changedAfter(uint8_t keycode, uint32_t beforeAnswer) {
    Scan scan{xkbEventBase_, keycode, beforeAnswer, false};
    XEvent event;
    XCheckIfEvent(display_, &event, lookForChange, reinterpret_cast<XPointer>(&scan));
    return scan.found;
}

std::optional<std::vector<uint32_t>> X11LentKeycodes::at(uint8_t keycode, unsigned long serial) {
    const uint32_t asked = askedAt_[keycode];
    while (!questions_.empty() && !before(asked, questions_.front().sequence)) {
        answer(questions_.front(), true);
        questions_.pop_front();
    }
    if (answeredAt_[keycode] != asked)
        return std::nullopt;  // the server refused the question
    // An answer read after the key stands for it unless the keycode changed between the two: every
    // event before the answer has been read with it, so such a change waits in the queue now. One
    // read before the key always does, since a change between them would have been asked after.
    if (before(static_cast<uint32_t>(serial), asked) && changedAfter(keycode, asked))
        return std::nullopt;
    return syms_[keycode];
}

uint32_t X11LentKeycodes::keysym(const std::vector<uint32_t>& syms, uint32_t group, bool shift,
                                 bool capsLock) {
    const auto symAt = [&](std::size_t i) { return i < syms.size() ? syms[i] : XKB_KEY_NoSymbol; };
    const std::size_t base =
        group > 0 && (symAt(2) != XKB_KEY_NoSymbol || symAt(3) != XKB_KEY_NoSymbol) ? 2 : 0;
    uint32_t first = symAt(base), second = symAt(base + 1);
    if (second == XKB_KEY_NoSymbol) {
        const uint32_t lower = xkb_keysym_to_lower(first), upper = xkb_keysym_to_upper(first);
        first = lower != upper ? lower : first;
        second = lower != upper ? upper : first;
    }
    const uint32_t sym = shift ? second : first;
    return capsLock ? xkb_keysym_to_upper(sym) : sym;
}

}  // namespace orvanta
