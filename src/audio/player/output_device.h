#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The default output device as key sounds see it: its name, how it is connected, and its rate.
namespace OutputDevice {
enum class Transport { builtIn, bluetooth, usb, other, airPlay, hdmi, displayPort };

struct Info {
    std::string name;
    Transport transport = Transport::other;
    double sampleRate = 0;  // 0 when the device reports none

    std::optional<double> knownSampleRate() const;
    bool operator==(const Info&) const = default;
};

// The device's connection told from its name, the only hint the sound server gives through ALSA.
Transport transport(std::string_view deviceName);
// The rate of the device when finite and above 0, else 48000.
double rate(const std::optional<Info>& info);
// The word the report shows: "built-in", "Bluetooth", "USB", "other", "AirPlay", "HDMI", "DisplayPort".
std::string_view word(Transport transport);
std::string_view caseName(Transport transport);

// The default output device; none when there is none or the sound system cannot be reached.
std::optional<Info> current();

struct Listed {
    Info info;
    bool isDefault = false;
};
// Every output device the sound system offers, for the probe.
std::vector<Listed> all();
}  // namespace OutputDevice

// What the player needs of an output to keep its I/O buffer small; the output stream is opaque.
class OutputStream;

class OutputBufferControl {
public:
    virtual ~OutputBufferControl() = default;
    // The device an output stream plays on, or none.
    virtual std::optional<uint32_t> device(const OutputStream* stream) = 0;
    // The device's current I/O buffer in frames, or none when it cannot be read.
    virtual std::optional<uint32_t> frames(uint32_t device) = 0;
    // Asks the device for a buffer size; true when accepted.
    virtual bool set(uint32_t frames, uint32_t device) = 0;
};

// Keeps the device's I/O buffer at 128 frames while sounds are live and puts back what it changed.
// Used only on the player's command queue.
class OutputBuffer {
public:
    static constexpr uint32_t askedFrames = 128;

    explicit OutputBuffer(std::shared_ptr<OutputBufferControl> control) : control_(std::move(control)) {}

    void request(uint32_t device);
    void measure();
    void release();

    struct Held {
        uint32_t device = 0;
        uint32_t original = 0;
        bool operator==(const Held&) const = default;
    };
    const std::optional<Held>& held() const { return held_; }
    const std::optional<uint32_t>& asked() const { return asked_; }
    const std::optional<uint32_t>& frames() const { return frames_; }
    bool lags() const { return lags_; }
    OutputBufferControl& control() { return *control_; }

private:
    std::shared_ptr<OutputBufferControl> control_;
    std::optional<Held> held_;
    std::optional<uint32_t> asked_;
    std::optional<uint32_t> frames_;
    bool lags_ = false;
};

}  // namespace orvanta
