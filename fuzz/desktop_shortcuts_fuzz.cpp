// KDE's shortcut file, GNOME's accelerators and the desktop's user-dirs.dirs are edited by hand and by
// other programs: whatever they hold must read without harm, every shortcut read must carry a name, and
// every protected folder must lie below the home folder without being it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shortcuts/desktop_accelerator.h"
#include "shortcuts/system/desktop_shortcuts.h"
#include "system/paths/xdg_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const orvanta::SystemShortcut& shortcut : orvanta::DesktopShortcuts::kde(text))
        if (shortcut.name.empty() || !shortcut.enabled)
            __builtin_trap();
    (void)orvanta::DesktopAccelerator::gtk(text);
    (void)orvanta::DesktopAccelerator::kde(text);
    for (const std::string& folder : orvanta::XDGPaths::userDocumentFolders(text))
        if (folder.empty() || folder.front() == '/')
            __builtin_trap();
    return 0;
}
