#include "app/profiles/profile_hot_keys.h"

#include "app/presentation/presentation_shortcuts.h"
#include "app/settings/shortcuts/shortcuts_copy.h"

namespace orvanta {

namespace {

const SystemShortcutIndex& profileNoSystem() {
    static const SystemShortcutIndex none;
    return none;
}

}  // namespace

ShortcutCheck toCheck(const HotKeyResult& result) {
    using K = HotKeyResult::Kind;
    using C = ShortcutCheck::Kind;
    switch (result.kind) {
        case K::ok:
            return ShortcutCheck::of(C::ok);
        case K::cleared:
            return ShortcutCheck::of(C::cleared);
        case K::needsModifier:
            return ShortcutCheck::of(C::needsModifier);
        case K::fnNotAllowed:
            return ShortcutCheck::of(C::hasFn);
        case K::takenBySystem:
            return ShortcutCheck::of(C::usedBySystem, result.name);
        case K::takenByOrvanta:
            return ShortcutCheck::of(C::usedByOrvanta, result.name);
        case K::takenByAnotherApp:
            return ShortcutCheck::of(C::takenByAnotherApp);
    }
    return ShortcutCheck::of(C::ok);
}

HotKeyResult toHotKeyResult(const ShortcutCheck& check) {
    using K = HotKeyResult::Kind;
    using C = ShortcutCheck::Kind;
    switch (check.kind) {
        case C::ok:
            return {K::ok, {}};
        case C::cleared:
            return {K::cleared, {}};
        case C::needsModifier:
            return {K::needsModifier, {}};
        case C::hasFn:
            return {K::fnNotAllowed, {}};
        case C::takenByAnotherApp:
            return {K::takenByAnotherApp, {}};
        case C::usedBySystem:
            return {K::takenBySystem, check.name};
        case C::usedByOrvanta:
            return {K::takenByOrvanta, check.name};
    }
    return {K::ok, {}};
}

ProfileHotKeys::ProfileHotKeys(Register registerHotKey, Own own)
    : register_(std::move(registerHotKey)), own_(std::move(own)) {}

OrvantaShortcutCheck::Taken ProfileHotKeys::ownShortcuts() {
    // The one title the settings give the show-or-hide command, so that a refusal names it alike from
    // every road.
    OrvantaShortcutCheck::Taken own;
    if (auto combo = comboFromHotKey(HotKeyCombo::showHide))
        own.emplace_back(*combo, std::string(ShortcutsCopy::title(AppCommand::showHide)));
    if (auto combo = comboFromHotKey(HotKeyCombo::clickToType))
        own.emplace_back(*combo, std::string(ShortcutsCopy::title(AppCommand::clickToType)));
    return own;
}

HotKeyResult ProfileHotKeys::registerKey(const Combo& combo, const UUID& id, const Choose& choose) {
    const auto form = hotKeyCombo(combo);
    if (!form)
        return {HotKeyResult::Kind::fnNotAllowed, {}};
    auto make = [reg = register_, key = *form, id, choose]() -> std::shared_ptr<void> {
        if (!reg)
            return nullptr;
        return std::shared_ptr<HotKey>(reg(key, [choose, id] {
            if (choose)
                choose(id);
        }));
    };
    if (!held_.set(id, combo, std::move(make)))
        return {HotKeyResult::Kind::takenByAnotherApp, {}};
    return {HotKeyResult::Kind::ok, {}};
}

std::unordered_map<UUID, HotKeyResult> ProfileHotKeys::registerAll(const ProfileSet& set,
                                                                   const Choose& choose) {
    held_.removeAll();
    std::unordered_map<UUID, HotKeyResult> results;
    OrvantaShortcutCheck::Taken taken;
    const OrvantaShortcutCheck::Taken own = own_ ? own_() : ownShortcuts();
    for (const Profile& profile : set.profiles) {
        if (!profile.hotKey)
            continue;
        OrvantaShortcutCheck::Taken against = own;
        against.insert(against.end(), taken.begin(), taken.end());
        const ShortcutCheck verdict =
            OrvantaShortcutCheck::check(*profile.hotKey, against, profileNoSystem());
        if (verdict.kind != ShortcutCheck::Kind::ok) {
            results[profile.id] = toHotKeyResult(verdict);
            continue;
        }
        const HotKeyResult result = registerKey(*profile.hotKey, profile.id, choose);
        if (result.kind == HotKeyResult::Kind::ok)
            taken.emplace_back(*profile.hotKey, profile.name);
        results[profile.id] = result;
    }
    return results;
}

HotKeyResult ProfileHotKeys::check(const Combo& combo, const UUID& id, const ProfileSet& set,
                                   const SystemShortcutIndex* system) const {
    OrvantaShortcutCheck::Taken against = own_ ? own_() : ownShortcuts();
    for (const Profile& profile : set.profiles)
        if (profile.id != id && profile.hotKey)
            against.emplace_back(*profile.hotKey, profile.name);
    return toHotKeyResult(OrvantaShortcutCheck::check(combo, against, system ? *system : profileNoSystem()));
}

std::unordered_map<UUID, Combo> ProfileHotKeys::registered() const {
    std::unordered_map<UUID, Combo> out;
    for (const auto& [id, combo] : held_.combos())
        out.emplace(id, combo);
    return out;
}

}  // namespace orvanta
