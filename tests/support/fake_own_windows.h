#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "app/overlay/own_windows.h"

namespace orvanta::testing {

// The program's windows as a test sets them: which has the keyboard and which stand in front; `changed()`
// tells the observers at once, as the live source does on a later turn of the loop.
class FakeOwnWindows final : public OwnWindows {
public:
    bool hasKeyboard() const override { return keyboard; }
    std::vector<InFront> inFront() const override { return front; }
    void observe(std::function<void()> block) override { observers.push_back(std::move(block)); }
    void panelMenuShown(bool open) override { panelMenu = open; }

    void changed() const {
        for (const auto& observer : observers)
            observer();
    }

    bool keyboard = false;
    std::vector<InFront> front;
    bool panelMenu = false;
    std::vector<std::function<void()>> observers;
};

}  // namespace orvanta::testing
