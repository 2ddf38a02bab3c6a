#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shortcuts/front_app.h"
#include "core/shortcuts/harvested_table.h"

namespace orvanta {

class AccessibilityBus;

// Why a menu read is asked for.
enum class HarvestReason { activated, windowsChanged };

// Reads applications' menus off the main thread, keeps the last table per application and version,
// judges when a table is stale, and never reads one application twice at once: whoever asks during a
// read waits for that read.
class HarvestService final {
public:
    // Reads one application's menus; runs on the queue only; may take seconds.
    using Read = std::function<ShortcutTable(const FrontApp&)>;
    // A serial queue, and the main thread.
    using Queue = std::function<void(std::function<void()>)>;
    using Completion = std::function<void(const ShortcutTable&)>;

    // An activation within this many seconds of a complete read reads nothing.
    static constexpr double staleAfter = 60;

    HarvestService(Read read, Queue queue, Queue toMain, std::function<double()> now);

    // The reading of the live program: the menu reading of the accessibility bus thread, whose queue
    // is that thread.
    static Read liveRead(std::shared_ptr<AccessibilityBus> bus);
    static Queue liveQueue(std::shared_ptr<AccessibilityBus> bus);

    // Any thread.
    std::optional<ShortcutTable> cached(const FrontApp& app) const;
    // The newest table of any version of the application.
    std::optional<ShortcutTable> cached(std::string_view bundleID) const;
    bool isReading(const FrontApp& app) const;
    // Other slow work of the shortcut book, behind the reads already queued.
    void perform(std::function<void()> work);

    // Main thread. Reads when due and calls the completion on the main thread when the read changed
    // the table; never when no read was due or the read brought nothing new.
    void refresh(const FrontApp& app, HarvestReason reason, Completion completion);

private:
    struct Key {
        std::string bundleID;
        std::string version;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        ShortcutTable table;
        double storedAt = 0;
        bool atBudget = false;  // two reads in a row hit the reading budget: reading again will not help
    };
    struct State {
        std::mutex mutex;
        std::map<Key, Entry> cache;
        std::map<Key, std::vector<Completion>> waiting;
    };

    static bool needsRead(const Entry* entry, HarvestReason reason, double now);

    Read read_;
    Queue queue_;
    Queue toMain_;
    std::function<double()> now_;
    // Shared with reads in flight, which may outlive the service.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orvanta
