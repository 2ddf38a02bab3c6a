#include "audio/player/output_device.h"

namespace orvanta {

void OutputBuffer::request(uint32_t device) {
    if (held_) {
        control_->set(held_->original, held_->device);
    }
    if (held_ || asked_) {
        held_.reset();
        frames_.reset();
        lags_ = false;
    }
    asked_ = device;
    const std::optional<uint32_t> before = control_->frames(device);
    if (!before) {
        lags_ = true;
        return;
    }
    if (control_->set(askedFrames, device)) {
        held_ = Held{device, *before};
    }
    measure();
}

void OutputBuffer::measure() {
    const std::optional<uint32_t> device = held_ ? std::optional(held_->device) : asked_;
    if (!device) {
        return;
    }
    frames_ = control_->frames(*device);
    lags_ = !frames_ || *frames_ >= askedFrames + 1;
}

void OutputBuffer::release() {
    if (held_) {
        control_->set(held_->original, held_->device);
    }
    held_.reset();
    asked_.reset();
    frames_.reset();
    lags_ = false;
}

}  // namespace orvanta
