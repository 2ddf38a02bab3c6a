#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/presentation/stand_aside_hot_keys.h"
#include "app/settings/recorder/shortcut_check.h"
#include "app/shell/hot_keys.h"
#include "core/profiles/profile.h"
#include "core/text/uuid.h"

namespace orvanta {

// The same meaning as a shortcut check, so that a refused profile hot key reads as every other refusal.
ShortcutCheck toCheck(const HotKeyResult& result);
HotKeyResult toHotKeyResult(const ShortcutCheck& check);

// The profiles' global hot keys, on a registry that stands aside while a shortcut is recorded, like the
// command hot keys. Main thread only.
class ProfileHotKeys final {
public:
    using Register = std::function<std::unique_ptr<HotKey>(const HotKeyCombo&, std::function<void()>)>;
    // The program's other global shortcuts, with the names a refusal gives them.
    using Own = std::function<OrvantaShortcutCheck::Taken()>;
    using Choose = std::function<void(const UUID&)>;

    ProfileHotKeys(Register registerHotKey, Own own);

    // The program's two default command hot keys, for when nothing better is known.
    static OrvantaShortcutCheck::Taken ownShortcuts();

    // Every profile's hot key afresh, judged without the desktop's shortcuts; one result per profile
    // that has a hot key. Of two profiles with one combination, the earlier keeps it.
    std::unordered_map<UUID, HotKeyResult> registerAll(const ProfileSet& set, const Choose& choose);
    // ok, fnNotAllowed or takenByAnotherApp; on a refusal the earlier registration stays.
    HotKeyResult registerKey(const Combo& combo, const UUID& id, const Choose& choose);
    void unregister(const UUID& id) { held_.remove(id); }
    // The combination judged for profile `id`, which never collides with its own.
    HotKeyResult check(const Combo& combo, const UUID& id, const ProfileSet& set,
                       const SystemShortcutIndex* system) const;

    // Live and standing-aside entries alike.
    std::unordered_map<UUID, Combo> registered() const;
    void recorderStarted() { held_.suspend(); }
    void recorderEnded() { held_.resume(); }
    bool isSuspended() const { return held_.isSuspended(); }

private:
    Register register_;
    Own own_;
    StandAsideHotKeys<UUID> held_;
};

}  // namespace orvanta
