#pragma once
#include <QIcon>

#include "system/bundle/app_bundle.h"

namespace orvanta {

// The program's own icon, the one its desktop entry names, on every window of its own, as the window
// manager's task list and window switcher show it.
namespace ProgramIcon {

// The icon in the application directory's Resources, else the icon theme's of the same name; drawn
// once at the sizes task lists and switchers use. Null when neither is there.
QIcon make(const AppBundle& bundle);

// Makes it for the running program and gives it to the application, which hands it to each window.
void install();

}  // namespace ProgramIcon

}  // namespace orvanta
