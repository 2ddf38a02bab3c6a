#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/shortcuts/harvested_table.h"
#include "shortcuts/ax_bridge.h"

namespace orvanta {

// Diagnostics of one reading: the failed reads and the raw key bindings as read. Any thread.
class HarvestTrace final {
public:
    struct Failure {
        std::vector<std::string> path;
        std::string attribute;
        int32_t code = 0;
        bool operator==(const Failure&) const = default;
    };
    struct RawItem {
        std::vector<std::string> path;  // down to the item's title as read
        std::string keyBinding;
        bool operator==(const RawItem&) const = default;
    };

    void add(RawItem item);
    void fail(std::vector<std::string> path, std::string_view attribute, AXError error);
    AXFailureReport reporter(std::vector<std::string> path);

    std::vector<Failure> failures() const;
    std::vector<RawItem> items() const;
    // "AX error -25204 (cannot complete) at File > item 4: AXRole, ..."
    std::vector<std::string> errorLines() const;
    // "File > Save: binding "s;<Alt>f:s;<Primary>s" (U+0073 U+003B ...)"
    std::vector<std::string> rawLines() const;

private:
    mutable std::mutex mutex_;
    std::vector<Failure> failures_;
    std::vector<RawItem> items_;
};

// Reads an application's menu bar into a table of the items that have a keyboard shortcut.
namespace MenuHarvester {

struct Budget {
    int maxDepth = 6;        // menu levels below the menu bar
    int maxItems = 4000;     // menu elements examined, all levels together
    double timeLimit = 1.5;  // seconds from the start of the walk
    static Budget limited(double seconds) { return Budget{6, 4000, seconds}; }
    bool operator==(const Budget&) const = default;
};

struct WalkedItem {
    HarvestedItem item;
    std::optional<std::string> identifier;
    int topMenu = 0;
};

// The clock the walk's deadline is measured on (seconds).
using Clock = std::function<double()>;

// One walk of the menus. Blocks the calling thread. `now` dates the table. Never fails: an
// application whose menus cannot be read gives an empty table, marked incomplete when a read failed, and
// so is a menu bar none of whose top menus had items. An item whose key is its own mnemonic letter,
// alone or with Alt, is left out; one whose key is otherwise suspect is marked so.
ShortcutTable harvest(AXApplication& app, const std::string& bundleID, const std::string& appName,
                      const Budget& budget, double now, const Clock& clock, HarvestTrace* trace = nullptr);

// Reads until two reads in a row give the same non-empty set of shortcuts, within `maxReads` reads and
// `budget` seconds, pausing between reads. Out of reads or time, the fullest read is answered marked
// incomplete; an application whose reads are all empty (no menu bar) never settles this way.
using Read = std::function<ShortcutTable(double timeLeft)>;
ShortcutTable harvestSettled(const std::string& bundleID, const std::string& appName, const Read& read,
                             int maxReads, double pause, double budget, const Clock& clock,
                             const std::function<void(double)>& sleep, double now);

// The shortcut a toolkit's key binding text names: GTK writes "mnemonic;path;<Primary><Shift>s",
// Qt writes "Ctrl+Shift+S" (and, for an item without a shortcut, its mnemonic as "Alt+" and the
// underlined letter of the title, which is no shortcut). Super is command, Ctrl control, Alt option.
std::optional<KeySignature> signature(std::string_view keyBinding, std::string_view title);

// The mnemonic of a GTK key binding text ("v;<Alt>vv;v", "<Alt>f;<Alt>f;"), lower-cased; none in Qt's.
std::optional<std::string> mnemonic(std::string_view keyBinding);

// Why a shortcut read from a menu may not be one the application honours. Some applications report the
// item's own mnemonic letter in place of a key they cannot spell (a writer's F5 as "v", Ctrl+F7 as
// "<Control>T"), and a printable key without a modifier, or with Shift alone, types text wherever a
// text field has the focus.
struct Suspicion {
    bool namesMnemonic = false;
    bool printableAlone = false;
    bool any() const { return namesMnemonic || printableAlone; }
};
Suspicion suspicion(const KeySignature& signature, const std::optional<std::string>& mnemonic);

// Whether a top-level menu lists the application's windows: its title says so, or one of its items is a
// window command by identifier.
bool isWindowMenu(std::string_view normalizedTitle);
bool isWindowCommand(std::string_view identifier);

// Items named like an open window are left out of the menus that list windows (`windowMenus`, indices
// of top-level menus); an item of another menu keeps its place whatever its title.
std::vector<HarvestedItem> leavingOutWindows(const std::vector<WalkedItem>& items,
                                             const std::set<int>& windowMenus,
                                             const std::set<std::string>& windowTitles);

// 64-bit FNV-1a over each title's bytes followed by a 0 byte.
int64_t fingerprint(const std::vector<std::string>& topLevelTitles);

}  // namespace MenuHarvester
}  // namespace orvanta
