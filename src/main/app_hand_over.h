#pragma once

#include <filesystem>
#include <string>

namespace orvanta {

// Hands a link to the running program over its session-bus name, starting the program in the background
// first when none runs. Everything, the start included, must be done within one time limit.
class AppHandOver final {
public:
    enum class Outcome {
        taken,
        refused,
        fileProblem,
        droppedInBurst,
        notDelivered,
        notInstalled,
        noDisplay,
        noSessionBus
    };
    struct Answer {
        Outcome outcome = Outcome::notDelivered;
        std::string sentence;  // why the program refused the command, or what file stopped it
    };

    AppHandOver(std::filesystem::path application, double seconds)
        : application_(std::move(application)), seconds_(seconds) {}

    // Waits for the program's answer: done, or refused with its sentence. Without a session bus (no
    // address, and no bus of the user's in the runtime folder) nothing is tried: the bus library would
    // start a private bus of its own, and a program started on it would run beside the person's.
    Answer hand(const std::string& link) const;

private:
    std::filesystem::path application_;
    double seconds_;
};

}  // namespace orvanta
