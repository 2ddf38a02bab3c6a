#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/overlay/pointer_monitor_installer.h"
#include "app/presentation/pointer_event.h"

namespace orvanta {

// The one road of pointer events to the pointer aids. Each client says which kinds it needs; the
// watcher keeps monitors installed for exactly the union of those needs, so that nothing is listened
// to while no aid is active, and hands each event to the clients that asked for its kind, the click
// effects first. Main thread only.
class PointerWatcher final {
public:
    enum class Client { effects, spotlight };
    using Handler = std::function<void(const PointerEvent&)>;

    // How monitors are installed: one for the kinds in a set of needs, over the whole screen (global)
    // or over the program's own windows (local), answering a registration that removes the monitor
    // when released, or nothing when it could not be installed. The events need no time: the
    // watcher stamps them.
    struct Monitors {
        std::function<std::shared_ptr<void>(PointerNeeds, Handler)> addGlobal;
        std::function<std::shared_ptr<void>(PointerNeeds, Handler)> addLocal;
        std::function<ScreenPoint()> location;

        // Installs nothing; the pointer is at the origin.
        static Monitors inert();
        // Through the program's pointer monitor installer: clicks are the button downs and ups of every
        // button, drags the moves with a button held, moves the others. Events on the overlay's own
        // board, pill and grip are marked; no event is ever swallowed.
        static Monitors from(PointerMonitorInstaller installer);
    };

    PointerWatcher(Monitors monitors, std::function<double()> clock);
    ~PointerWatcher();
    PointerWatcher(const PointerWatcher&) = delete;
    PointerWatcher& operator=(const PointerWatcher&) = delete;

    // A client's needs and handler; empty needs or no handler withdraw the client.
    void set(PointerNeeds needs, Client client, Handler handler);
    ScreenPoint location() const;
    PointerNeeds installed() const { return installed_; }
    std::size_t monitorCount() const { return monitors_.size(); }

    // Told whenever moves start or stop being listened to.
    std::function<void(bool)> onMovesChanged;

private:
    struct Entry {
        PointerNeeds needs;
        Handler handler;
    };

    void deliver(PointerEvent event);

    Monitors source_;
    std::function<double()> clock_;
    std::array<std::optional<Entry>, 2> clients_;
    std::vector<std::shared_ptr<void>> monitors_;
    PointerNeeds installed_;
    std::shared_ptr<PointerWatcher*> self_ = std::make_shared<PointerWatcher*>(this);
};

}  // namespace orvanta
