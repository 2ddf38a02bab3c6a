#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/settings/recorder/shortcut_check.h"
#include "core/legends/legend_set.h"
#include "core/settings/app_preferences.h"
#include "core/shortcuts/app_shortcuts.h"
#include "core/text/uuid.h"

namespace orvanta {

// One of the program's own global shortcuts, as the shortcut settings list it and as refusals name it.
struct OrvantaShortcut {
    struct Spotlight {
        bool operator==(const Spotlight&) const = default;
    };
    struct Pause {
        bool operator==(const Pause&) const = default;
    };
    using Owner = std::variant<AppCommand, UUID, Spotlight, Pause>;

    std::string id;
    Owner owner;
    std::string title;
    std::optional<Combo> combo;

    OrvantaShortcut(Owner owner, std::string title, std::optional<Combo> combo)
        : id(idFor(owner)), owner(std::move(owner)), title(std::move(title)), combo(std::move(combo)) {}

    // "command.showHide", "profile." and the upper-case identifier, "spotlight", "pause".
    static std::string idFor(const Owner& owner);

    bool operator==(const OrvantaShortcut&) const = default;
};

// What a settings pane shows after a recording.
struct ShortcutVerdict {
    enum class Kind : uint8_t { saved, refused, cleared };
    Kind kind = Kind::cleared;
    // saved: the warning, if any; refused: the sentence.
    std::optional<std::string> text;

    static ShortcutVerdict saved(std::optional<std::string> warning) {
        return {Kind::saved, std::move(warning)};
    }
    static ShortcutVerdict refused(std::string sentence) { return {Kind::refused, std::move(sentence)}; }
    static ShortcutVerdict cleared() { return {Kind::cleared, std::nullopt}; }
    bool operator==(const ShortcutVerdict&) const = default;
};

// Judges a combination recorded for one of the program's own shortcuts against the others, the
// menu's fixed combinations and the desktop's shortcuts, and finds the front application's menu item at
// the same keys. It owns nothing: every call reads its providers afresh. Main thread only.
class ShortcutCollisions final {
public:
    struct Providers {
        // None: the desktop's shortcuts are not known, and none counts as taken by it.
        std::function<const SystemShortcutIndex*()> system;
        std::function<std::optional<AppShortcuts>()> frontApp;
        std::function<std::vector<OrvantaShortcut>()> all;
        std::function<OrvantaShortcutCheck::Taken()> fixed;
        std::function<LegendSet()> legends;
    };

    explicit ShortcutCollisions(Providers providers) : providers_(std::move(providers)) {}

    // The combination as the new one of the own shortcut `id`, which never collides with itself.
    ShortcutCheck check(const Combo& combo, const std::string& id) const;
    ShortcutVerdict verdict(const Combo& combo, const std::string& id) const;
    // The front application's menu item at these keys, for a combination that passes the check.
    std::optional<std::string> warning(const Combo& combo, const std::string& excluding) const;
    // The front application's menu item at these keys, its own shortcuts left out.
    std::optional<std::string> menuWarning(const Combo& combo) const;

private:
    Providers providers_;
};

}  // namespace orvanta
