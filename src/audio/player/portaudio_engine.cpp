#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "audio/player/audio_engine.h"
#include "audio/player/host_time.h"
#include "audio/player/output_device.h"

namespace orvanta {

class OutputStream {
public:
    PaStream* stream = nullptr;
    PaDeviceIndex device = paNoDevice;
    double sampleRate = 0;
};

namespace {

// PortAudio, opened the first time a sound session is made. Linked with the program it brought ALSA,
// JACK and Berkeley DB along, each loaded and relocated at every start before main() ran, while key
// sounds stay off until the person turns them on. Opened once and kept for the process: a stream's
// callback may run until the end.
struct PortAudio {
    decltype(&::Pa_Initialize) initialize = nullptr;
    decltype(&::Pa_Terminate) terminate = nullptr;
    decltype(&::Pa_HostApiTypeIdToHostApiIndex) hostApiTypeIdToHostApiIndex = nullptr;
    decltype(&::Pa_GetHostApiInfo) getHostApiInfo = nullptr;
    decltype(&::Pa_GetDefaultOutputDevice) getDefaultOutputDevice = nullptr;
    decltype(&::Pa_GetDeviceInfo) getDeviceInfo = nullptr;
    decltype(&::Pa_IsStreamActive) isStreamActive = nullptr;
    decltype(&::Pa_StartStream) startStream = nullptr;
    decltype(&::Pa_StopStream) stopStream = nullptr;
    decltype(&::Pa_OpenStream) openStream = nullptr;
    decltype(&::Pa_GetStreamInfo) getStreamInfo = nullptr;
    decltype(&::Pa_CloseStream) closeStream = nullptr;
    decltype(&::Pa_GetDeviceCount) getDeviceCount = nullptr;
    // ALSA's error hook, from the library PortAudio itself brought in.
    decltype(&::snd_lib_error_set_handler) setAlsaErrorHandler = nullptr;
    // libjack's message hooks, from the library PortAudio brought in, when it did.
    using JackMessageFunction = void (*)(const char*);
    void (*setJackErrorFunction)(JackMessageFunction) = nullptr;
    void (*setJackInfoFunction)(JackMessageFunction) = nullptr;
    bool loaded = false;
};

template <typename Function>
bool portAudioSymbol(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

const PortAudio& portAudio() {
    static const PortAudio library = [] {
        PortAudio pa;
        void* handle = dlopen("libportaudio.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return pa;
        }
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            portAudioSymbol(alsa, "snd_lib_error_set_handler", pa.setAlsaErrorHandler);
        }
        // PortAudio looks for a JACK server before ALSA; where none runs, libjack prints its failed
        // connection on standard error at every look. The desktop's server is reached through ALSA.
        if (void* jack = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
            portAudioSymbol(jack, "jack_set_error_function", pa.setJackErrorFunction);
            portAudioSymbol(jack, "jack_set_info_function", pa.setJackInfoFunction);
        }
        pa.loaded =
            portAudioSymbol(handle, "Pa_Initialize", pa.initialize) &&
            portAudioSymbol(handle, "Pa_Terminate", pa.terminate) &&
            portAudioSymbol(handle, "Pa_HostApiTypeIdToHostApiIndex", pa.hostApiTypeIdToHostApiIndex) &&
            portAudioSymbol(handle, "Pa_GetHostApiInfo", pa.getHostApiInfo) &&
            portAudioSymbol(handle, "Pa_GetDefaultOutputDevice", pa.getDefaultOutputDevice) &&
            portAudioSymbol(handle, "Pa_GetDeviceInfo", pa.getDeviceInfo) &&
            portAudioSymbol(handle, "Pa_IsStreamActive", pa.isStreamActive) &&
            portAudioSymbol(handle, "Pa_StartStream", pa.startStream) &&
            portAudioSymbol(handle, "Pa_StopStream", pa.stopStream) &&
            portAudioSymbol(handle, "Pa_OpenStream", pa.openStream) &&
            portAudioSymbol(handle, "Pa_GetStreamInfo", pa.getStreamInfo) &&
            portAudioSymbol(handle, "Pa_CloseStream", pa.closeStream) &&
            portAudioSymbol(handle, "Pa_GetDeviceCount", pa.getDeviceCount);
        return pa;
    }();
    return library;
}

// PortAudio's set-up calls are not safe from two threads at once; the callback never takes this.
std::timed_mutex& portAudioMutex() {
    static std::timed_mutex mutex;
    return mutex;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

// One initialisation of PortAudio; the device list is read when it is made, so a new session sees
// devices that came or went.
class Session {
public:
    Session() {
        if (!portAudio().loaded) {
            return;
        }
        static std::once_flag quiet;
        // ALSA prints every card it cannot open to standard error while PortAudio looks around.
        std::call_once(quiet, [] {
            if (portAudio().setAlsaErrorHandler) {
                portAudio().setAlsaErrorHandler(quietAlsa);
            }
            if (portAudio().setJackErrorFunction && portAudio().setJackInfoFunction) {
                portAudio().setJackErrorFunction(quietJack);
                portAudio().setJackInfoFunction(quietJack);
            }
        });
        ok_ = portAudio().initialize() == paNoError;
    }
    ~Session() {
        if (ok_) {
            portAudio().terminate();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

PaHostApiIndex alsaHostApi() {
    return portAudio().hostApiTypeIdToHostApiIndex(paALSA);
}

// The default output of the ALSA host API, which reaches the sound server on a desktop.
PaDeviceIndex defaultOutput() {
    const PaHostApiIndex alsa = alsaHostApi();
    if (alsa >= 0) {
        if (const PaHostApiInfo* info = portAudio().getHostApiInfo(alsa);
            info && info->defaultOutputDevice >= 0) {
            return info->defaultOutputDevice;
        }
    }
    return portAudio().getDefaultOutputDevice();
}

OutputDevice::Info infoOf(PaDeviceIndex index) {
    const PaDeviceInfo* device = portAudio().getDeviceInfo(index);
    if (device == nullptr) {
        return {};
    }
    OutputDevice::Info info;
    info.name = device->name ? device->name : "";
    info.transport = OutputDevice::transport(info.name);
    info.sampleRate = std::isfinite(device->defaultSampleRate) && device->defaultSampleRate > 0
                          ? device->defaultSampleRate
                          : 0;
    return info;
}

int renderCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* user) {
    auto* core = static_cast<RenderCore*>(user);
    auto* const* channels = static_cast<float* const*>(output);
    const std::array<float*, 2> buffers{channels[0], channels[1]};
    core->render(HostTime::now(), static_cast<int>(frames), buffers);
    return paContinue;
}

class PortAudioEngine final : public AudioEngine {
public:
    explicit PortAudioEngine(RenderCore& core) : core_(core) {}
    ~PortAudioEngine() override { close(); }

    bool isRunning() const override { return running_; }

    bool start() override {
        std::unique_lock lock(portAudioMutex(), std::chrono::seconds(2));
        if (!lock.owns_lock()) {
            return false;
        }
        if (stream_.stream != nullptr) {
            if (portAudio().isStreamActive(stream_.stream) == 1 ||
                portAudio().startStream(stream_.stream) == paNoError) {
                running_ = true;
                return true;
            }
            // The device went away or changed under the stream: look again from a fresh session.
            closeLocked();
        }
        if (!open()) {
            closeLocked();
            // Said once a run: the person hears nothing and the program goes on without sound.
            static std::once_flag said;
            std::call_once(said,
                           [] { std::fputs("Key sounds: no sound output could be opened.\n", stderr); });
            return false;
        }
        running_ = portAudio().startStream(stream_.stream) == paNoError;
        if (!running_) {
            closeLocked();
        }
        return running_;
    }

    void pause() override {
        std::unique_lock lock(portAudioMutex(), std::chrono::seconds(2));
        if (lock.owns_lock() && stream_.stream != nullptr) {
            portAudio().stopStream(stream_.stream);
        }
        running_ = false;
    }

    void stop() override { close(); }

    double outputRate() const override { return stream_.sampleRate; }
    const OutputStream* stream() const override { return stream_.stream ? &stream_ : nullptr; }

private:
    bool open() {
        session_ = std::make_unique<Session>();
        if (!session_->ok()) {
            return false;
        }
        const PaDeviceIndex device = defaultOutput();
        const PaDeviceInfo* info = device >= 0 ? portAudio().getDeviceInfo(device) : nullptr;
        if (info == nullptr || info->maxOutputChannels < 2) {
            return false;
        }
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = 2;
        parameters.sampleFormat = paFloat32 | paNonInterleaved;
        parameters.suggestedLatency = info->defaultLowOutputLatency;
        const double rate = info->defaultSampleRate > 0 ? info->defaultSampleRate : 48000;
        PaStream* stream = nullptr;
        if (portAudio().openStream(&stream, nullptr, &parameters, rate, KeySoundPlayerBufferFrames, paNoFlag,
                                   renderCallback, &core_) != paNoError) {
            return false;
        }
        stream_.stream = stream;
        stream_.device = device;
        const PaStreamInfo* streamInfo = portAudio().getStreamInfo(stream);
        stream_.sampleRate = streamInfo && streamInfo->sampleRate > 0 ? streamInfo->sampleRate : rate;
        return true;
    }

    // A backend stuck in another call keeps the stream open rather than hanging this thread too.
    void close() {
        std::unique_lock lock(portAudioMutex(), std::chrono::seconds(2));
        if (lock.owns_lock()) {
            closeLocked();
        }
    }

    void closeLocked() {
        if (stream_.stream != nullptr) {
            portAudio().stopStream(stream_.stream);
            portAudio().closeStream(stream_.stream);
        }
        stream_ = OutputStream{};
        running_ = false;
        session_.reset();
    }

    static constexpr unsigned long KeySoundPlayerBufferFrames = OutputBuffer::askedFrames;

    RenderCore& core_;
    std::unique_ptr<Session> session_;
    OutputStream stream_;
    bool running_ = false;
};

class StreamBufferControl final : public OutputBufferControl {
public:
    std::optional<uint32_t> device(const OutputStream* stream) override {
        if (stream == nullptr || stream->stream == nullptr) {
            return std::nullopt;
        }
        stream_ = stream;
        return static_cast<uint32_t>(stream->device) + 1;  // 0 means no device
    }

    std::optional<uint32_t> frames(uint32_t device) override {
        if (stream_ == nullptr || stream_->stream == nullptr ||
            static_cast<uint32_t>(stream_->device) + 1 != device) {
            return std::nullopt;
        }
        std::unique_lock lock(portAudioMutex(), std::chrono::milliseconds(500));
        const PaStreamInfo* info = lock.owns_lock() ? portAudio().getStreamInfo(stream_->stream) : nullptr;
        if (info == nullptr || !(info->outputLatency >= 0) || !(info->sampleRate > 0)) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(std::lround(info->outputLatency * info->sampleRate));
    }

    // The stream asked for its buffer size when it opened; putting it back needs nothing.
    bool set(uint32_t, uint32_t) override { return true; }

private:
    const OutputStream* stream_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioEngine> makePortAudioEngine(RenderCore& core) {
    return std::make_unique<PortAudioEngine>(core);
}

std::shared_ptr<OutputBufferControl> makeStreamBufferControl() {
    return std::make_shared<StreamBufferControl>();
}

std::optional<OutputDevice::Info> OutputDevice::current() {
    std::unique_lock lock(portAudioMutex(), std::chrono::milliseconds(500));
    if (!lock.owns_lock()) {
        return std::nullopt;
    }
    Session session;
    if (!session.ok()) {
        return std::nullopt;
    }
    const PaDeviceIndex device = defaultOutput();
    if (device < 0) {
        return std::nullopt;
    }
    return infoOf(device);
}

std::vector<OutputDevice::Listed> OutputDevice::all() {
    std::vector<Listed> devices;
    std::unique_lock lock(portAudioMutex(), std::chrono::seconds(2));
    if (!lock.owns_lock()) {
        return devices;
    }
    Session session;
    if (!session.ok()) {
        return devices;
    }
    const PaDeviceIndex fallback = defaultOutput();
    const PaHostApiIndex alsa = alsaHostApi();
    for (PaDeviceIndex index = 0; index < portAudio().getDeviceCount(); ++index) {
        const PaDeviceInfo* info = portAudio().getDeviceInfo(index);
        if (info == nullptr || info->maxOutputChannels < 1 || (alsa >= 0 && info->hostApi != alsa)) {
            continue;
        }
        devices.push_back({infoOf(index), index == fallback});
    }
    return devices;
}

}  // namespace orvanta
