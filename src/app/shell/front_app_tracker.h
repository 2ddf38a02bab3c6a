#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/shortcuts/front_app.h"

namespace orvanta {

// The window the desktop says is active, as X11 describes it.
struct ActiveWindow {
    int32_t pid = 0;  // 0 when the window does not say
    std::string wmInstance;
    std::string wmClass;
    bool operator==(const ActiveWindow&) const = default;
};

// Where the active window comes from: the live one follows _NET_ACTIVE_WINDOW on the root window.
class ActiveWindowSource {
public:
    virtual ~ActiveWindowSource() = default;
    virtual std::optional<ActiveWindow> current() const = 0;
    // Called on the main thread whenever the active window changes; none when no window is active.
    virtual void setOnChange(std::function<void(const std::optional<ActiveWindow>&)> onChange) = 0;
};

// Where the application of a window is looked up (desktop entries are files, so off the main thread)
// and where the answer is handed back.
struct FrontAppReading {
    std::function<void(std::function<void()>)> offMain;
    std::function<void(std::function<void()>)> toMain;

    // Both at once, on the calling thread.
    static FrontAppReading immediate();
};

// Follows the front application and publishes it, ignoring this program's own windows so that opening
// its menus does not change what the board shows. A newer activation makes an older lookup void.
class FrontAppTracker final : public std::enable_shared_from_this<FrontAppTracker> {
public:
    // The application a window belongs to; nothing when the window says too little to tell.
    using Lookup = std::function<std::optional<FrontApp>(const ActiveWindow&)>;

    static std::shared_ptr<FrontAppTracker> make(ActiveWindowSource& source, int32_t ownPid, Lookup lookup,
                                                 FrontAppReading reading);
    ~FrontAppTracker();

    const std::optional<FrontApp>& current() const { return current_; }
    // Called after current() changed.
    std::function<void(const std::optional<FrontApp>&)> onChange;

private:
    FrontAppTracker(ActiveWindowSource& source, int32_t ownPid, Lookup lookup, FrontAppReading reading);
    void activated(const std::optional<ActiveWindow>& window);
    void publish(const std::optional<FrontApp>& app);

    ActiveWindowSource& source_;
    int32_t ownPid_;
    Lookup lookup_;
    FrontAppReading reading_;
    std::optional<FrontApp> current_;
    uint64_t generation_ = 0;
};

}  // namespace orvanta
