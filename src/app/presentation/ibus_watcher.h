#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "core/keys/key_id.h"
#include "core/pill/input_method_hold.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {

// The input method the person types through, as ibus tells it on its own bus: the engine in force, the
// focus of its input contexts, each key press its clients hand it with its answer and the text it
// commits (IBusTrail), told to the main thread. The bus is found as ibus's own clients find it (its
// address in the environment, or the file ibus writes for this display), again whenever ibus starts
// anew, with no timer: the file's folder is watched. Everything is read on a connection and a thread of
// their own, and nothing waits on ibus: an ibus that hangs or goes away costs the program nothing but
// this knowledge, and never holds up its end. The other messages are eavesdropped, never answered.
class IBusWatcher final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        // The X display's name (":0"), whose ibus is watched.
        std::string display;
        // Where ibus writes its bus's address (the XDG configuration folder).
        std::string configHome;
        // ibus's bus, where the environment names it (IBUS_ADDRESS): then no file is looked for.
        std::string address;
        // Where the machine's id is read from, the first that has one; ibus's file is named after it.
        std::vector<std::string> machineIDFiles = {"/var/lib/dbus/machine-id", "/etc/machine-id"};
        // The key an X keycode is, on the main thread.
        std::function<std::optional<KeyID>(uint8_t xKeycode)> keyOf;
        // Each piece of news, on the main thread.
        std::function<void(const InputMethodNews&)> told;
    };

    explicit IBusWatcher(Parts parts);
    ~IBusWatcher() override;

    void start();
    void stop();
    // Whether ibus's bus let the watcher listen and answered for its engine; for tests.
    bool isListening() const;
    // How often the watcher has tried to reach ibus's bus; for tests.
    int attempts() const;

    // The file ibus writes its bus's address to for the display: CONFIG/ibus/bus/MACHINE-HOST-NUMBER, the
    // host "unix" for a display of this machine (where the machine's id cannot be read, the display's
    // newest such file is taken); nothing for a name that is no display.
    static std::optional<std::string> addressFile(const std::string& configHome, const std::string& machineID,
                                                  const std::string& display);
    // The address in such a file (its IBUS_ADDRESS line), where the daemon that wrote it still runs.
    static std::optional<std::string> addressIn(const std::string& fileText);

private:
    struct Watching;
    Parts parts_;
    std::shared_ptr<Watching> shared_;
    std::optional<WorkerThread> thread_;
};

}  // namespace orvanta
