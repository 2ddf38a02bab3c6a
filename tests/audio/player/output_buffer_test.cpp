#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "audio/player/output_device.h"

namespace orvanta {
namespace {

// Devices by number with their buffer sizes; a device missing from `sizes` cannot be read.
class FakeBufferControl final : public OutputBufferControl {
public:
    std::optional<uint32_t> device(const OutputStream*) override { return std::nullopt; }
    std::optional<uint32_t> frames(uint32_t device) override {
        const auto found = sizes.find(device);
        return found == sizes.end() ? std::nullopt : std::optional(found->second);
    }
    bool set(uint32_t frames, uint32_t device) override {
        writes.emplace_back(device, frames);
        if (refuses.contains(device) || !sizes.contains(device)) {
            return false;
        }
        sizes[device] = frames;
        return true;
    }

    std::map<uint32_t, uint32_t> sizes;
    std::set<uint32_t> refuses;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
};

TEST(OutputBuffer, AcceptedRequestIsHeldAndRestored) {
    auto control = std::make_shared<FakeBufferControl>();
    control->sizes = {{1, 512}};
    OutputBuffer buffer(control);
    buffer.request(1);
    EXPECT_EQ(buffer.held(), (OutputBuffer::Held{1, 512}));
    EXPECT_EQ(buffer.frames(), 128u);
    EXPECT_FALSE(buffer.lags());
    buffer.release();
    EXPECT_EQ(control->sizes[1], 512u);
    EXPECT_EQ(buffer.held(), std::nullopt);
    EXPECT_EQ(buffer.frames(), std::nullopt);
}

TEST(OutputBuffer, RefusedAndUnreadableDevices) {
    auto control = std::make_shared<FakeBufferControl>();
    control->sizes = {{1, 256}, {2, 64}};
    control->refuses = {1, 2};
    OutputBuffer buffer(control);
    buffer.request(1);
    EXPECT_EQ(buffer.held(), std::nullopt);
    EXPECT_EQ(buffer.frames(), 256u);
    EXPECT_TRUE(buffer.lags());
    buffer.request(2);
    EXPECT_EQ(buffer.frames(), 64u);
    EXPECT_FALSE(buffer.lags());
    buffer.request(3);
    EXPECT_TRUE(buffer.lags());
    EXPECT_EQ(buffer.frames(), std::nullopt);
    EXPECT_EQ(buffer.held(), std::nullopt);
    control->writes.clear();
    buffer.release();
    EXPECT_TRUE(control->writes.empty());  // nothing held, nothing to restore
}

TEST(OutputBuffer, SecondRequestPutsTheFirstDeviceBackFirst) {
    auto control = std::make_shared<FakeBufferControl>();
    control->sizes = {{1, 512}, {2, 1024}};
    OutputBuffer buffer(control);
    buffer.request(1);
    buffer.request(2);
    EXPECT_EQ(control->sizes[1], 512u);
    EXPECT_EQ(buffer.held(), (OutputBuffer::Held{2, 1024}));
    const std::vector<std::pair<uint32_t, uint32_t>> writes{{1, 128}, {1, 512}, {2, 128}};
    EXPECT_EQ(control->writes, writes);
}

TEST(OutputDevice, TransportFromTheName) {
    using T = OutputDevice::Transport;
    const struct {
        const char* name;
        T transport;
    } cases[] = {
        {"default", T::builtIn},
        {"HDA Intel PCH: ALC257 Analog (hw:0,0)", T::builtIn},
        {"HDA Intel PCH: HDMI 0 (hw:0,3)", T::hdmi},
        {"DisplayPort 1", T::displayPort},
        {"USB Audio Device: - (hw:2,0)", T::usb},
        {"bluez_output.AC_80_0A.a2dp-sink", T::bluetooth},
        {"WH-1000XM4 Bluetooth", T::bluetooth},
        {"", T::builtIn},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputDevice::transport(c.name), c.transport) << c.name;
    }
}

TEST(OutputDevice, RateFallsBackTo48k) {
    EXPECT_EQ(OutputDevice::rate(std::nullopt), 48000);
    EXPECT_EQ(OutputDevice::rate(OutputDevice::Info{"x", OutputDevice::Transport::usb, 0}), 48000);
    EXPECT_EQ(OutputDevice::rate(OutputDevice::Info{"x", OutputDevice::Transport::usb, INFINITY}), 48000);
    EXPECT_EQ(OutputDevice::rate(OutputDevice::Info{"x", OutputDevice::Transport::usb, 44100}), 44100);
}

}  // namespace
}  // namespace orvanta
