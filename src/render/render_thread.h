#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta {

// The thread a board renderer belongs to. The main thread is its own case, so that a renderer made for
// the main thread never matches a background thread that happens to reuse an identifier.
class RenderThread {
public:
    using Listener = std::function<void(std::string_view message)>;

    static RenderThread main() { return RenderThread(std::nullopt); }
    static RenderThread other(std::uintptr_t id) { return RenderThread(id); }
    // Main on the main thread, else the calling thread's POSIX identifier.
    static RenderThread current();

    bool isMain() const { return !id_; }
    // None for the main thread.
    std::optional<std::uintptr_t> id() const { return id_; }
    // Whether the calling thread is this one.
    bool isCurrent() const { return *this == current(); }

    // Reports the message when the condition is false; the message is made only then. Never stops the
    // caller.
    template <class MakeMessage>
    static void require(bool condition, MakeMessage&& message) {
        if (condition) {
            return;
        }
        report(std::string(std::forward<MakeMessage>(message)()));
    }

    // Receives the reports instead of the log (checks and tools); answers the listener it replaces.
    static Listener setListener(Listener listener);

    bool operator==(const RenderThread&) const = default;

private:
    explicit RenderThread(std::optional<std::uintptr_t> id) : id_(id) {}
    static void report(const std::string& message);

    std::optional<std::uintptr_t> id_;
};

}  // namespace orvanta
