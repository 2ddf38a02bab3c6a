// KDE's shortcut file and GNOME's accelerators are edited by hand and by other programs: whatever they
// hold must read without harm, and every shortcut read must carry a name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/shortcuts/desktop_accelerator.h"
#include "shortcuts/system/desktop_shortcuts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const orvanta::SystemShortcut& shortcut : orvanta::DesktopShortcuts::kde(text))
        if (shortcut.name.empty() || !shortcut.enabled)
            __builtin_trap();
    (void)orvanta::DesktopAccelerator::gtk(text);
    (void)orvanta::DesktopAccelerator::kde(text);
    return 0;
}
