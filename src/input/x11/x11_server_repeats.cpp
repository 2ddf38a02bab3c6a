#include "input/x11/x11_server_repeats.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

#include "input/posting/synthetic_ledger.h"
#include "system/loop/main_loop.h"

namespace orvanta {
namespace {

// How long after a repeat is due the server is asked, and asked again: its timers run in whole
// milliseconds and a little late.
constexpr uint64_t askAfterNs = 2'000'000;
constexpr int asksPerRepeat = 3;

uint32_t serverTimeOf(const unsigned char* event) {
    uint32_t time = 0;
    std::memcpy(&time, event + 4, sizeof time);
    return time;
}

}  // namespace

struct RecordIntercept {
    static void call(XPointer closure, XRecordInterceptData* data) {
        // A core key event: its type, its keycode, its time, and 32 bytes in all.
        if (data->category == XRecordFromServer && data->data_len * 4 >= 32) {
            const uint8_t type = data->data[0] & 0x7F;
            if (type == KeyPress || type == KeyRelease)
                reinterpret_cast<X11ServerRepeats*>(closure)->recorded(type == KeyPress, data->data[1],
                                                                       serverTimeOf(data->data));
        }
        XRecordFreeData(data);
    }
};

std::unique_ptr<X11ServerRepeats> X11ServerRepeats::open(X11Connection& connection,
                                                         const std::bitset<256>& held, OnRepeat onRepeat) {
    if (connection.loop() == nullptr || !connection.isAlive())
        return nullptr;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(connection.display(), &major, &minor))
        return nullptr;
    DisplayHandle data = openDisplay(DisplayString(connection.display()));
    if (!data)
        return nullptr;
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr)
        return nullptr;
    // Only the key events every device makes, as the core events of its master keyboard: one of each
    // whatever the device, with the server's repeats among them.
    range->device_events.first = KeyPress;
    range->device_events.last = KeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(connection.display(), 0, &clients, 1, &range, 1);
    XFree(range);
    if (context == 0)
        return nullptr;
    std::unique_ptr<X11ServerRepeats> made(
        new X11ServerRepeats(connection, held, std::move(data), context, std::move(onRepeat)));
    if (made->timer_ < 0)
        return nullptr;
    XkbSelectEvents(connection.display(), XkbUseCoreKbd, XkbControlsNotifyMask, XkbControlsNotifyMask);
    // Its round trip also makes sure that the context exists before the other connection turns it on.
    made->readControls();
    X11ServerRepeats* raw = made.get();
    connection.loop()->watch(ConnectionNumber(made->data_.get()), [raw] { raw->readReplies(); });
    connection.loop()->watch(made->timer_, [raw] {
        uint64_t expirations = 0;
        if (read(raw->timer_, &expirations, sizeof expirations) == sizeof expirations)
            raw->timerFired();
    });
    return made;
}

X11ServerRepeats::X11ServerRepeats(X11Connection& connection, const std::bitset<256>& held,
                                   DisplayHandle data, unsigned long context, OnRepeat onRepeat)
    : connection_(connection),
      held_(held),
      data_(std::move(data)),
      context_(context),
      onRepeat_(std::move(onRepeat)),
      timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    read_.reserve(16);
}

X11ServerRepeats::~X11ServerRepeats() {
    if (connection_.loop() != nullptr) {
        connection_.loop()->unwatch(ConnectionNumber(data_.get()));
        if (timer_ >= 0)
            connection_.loop()->unwatch(timer_);
    }
    if (timer_ >= 0)
        close(timer_);
    if (!connection_.isAlive()) {
        // Closing waits for a reply that a server gone away never sends.
        (void)data_.release();
        return;
    }
    // Freeing the context ends the recording, which lets the other connection close; what it still
    // reads meanwhile lands here, while every member is still there.
    XRecordFreeContext(connection_.display(), context_);
    XFlush(connection_.display());
    data_.reset();
}

void X11ServerRepeats::readControls() {
    Display* display = connection_.display();
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (keyboard == nullptr)
        return;
    keyboard->device_spec = XkbUseCoreKbd;
    if (XkbGetControls(display, XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask, keyboard) ==
            Success &&
        keyboard->ctrls != nullptr) {
        const XkbControlsRec& controls = *keyboard->ctrls;
        // Slow keys stop the repeat as the server has it.
        repeatsOn_ = (controls.enabled_ctrls & (XkbRepeatKeysMask | XkbSlowKeysMask)) == XkbRepeatKeysMask;
        delayMs_ = controls.repeat_delay;
        intervalMs_ = std::max<uint32_t>(controls.repeat_interval, 1);
        for (unsigned code = 0; code < 256; ++code)
            repeating_.set(code, (controls.per_key_repeat[code / 8] & (1 << (code % 8))) != 0);
    }
    XkbFreeKeyboard(keyboard, 0, True);
    connection_.afterRoundTrip();
    if (repeatKey_ != 0 && (!repeatsOn_ || !repeating_.test(repeatKey_)))
        released(repeatKey_);
}

