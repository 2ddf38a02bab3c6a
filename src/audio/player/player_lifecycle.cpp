#include "audio/player/player_lifecycle.h"

namespace orvanta {

void PlayerLifecycle::halt(Commands& commands) {
    if (engine_ != Engine::stopped) {
        commands.push_back(Stop{});
        engine_ = Engine::stopped;
    }
    if (bufferHeld_) {
        commands.push_back(ReleaseBuffer{});
        bufferHeld_ = false;
    }
    restDeadline_.reset();
}

void PlayerLifecycle::begin(double deadline, Commands& commands) {
    if (!bufferHeld_) {
        commands.push_back(RequestBuffer{});
        bufferHeld_ = true;
    }
    commands.push_back(Start{});
    engine_ = Engine::running;
    restDeadline_ = deadline;
    problem_.reset();
}

PlayerLifecycle::Commands PlayerLifecycle::want(std::optional<SoundPack> pack, bool allowed,
                                                double sampleRate, double now) {
    Commands commands;
    if (!pack) {
        problem_.reset();
        wanted_.reset();
        halt(commands);
        return commands;
    }
    if (!allowed) {
        wanted_.reset();
        halt(commands);
        return commands;
    }
    wanted_ = pack;
    const Bank bank{*pack, sampleRate};
    if (ready_ == bank) {
        if (building_) {
            building_.reset();
            ++buildNumber_;
        }
        if (engine_ == Engine::stopped) {
            begin(now + restAfter, commands);
        }
    } else if (building_ != bank) {
        building_ = bank;
        ++buildNumber_;
        commands.push_back(MakeBank{*pack, sampleRate});
    }
    return commands;
}

PlayerLifecycle::Commands PlayerLifecycle::bankReady(double now) {
    Commands commands;
    if (!building_) {
        return commands;
    }
    ready_ = building_;
    building_.reset();
    ++buildNumber_;
    if (wanted_ && *wanted_ == ready_->pack && engine_ == Engine::stopped) {
        begin(now + restAfter, commands);
    }
    return commands;
}

PlayerLifecycle::Commands PlayerLifecycle::keyDown(double now) {
    Commands commands;
    switch (engine_) {
        case Engine::stopped:
            break;
        case Engine::running:
            restDeadline_ = now + restAfter;
            break;
        case Engine::paused:
            begin(now + restAfter, commands);
            break;
    }
    return commands;
}

PlayerLifecycle::Commands PlayerLifecycle::tick(double now) {
    Commands commands;
    if (engine_ == Engine::running && restDeadline_ && *restDeadline_ <= now) {
        engine_ = Engine::paused;
        restDeadline_.reset();
        commands.push_back(Pause{});
    }
    return commands;
}

std::optional<double> PlayerLifecycle::nextDeadline() const {
    return engine_ == Engine::running ? restDeadline_ : std::nullopt;
}

PlayerLifecycle::Commands PlayerLifecycle::configurationChanged(double sampleRate, double now) {
    Commands commands;
    if (!wanted_) {
        return commands;
    }
    const double deadline = restDeadline_.value_or(now + restAfter);
    const bool wasStopped = engine_ == Engine::stopped;
    halt(commands);
    const Bank bank{*wanted_, sampleRate};
    if (ready_ == bank) {
        const bool wasBuilding = building_.has_value();
        building_.reset();
        if (wasBuilding) {
            ++buildNumber_;
            begin(deadline, commands);
        } else if (wasStopped && !problem_) {
            // Nothing was playing and nothing went wrong: the bank still fits, nothing to restart.
        } else {
            begin(deadline, commands);
        }
        return commands;
    }
    if (building_ == bank) {
        return commands;
    }
    building_ = bank;
    ++buildNumber_;
    commands.push_back(MakeBank{*wanted_, sampleRate});
    return commands;
}

PlayerLifecycle::Commands PlayerLifecycle::startFailed() {
    Commands commands;
    halt(commands);
    problem_ = std::string(startProblem);
    return commands;
}

PlayerLifecycle::Commands PlayerLifecycle::quit() {
    Commands commands;
    wanted_.reset();
    halt(commands);
    return commands;
}

bool PlayerLifecycle::isCurrent(int build) const {
    return building_.has_value() && buildNumber_ == build;
}

PlayerLifecycle::State PlayerLifecycle::state() const {
    switch (engine_) {
        case Engine::running:
            return State::running;
        case Engine::paused:
            return State::resting;
        case Engine::stopped:
            break;
    }
    return wanted_ && building_ ? State::preparing : State::off;
}

std::string_view caseName(const PlayerLifecycle::Command& command) {
    constexpr std::string_view names[] = {"makeBank", "requestBuffer", "start",
                                          "pause",    "stop",          "releaseBuffer"};
    return names[command.index()];
}

}  // namespace orvanta
