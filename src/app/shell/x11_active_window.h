#pragma once
#include <memory>

#include "app/shell/front_app_tracker.h"
#include "input/x11/x11_connection.h"

namespace orvanta {

// The active window as the window manager announces it on the root window (_NET_ACTIVE_WINDOW), with
// the process (_NET_WM_PID) and class (WM_CLASS) the window gives, read on the shared connection.
// Without a window manager that sets the property there is no active window.
class X11ActiveWindowSource final : public ActiveWindowSource, public X11EventHandler {
public:
    explicit X11ActiveWindowSource(std::shared_ptr<X11Connection> connection);
    ~X11ActiveWindowSource() override;
    X11ActiveWindowSource(const X11ActiveWindowSource&) = delete;
    X11ActiveWindowSource& operator=(const X11ActiveWindowSource&) = delete;

    std::optional<ActiveWindow> current() const override;
    void setOnChange(std::function<void(const std::optional<ActiveWindow>&)> onChange) override;

    void handleEvent(XEvent& event) override;

private:
    std::shared_ptr<X11Connection> connection_;
    unsigned long activeAtom_ = 0;
    unsigned long pidAtom_ = 0;
    std::function<void(const std::optional<ActiveWindow>&)> onChange_;
};

}  // namespace orvanta
