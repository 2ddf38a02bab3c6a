#pragma once
#include <functional>
#include <optional>

#include "core/settings/app_ref.h"
#include "core/shortcuts/front_app.h"

namespace orvanta {

// The application in front as the privacy rules see it: its identifier and name. Fed by the front
// application tracker; two reports of the same application tell nothing. Main thread only.
class ActiveAppWatcher final {
public:
    explicit ActiveAppWatcher(std::optional<AppRef> current = std::nullopt) : current_(std::move(current)) {}

    // An application without an identifier counts as none; one without a name is named by its identifier.
    static std::optional<AppRef> appRef(const std::optional<FrontApp>& app);

    const std::optional<AppRef>& current() const { return current_; }
    void activated(const std::optional<FrontApp>& app);

    // Called after current() changed.
    std::function<void(const std::optional<AppRef>&)> onChange;

private:
    std::optional<AppRef> current_;
};

}  // namespace orvanta
