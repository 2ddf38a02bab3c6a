#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "input/secure/terminal_prompts.h"

namespace orvanta {

// Whether keys are being typed where they must not be shown, and which process holds that place.
class SecureInput {
public:
    virtual ~SecureInput() = default;
    virtual bool isOn() const = 0;
    virtual std::optional<int32_t> ownerPID() const = 0;
    // The window in front belongs to process `pid` now (0 for none).
    virtual void frontChanged(int32_t /*pid*/) {}
};

// A process identifier as a report gives it: only 1 to 2,147,483,647 names a process.
std::optional<int32_t> validProcessID(int64_t pid);

// The focused object, as the accessibility service reports a change of focus.
struct FocusChange {
    bool focused = false;  // gained, or lost
    bool isPasswordField = false;
    int64_t pid = 0;  // the process of the object's application
    bool operator==(const FocusChange&) const = default;
};

// The secure-input state kept from focus changes: on while a password field has the focus. Written by
// the accessibility thread, read from any thread.
class FocusSecureInput final : public SecureInput {
public:
    void focusChanged(const FocusChange& change);
    // The accessibility service went away: nothing is known to be secure.
    void clear();
    // Runs `action` on the thread that reports, after each change of whether it is on or who holds it.
    void setOnChange(std::function<void()> action);

    bool isOn() const override;
    std::optional<int32_t> ownerPID() const override;

private:
    void changedFrom(bool on, std::optional<int32_t> owner, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::function<void()> onChange_;
    bool on_ = false;
    std::optional<int32_t> owner_;
};

// Secure input as this desktop has it: a password field with the focus (its process holds it), or the
// terminal in front while one of its devices waits for a password (the terminal holds it). The terminal
// is asked on the main thread, at each isOn(); ownerPID() names what the last isOn() found.
class DesktopSecureInput final : public SecureInput {
public:
    DesktopSecureInput(std::shared_ptr<SecureInput> passwordFields,
                       std::shared_ptr<TerminalPrompts> terminals);

    void frontChanged(int32_t pid) override;
    bool isOn() const override;
    std::optional<int32_t> ownerPID() const override;

private:
    std::shared_ptr<SecureInput> passwordFields_;
    std::shared_ptr<TerminalPrompts> terminals_;
    mutable std::optional<int32_t> terminal_;
};

}  // namespace orvanta
