#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "input/secure/terminal_prompts.h"

namespace orvanta::testing {

// Terminals whose prompts a test sets: the processes in `waiting` wait for a password while in front.
class FakeTerminalPrompts final : public TerminalPrompts {
public:
    void frontChanged(int32_t pid) override {
        front = pid;
        fronts.push_back(pid);
    }
    std::optional<int32_t> waitingTerminal() override {
        ++asks;
        if (front > 0 && waiting.contains(front))
            return front;
        return std::nullopt;
    }

    std::set<int32_t> waiting;
    int32_t front = 0;
    std::vector<int32_t> fronts;
    int asks = 0;
};

}  // namespace orvanta::testing
