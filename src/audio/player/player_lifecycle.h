#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/settings/presentation_settings.h"

namespace orvanta {

// Decides when the key-sound engine runs. A plain value: the caller feeds it events with the time in
// seconds and carries out the commands it answers, in order.
class PlayerLifecycle {
public:
    static constexpr double restAfter = 30;
    static constexpr std::string_view startProblem =
        "Sounds could not start. Check your sound output in the desktop's sound settings.";

    struct Bank {
        SoundPack pack = SoundPack::linear;
        double rate = 0;
        bool operator==(const Bank&) const = default;
    };

    enum class Engine { stopped, running, paused };
    enum class State { off, preparing, running, resting };

    struct MakeBank {
        SoundPack pack;
        double sampleRate;
        bool operator==(const MakeBank&) const = default;
    };
    struct RequestBuffer {
        bool operator==(const RequestBuffer&) const = default;
    };
    struct Start {
        bool operator==(const Start&) const = default;
    };
    struct Pause {
        bool operator==(const Pause&) const = default;
    };
    struct Stop {
        bool operator==(const Stop&) const = default;
    };
    struct ReleaseBuffer {
        bool operator==(const ReleaseBuffer&) const = default;
    };
    using Command = std::variant<MakeBank, RequestBuffer, Start, Pause, Stop, ReleaseBuffer>;
    using Commands = std::vector<Command>;

    Commands want(std::optional<SoundPack> pack, bool allowed, double sampleRate, double now);
    Commands bankReady(double now);
    Commands keyDown(double now);
    Commands tick(double now);
    std::optional<double> nextDeadline() const;
    Commands configurationChanged(double sampleRate, double now);
    Commands startFailed();
    Commands quit();
    bool isCurrent(int build) const;

    State state() const;
    int buildNumber() const { return buildNumber_; }
    const std::optional<std::string>& problem() const { return problem_; }
    Engine engine() const { return engine_; }
    bool bufferHeld() const { return bufferHeld_; }
    const std::optional<Bank>& ready() const { return ready_; }

private:
    void halt(Commands& commands);
    void begin(double deadline, Commands& commands);

    std::optional<SoundPack> wanted_;
    std::optional<Bank> ready_;
    std::optional<Bank> building_;
    Engine engine_ = Engine::stopped;
    bool bufferHeld_ = false;
    std::optional<double> restDeadline_;
    std::optional<std::string> problem_;
    int buildNumber_ = 0;
};

// "makeBank", "requestBuffer"... for logs and the probe.
std::string_view caseName(const PlayerLifecycle::Command& command);

}  // namespace orvanta
