// Key events reach the key model from the X server through the listener and the layer tap, which fill
// in raw events: any run of them, however odd the fields, decodes and drives the key state without
// fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/keys/event_decoder.h"
#include "core/keys/key_state.h"
#include "core/keys/raw_event.h"

namespace {

template <class T>
T take(const uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// Nothing is really down: every sweep may drop whatever the events left held.
class NothingDown final : public orvanta::LiveKeyState {
public:
    bool isDown(orvanta::KeyID) const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvanta::KeyState state(0.4, 1.5);
    const NothingDown live;
    double now = 0;
    while (size > 0) {
        orvanta::RawEvent event;
        event.type = take<uint8_t>(data, size);
        event.keyCode = take<uint16_t>(data, size);
        event.flags = take<uint64_t>(data, size);
        event.isRepeat = (take<uint8_t>(data, size) & 1) != 0;
        event.subtype = take<int16_t>(data, size);
        event.data1 = take<int64_t>(data, size);
        event.userData = take<uint8_t>(data, size) & 1 ? 0 : take<int64_t>(data, size);
        now += take<uint8_t>(data, size) / 64.0;
        event.timestamp = static_cast<uint64_t>(now * 1e9);
        if (auto decoded = orvanta::EventDecoder::decode(event)) {
            state.apply(*decoded, now);
        }
        if (auto media = orvanta::EventDecoder::media(event)) {
            state.apply(*media, now);
        }
        state.tick(now, live);
    }
    return 0;
}
