#include "updates/update_controller.h"

#include <algorithm>
#include <cstdlib>

#include "core/log/log.h"
#include "updates/update_copy.h"

namespace orvanta {
namespace {

const Logger& controllerLog() {
    static const Logger logger(LogCategory::updates);
    return logger;
}

}  // namespace

UpdateController::UpdateController(Parts parts) : parts_(std::move(parts)) {}

void UpdateController::setState(UpdateState state) {
    if (state.kind != UpdateState::Kind::failed)
        unopenedPackage_.reset();
    if (state == state_)
        return;
    state_ = std::move(state);
    if (onChange)
        onChange(state_);
}

std::optional<double> UpdateController::lastCheck() const {
    if (!parts_.defaults)
        return std::nullopt;
    auto date = parts_.defaults->date(lastCheckKey);
    if (!date)
        return std::nullopt;
    return date->secondsSince1970;
}

void UpdateController::start() {
    const double now = parts_.now();
    auto last = lastCheck();
    if (!last) {
        // The first automatic check comes a day after the first launch.
        if (parts_.defaults)
            parts_.defaults->set(lastCheckKey, DefaultsDate{now});
        if (automatic())
            arm();
        return;
    }
    if (!automatic())
        return;
    const double since = now - *last;
    // A clock set back counts as due.
    if (since < 0 || since >= interval) {
        checkNow();
        return;
    }
    arm();
}

void UpdateController::arm() {
    if (armed_)
        return;
    armed_ = true;
    const double now = parts_.now();
    const double base = std::min(now, lastCheck().value_or(now));
    const double wake = std::max(base + interval, now);
    parts_.schedule(wake, [weak = std::weak_ptr<UpdateController*>(self_)] {
        auto self = weak.lock();
        if (!self)
            return;
        (*self)->armed_ = false;
        (*self)->start();
    });
}

void UpdateController::checkNow() {
    if (state_.kind == UpdateState::Kind::checking)
        return;
    setState(UpdateState::checking());
    parts_.check([weak = std::weak_ptr<UpdateController*>(self_)](UpdateResult result) {
        auto self = weak.lock();
        if (!self)
            return;
        UpdateController& controller = **self;
        if (controller.parts_.defaults)
            controller.parts_.defaults->set(lastCheckKey, DefaultsDate{controller.parts_.now()});
        if (auto* ready = std::get_if<UpdateReady>(&result)) {
            controller.readyItem_ = ready->item;
            controller.setState(UpdateState::ready(ready->item.shortVersion, ready->package));
        } else if (auto* failed = std::get_if<UpdateFailed>(&result)) {
            controller.readyItem_.reset();
            controller.setState(UpdateState::failed(failed->text));
        } else {
            controller.readyItem_.reset();
            controller.setState(UpdateState::upToDate());
        }
        if (controller.automatic())
            controller.arm();
    });
}

bool UpdateController::install() {
    if (state_.kind != UpdateState::Kind::ready || !readyItem_)
        return false;
    if (parts_.beforeInstall)
        parts_.beforeInstall();
    const std::filesystem::path staged = state_.package;
    auto copy = parts_.verifiedCopy ? parts_.verifiedCopy(staged, *readyItem_) : std::nullopt;
    if (!copy) {
        controllerLog().error("the staged update changed after it was checked; it was not opened");
        readyItem_.reset();
        setState(UpdateState::failed(UpdateCopy::changed()));
        return false;
    }
    // An earlier installer had its copy; the new one replaces it.
    if (handedCopy_ && parts_.discardCopy)
        parts_.discardCopy(*handedCopy_);
    handedCopy_ = *copy;
    parts_.open(*copy, [weak = std::weak_ptr<UpdateController*>(self_), staged, copy = *copy](bool opened) {
        auto self = weak.lock();
        if (!self || opened)
            return;
        controllerLog().error("the package installer did not open the staged update");
        UpdateController& controller = **self;
        if (controller.handedCopy_ == copy)
            controller.handedCopy_.reset();
        if (controller.parts_.discardCopy)
            controller.parts_.discardCopy(copy);
        controller.unopenedPackage_ = staged;
        const char* home = std::getenv("HOME");
        controller.setState(UpdateState::failed(UpdateCopy::installerDidNotOpen(
            staged.filename().string(), readable(staged.parent_path(), home ? home : ""))));
    });
    return true;
}

void UpdateController::automaticChanged() {
    if (automatic())
        arm();
}

std::string UpdateController::readable(const std::filesystem::path& path, const std::filesystem::path& home) {
    const std::string text = path.string();
    std::string prefix = home.string();
    while (prefix.size() > 1 && prefix.ends_with('/'))
        prefix.pop_back();
    if (!prefix.empty() && prefix != "/" && text.starts_with(prefix + "/"))
        return "~" + text.substr(prefix.size());
    return text;
}

}  // namespace orvanta
