#pragma once
#include <optional>
#include <string>

#include "app/shell/front_app_tracker.h"
#include "system/desktop/desktop_entries.h"

namespace orvanta {

// The application a window belongs to: the desktop entry its launcher recorded in the process's
// environment, else the entry its WM_CLASS or program names, else the bare WM_CLASS. Nothing when the
// window names neither a class nor a process. `procRoot` is where processes are listed.
std::optional<FrontApp> lookUpApplication(const DesktopEntries& entries, const ActiveWindow& window,
                                          const std::string& procRoot = "/proc");

}  // namespace orvanta
