#pragma once
#include <functional>
#include <memory>

#include "app/cheatsheets/cheatsheet_list.h"
#include "app/cheatsheets/shortcut_book.h"
#include "app/overlay/coordinator.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/shell/front_app_tracker.h"
#include "app/shell/window_release.h"

namespace orvanta {

// The cheatsheet list, opened from the status menu and its hot key, which previews on the board; and
// what it reads of the front application. Main thread only.
class WiredCheatsheetList final {
public:
    struct Parts {
        // None: Qt's windows and dialogs, activating no other window.
        std::shared_ptr<CheatsheetListHost> host;
        std::shared_ptr<OverlaySurface> board;
        std::shared_ptr<PillOverlay> pill;  // none: the program runs without a pill
        std::shared_ptr<FrontAppTracker> frontApps;
        // None without the book's sources: the list names the application in front alone.
        std::shared_ptr<const ShortcutBook> book;
        std::shared_ptr<Coordinator> coordinator;
        std::shared_ptr<WindowRelease> windowRelease;
        // Runs after each preview: a preview brings the board up also where it was hidden, and it may
        // come over the list.
        std::function<void()> previewed;
    };
    explicit WiredCheatsheetList(Parts parts);

    const CheatsheetListBook& book() const { return *book_; }
    CheatsheetList& list() const { return *list_; }

private:
    std::unique_ptr<CheatsheetListBook> book_;
    std::unique_ptr<CheatsheetList> list_;
};

}  // namespace orvanta
