#include "app/presentation/active_app_watcher.h"

namespace orvanta {

std::optional<AppRef> ActiveAppWatcher::appRef(const std::optional<FrontApp>& app) {
    if (!app || app->bundleID.empty())
        return std::nullopt;
    return AppRef(app->bundleID, app->name.empty() ? app->bundleID : app->name);
}

void ActiveAppWatcher::activated(const std::optional<FrontApp>& app) {
    auto next = appRef(app);
    if (next == current_)
        return;
    current_ = std::move(next);
    if (onChange)
        onChange(current_);
}

}  // namespace orvanta
