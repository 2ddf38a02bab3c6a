#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/combos/key_modifiers.h"
#include "core/overlay/screen_geometry.h"

class QWindow;

namespace orvanta {

class X11Connection;

// The pointer events a monitor can watch, one bit each.
enum class PointerEventType : uint8_t {
    leftDown,
    leftUp,
    rightDown,
    rightUp,
    otherDown,
    otherUp,
    moved,
    leftDragged,
    rightDragged,
    otherDragged,
};

struct PointerEventMask {
    uint32_t bits = 0;

    static constexpr PointerEventMask of(PointerEventType type) { return {1u << static_cast<int>(type)}; }
    constexpr PointerEventMask operator|(PointerEventMask other) const { return {bits | other.bits}; }
    constexpr bool contains(PointerEventType type) const { return (bits & of(type).bits) != 0; }
    constexpr bool isEmpty() const { return bits == 0; }
    bool operator==(const PointerEventMask&) const = default;
};

// One pointer event as a monitor hands it on.
struct PointerMonitorEvent {
    PointerEventType type = PointerEventType::moved;
    // 0 left, 1 right, 2 middle, 3 and up the side buttons; 0 for a move.
    int buttonNumber = 0;
    KeyModifiers modifiers;
    // Global screen points (origin bottom left, y up).
    ScreenPoint location;
    // The program's own window the event went to; null for events going to other programs.
    QWindow* window = nullptr;
};

// An installed monitor; it stays until removed (or until the last token goes).
class PointerMonitor {
public:
    virtual ~PointerMonitor() = default;
    virtual void remove() = 0;
};
using PointerMonitorToken = std::shared_ptr<PointerMonitor>;

// How pointer events anywhere on screen are watched, and the pointer read: global monitors see events
// going to other programs, local ones the events of the program's own windows (a local handler may
// swallow an event by answering none). An event is seen by exactly one of the two kinds. Handlers run
// on the main thread. Only what the installed monitors ask for is read from the X server.
struct PointerMonitorInstaller {
    using GlobalHandler = std::function<void(const PointerMonitorEvent&)>;
    using LocalHandler = std::function<std::optional<PointerMonitorEvent>(const PointerMonitorEvent&)>;

    // Each answers the monitor, or null when it could not be installed.
    std::function<PointerMonitorToken(PointerEventMask, GlobalHandler)> addGlobal;
    std::function<PointerMonitorToken(PointerEventMask, LocalHandler)> addLocal;
    // Where the pointer is now, in global screen points.
    std::function<ScreenPoint()> location;
    // Whether the primary button is held now.
    std::function<bool()> isButtonDown;

    // Over XInput2 raw events of the shared connection (global) and the application's own window
    // events (local). Without a usable connection, global monitors cannot be installed.
    static PointerMonitorInstaller live(std::shared_ptr<X11Connection> connection);
    // Installs nothing; the pointer rests at (0, 0) with no button down.
    static PointerMonitorInstaller inert();
};

// The overlay's own panels that take clicks (board, pill, grip) mark themselves with this property, so
// that pointer clients can tell a click on the overlay from one elsewhere.
inline constexpr const char* overlayPanelProperty = "orvantaOverlayPanel";

}  // namespace orvanta
