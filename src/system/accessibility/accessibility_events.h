#pragma once
#include <string>
#include <vector>

namespace orvanta {

// The events each of the program's readers of the accessibility bus listens to, all in one place: the
// link takes their signals again on each new bus and tells them to each new registry, and the test of
// those changes holds the program's own list.
struct AccessibilityEvents {
    // The focus reader's and the password fields': the element that gains or loses the keyboard focus.
    static std::vector<std::string> focus() { return {"object:state-changed:focused"}; }
    // The front application's windows, whose menus may come and go with them.
    static std::vector<std::string> windows() { return {"window:create", "window:destroy"}; }
    // A top menu getting its items, listened to only while one of the front application's waits for them.
    static std::vector<std::string> menuFill() { return {"object:children-changed"}; }
    // Every listener the program holds at most: the focus reader, the password fields, the front
    // window's reader (which hears no event, only that the view was built again), the window events and
    // the menu events.
    static std::vector<std::vector<std::string>> everyListener() {
        return {focus(), focus(), {}, windows(), menuFill()};
    }
};

}  // namespace orvanta