void X11ServerRepeats::noteServerTime(uint32_t serverTime) {
    // Every stamp is read some time after the server made it: the least difference is the truest.
    const auto ours = static_cast<uint32_t>(monotonicNowNs() / 1'000'000);
    const auto offset = static_cast<int32_t>(ours - serverTime);
    if (!clockKnown_ || offset < clockOffsetMs_)
        clockOffsetMs_ = offset;
    clockKnown_ = true;
}

void X11ServerRepeats::pressed(uint8_t xKeycode, uint32_t serverTime) {
    noteServerTime(serverTime);
    // The server repeats the last key pressed that repeats; a press of one that does not leaves the
    // repeat as it was.
    if (!repeatsOn_ || !repeating_.test(xKeycode))
        return;
    repeatKey_ = xKeycode;
    if (recording_) {
        expectRepeatAt(serverTime + delayMs_);
        return;
    }
    // Recording starts halfway to the first repeat, which leaves the server time to begin.
    dueAt_ = serverTime + delayMs_;
    startDue_ = true;
    armAtServerTime(serverTime + delayMs_ / 2);
}

void X11ServerRepeats::released(uint8_t xKeycode) {
    if (xKeycode != repeatKey_)
        return;
    repeatKey_ = 0;
    disarm();
    stopRecording();
}

void X11ServerRepeats::startRecording() {
    if (recording_)
        return;
    // Keys held now: their next press on the recorded stream is a repeat.
    down_ = held_;
    if (!XRecordEnableContextAsync(data_.get(), context_, &RecordIntercept::call,
                                   reinterpret_cast<XPointer>(this)))
        return;
    XFlush(data_.get());
    recording_ = true;
}

void X11ServerRepeats::stopRecording() {
    if (!recording_)
        return;
    // What the server recorded until now comes all the same, with the recording's end.
    XRecordDisableContext(connection_.display(), context_);
    XFlush(connection_.display());
    recording_ = false;
}

void X11ServerRepeats::recorded(bool press, uint8_t xKeycode, uint32_t serverTime) {
    if (press && down_.test(xKeycode)) {
        read_.push_back(xKeycode);
        noteServerTime(serverTime);
        if (xKeycode == repeatKey_)
            expectRepeatAt(serverTime + intervalMs_);
    }
    down_.set(xKeycode, press);
}

void X11ServerRepeats::expectRepeatAt(uint32_t serverTime) {
    dueAt_ = serverTime;
    startDue_ = false;
    asked_ = 0;
    armAtServerTime(serverTime);
}

void X11ServerRepeats::armAtServerTime(uint32_t serverTime) {
    const uint64_t now = monotonicNowNs();
    const auto serverNow = static_cast<uint32_t>(now / 1'000'000) - static_cast<uint32_t>(clockOffsetMs_);
    const int64_t untilDueMs = static_cast<int32_t>(serverTime - serverNow);
    const int64_t untilAskNs = untilDueMs * 1'000'000 + static_cast<int64_t>(askAfterNs);
    armAt(untilAskNs > 0 ? now + static_cast<uint64_t>(untilAskNs) : now + 1);
}

void X11ServerRepeats::timerFired() {
    armed_ = false;
    if (repeatKey_ == 0)
        return;
    if (startDue_) {
        startRecording();
        expectRepeatAt(dueAt_);
        return;
    }
    // Any reply makes the server write out what it recorded.
    xcb_connection_t* connection = connection_.xcb();
    xcb_discard_reply(connection, xcb_get_input_focus(connection).sequence);
    xcb_flush(connection);
    if (++asked_ < asksPerRepeat) {
        armAt(monotonicNowNs() + askAfterNs);
        return;
    }
    // The repeat never came: the next one is asked for when it is due.
    const uint32_t next = dueAt_ + intervalMs_;
    expectRepeatAt(next);
}

void X11ServerRepeats::armAt(uint64_t localNs) {
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(localNs / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(localNs % 1'000'000'000);
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr);
    armed_ = true;
}

void X11ServerRepeats::disarm() {
    if (!armed_)
        return;
    const itimerspec never{};
    timerfd_settime(timer_, 0, &never, nullptr);
    armed_ = false;
}

void X11ServerRepeats::readReplies() {
    XRecordProcessReplies(data_.get());
    const std::weak_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < read_.size(); ++i) {
        onRepeat_(read_[i]);
        if (alive.expired())
            return;
    }
    read_.clear();
}

}  // namespace orvanta
