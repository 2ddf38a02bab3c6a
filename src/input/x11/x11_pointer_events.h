#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"

namespace orvanta {

// One pointer button going down or up, or the pointer having moved, anywhere on the display.
struct X11PointerEvent {
    enum class Kind : uint8_t { down, up, motion };
    Kind kind = Kind::motion;
    // The X button number (1 left, 2 middle, 3 right, 8 and up the side buttons); 0 for a motion.
    int button = 0;
    bool operator==(const X11PointerEvent&) const = default;
};

// Where the pointer is and what is held, as the server says now.
struct X11PointerState {
    int rootX = 0;
    int rootY = 0;
    // The top-level window under the pointer (its input shape counted), 0 for the root.
    uint32_t child = 0;
    // The core modifier and button state (ShiftMask ... Button5Mask).
    unsigned mask = 0;
    bool operator==(const X11PointerState&) const = default;
};

// The global pointer stream of an X display: XInput2 raw button and motion events of the master
// pointers, read on the shared connection. Only what is asked for is selected, so that nothing is
// read while no one listens. The wheel's buttons (4 to 7) are scrolling, not clicks, and are left out.
// Motions read in one burst are handed on as one, after the burst.
class X11PointerEvents final : public X11EventHandler {
public:
    static std::expected<std::unique_ptr<X11PointerEvents>, X11Error> open(
        std::shared_ptr<X11Connection> connection);
    ~X11PointerEvents() override;
    X11PointerEvents(const X11PointerEvents&) = delete;
    X11PointerEvents& operator=(const X11PointerEvents&) = delete;

    void select(bool buttons, bool motion);
    bool selectsButtons() const { return buttons_; }
    bool selectsMotion() const { return motion_; }

    std::function<void(const X11PointerEvent&)> onEvent;

    // A round trip; nothing when the server did not answer.
    std::optional<X11PointerState> query() const;

    void handleEvent(XEvent& event) override;
    void eventsRead() override;

private:
    explicit X11PointerEvents(std::shared_ptr<X11Connection> connection, int xiOpcode);

    std::shared_ptr<X11Connection> connection_;
    int xiOpcode_ = 0;
    bool buttons_ = false;
    bool motion_ = false;
    bool moved_ = false;
};

}  // namespace orvanta
