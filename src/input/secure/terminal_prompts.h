#pragma once
#include <cstdint>
#include <optional>

namespace orvanta {

// Password prompts in terminals. No accessibility bus tells of them: sudo, ssh, passwd, su, `read -s` and
// getpass() turn echo off on their terminal device and keep its line editing on while they wait, and
// that is what is asked of the devices the window in front shows. Main thread only.
class TerminalPrompts {
public:
    virtual ~TerminalPrompts() = default;
    // The window in front now belongs to process `pid` (0: none, or a window that does not say). Whether
    // that process is a terminal is worked out here, once, so that typing anywhere else asks nothing.
    virtual void frontChanged(int32_t pid) = 0;
    // The process of the terminal in front while one of the devices it shows waits for a password; none
    // otherwise. Asked at each key press, before the key is shown.
    virtual std::optional<int32_t> waitingTerminal() = 0;
};

}  // namespace orvanta
