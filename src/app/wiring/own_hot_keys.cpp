#include "app/wiring/own_hot_keys.h"

#include <algorithm>

#include "app/wiring/app_wiring.h"
#include "core/combos/key_modifiers.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& ownHotKeysLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

}  // namespace

const std::vector<OwnHotKeys::Row>& OwnHotKeys::table() {
    static const std::vector<Row> table{
        {HotKeyCombo::showHide, "could not register Control Alt Super K"},
        {HotKeyCombo::clickToType, "could not register Control Alt Super T; Click to Type stays in the menu"},
    };
    return table;
}

void OwnHotKeys::registerAll(const RegisterHotKey& registerHotKey, const std::function<void()>& showHide,
                             const std::function<void()>& clickToType) {
    if (!registerHotKey)
        return;
    for (const Row& row : table()) {
        std::function<void()> action = row.combo == HotKeyCombo::showHide ? showHide : clickToType;
        if (auto hotKey = registerHotKey(row.combo, std::move(action)))
            keys_.emplace_back(row.combo, std::move(hotKey));
        else
            ownHotKeysLog().error("{}", row.failure);
    }
}

std::vector<HotKeyCombo> OwnHotKeys::registered() const {
    std::vector<HotKeyCombo> combos;
    for (const auto& [combo, hotKey] : keys_)
        combos.push_back(combo);
    return combos;
}

std::string KeptClickToType::notice(const std::optional<std::string>& appName) {
    return "Click a key to type it in " + appName.value_or("the app in front") +
           ". Click the button again to stop.";
}

void KeptClickToType::restore(bool allowed) {
    if (defaults_ && defaults_->truth(key).value_or(false) && allowed && !board_.isClickToTypeOn())
        board_.toggleClickToType();
    kept_ = board_.isClickToTypeOn();
}

void KeptClickToType::toggle(bool allowed, const std::function<std::optional<std::string>()>& frontAppName) {
    if (!allowed)
        return;
    board_.toggleClickToType();
    const bool on = board_.isClickToTypeOn();
    keep();
    if (on && !explained_) {
        explained_ = true;
        board_.showClickToTypeNotice(notice(frontAppName()), noticeSeconds);
    }
}

void KeptClickToType::reload(bool allowed) {
    const bool wanted = defaults_ && defaults_->truth(key).value_or(false);
    if (wanted != board_.isClickToTypeOn() && (!wanted || allowed))
        board_.toggleClickToType();
    kept_ = board_.isClickToTypeOn();
}

void KeptClickToType::keep() {
    // Only a change on the board since the entry was read or written is written: a state that is what the
    // entry made of it (off for an odd entry, or for want of the permission to type) leaves the entry as
    // the person left it.
    const bool on = board_.isClickToTypeOn();
    if (!defaults_ || on == kept_)
        return;
    defaults_->set(key, on);
    kept_ = on;
}

// The Click to Type button, and the label beside it, which names its hot key only while one is in force.
void AppWiring::hookClickToType() {
    parts_.overlay->onClickToTypeButton = weakly([](AppWiring& self) { self.clickToTypeRequested(); });
    std::weak_ptr<AppWiring*> weakWiring = self_;
    parts_.overlay->clickToTypeKeys = [weakWiring]() -> std::optional<std::string> {
        auto self = weakWiring.lock();
        if (!self || !*self)
            return std::nullopt;
        return (*self)->clickToTypeKeys();
    };
}

void AppWiring::registerOwnHotKeys() {
    ownHotKeys_.registerAll(parts_.registerHotKey, weakly([](AppWiring& self) { self.toggleOverlay(); }),
                            weakly([](AppWiring& self) { self.clickToTypeRequested(); }));
}

std::vector<HotKeyCombo> AppWiring::registeredOwnHotKeys() const {
    return ownHotKeys_.registered();
}

void AppWiring::clickToTypeRequested() {
    clickToType_.toggle(isAccessibilityOn_, [this]() -> std::optional<std::string> {
        if (parts_.frontApps && parts_.frontApps->current())
            return parts_.frontApps->current()->name;
        return std::nullopt;
    });
}

std::optional<std::string> AppWiring::clickToTypeKeys() const {
    return commandKeys(AppCommand::clickToType);
}

std::optional<std::string> AppWiring::commandKeys(AppCommand command) const {
    std::optional<Combo> combo;
    if (product_) {
        const auto active = product_->commandHotKeys().active();
        if (auto found = active.find(command); found != active.end())
            combo = found->second;
    } else {
        const auto registered = registeredOwnHotKeys();
        const auto assigned = CommandShortcuts::defaults().assigned;
        const HotKeyCombo own =
            command == AppCommand::showHide ? HotKeyCombo::showHide : HotKeyCombo::clickToType;
        if (command != AppCommand::showHide && command != AppCommand::clickToType)
            return std::nullopt;
        if (std::ranges::find(registered, own) != registered.end())
            if (auto found = assigned.find(command); found != assigned.end())
                combo = found->second;
    }
    if (!combo)
        return std::nullopt;
    std::vector<std::string> names;
    for (const KeyCapText& cap : combo->keycaps(coordinator_->currentLegends())) {
        // A key drawn as a picture has no letters for the label.
        if (cap.isSymbol())
            return std::nullopt;
        names.push_back(cap.string());
    }
    return joinKeyNames(names);
}

}  // namespace orvanta
