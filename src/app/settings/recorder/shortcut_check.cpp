#include "app/settings/recorder/shortcut_check.h"

#include <algorithm>

#include "input/hotkeys/x11_hot_keys.h"

#include "core/brand.h"
#include "core/combos/key_modifiers.h"

namespace orvanta {

std::string logReason(const ShortcutCheck& check) {
    switch (check.kind) {
        case ShortcutCheck::Kind::usedByOrvanta:
            return "another of " + std::string(Brand::name) + "'s shortcuts has it";
        case ShortcutCheck::Kind::usedBySystem:
            return "the desktop uses it";
        case ShortcutCheck::Kind::needsModifier:
            return "it would catch typing";
        case ShortcutCheck::Kind::hasFn:
            return "it holds fn, which a hot key cannot";
        case ShortcutCheck::Kind::takenByAnotherApp:
            return "another app holds it";
        case ShortcutCheck::Kind::ok:
        case ShortcutCheck::Kind::cleared:
            break;
    }
    return "nothing";
}

std::string_view caseName(ShortcutCheck::Kind kind) {
    switch (kind) {
        case ShortcutCheck::Kind::ok:
            return "ok";
        case ShortcutCheck::Kind::cleared:
            return "cleared";
        case ShortcutCheck::Kind::needsModifier:
            return "needsModifier";
        case ShortcutCheck::Kind::hasFn:
            return "hasFn";
        case ShortcutCheck::Kind::takenByAnotherApp:
            return "takenByAnotherApp";
        case ShortcutCheck::Kind::usedBySystem:
            return "usedBySystem";
        case ShortcutCheck::Kind::usedByOrvanta:
            return "usedByOrvanta";
    }
    return "ok";
}

std::optional<std::string> PresentationCopy::Shortcuts::refusal(const ShortcutCheck& check) {
    switch (check.kind) {
        case ShortcutCheck::Kind::ok:
        case ShortcutCheck::Kind::cleared:
            return std::nullopt;
        case ShortcutCheck::Kind::usedByOrvanta:
            return check.name + " already uses this shortcut. Pick another.";
        case ShortcutCheck::Kind::usedBySystem:
            return "The desktop uses this for " + check.name + ". Pick another.";
        case ShortcutCheck::Kind::needsModifier: {
            // The modifiers as the keys are named everywhere else in the program.
            const auto super = KeyModifiers::command.glyphs();
            const auto ctrl = KeyModifiers::control.glyphs();
            return "This would catch normal typing. Add " + super.front() + " or " + ctrl.front() + ".";
        }
        case ShortcutCheck::Kind::hasFn:
            return std::string("fn cannot be part of this shortcut. Pick another.");
        case ShortcutCheck::Kind::takenByAnotherApp:
            return std::string("Another app already uses this shortcut. Pick another.");
    }
    return std::nullopt;
}

ShortcutCheck OrvantaShortcutCheck::check(const Combo& combo, const Taken& own,
                                          const SystemShortcutIndex& system) {
    using Kind = ShortcutCheck::Kind;
    const KeyModifiers m = combo.modifiers;
    if (m.contains(KeyModifiers::function))
        return ShortcutCheck::of(Kind::hasFn);
    if (!m.contains(KeyModifiers::command) && !m.contains(KeyModifiers::control)) {
        if (m.contains(KeyModifiers::option)) {
            const KeyKind k = kind(combo.key);
            if (k == KeyKind::character || k == KeyKind::numpad)
                return ShortcutCheck::of(Kind::needsModifier);
        } else if (std::ranges::find(Combo::functionKeys(), combo.key) == Combo::functionKeys().end()) {
            return ShortcutCheck::of(Kind::needsModifier);
        }
    }
    for (const auto& [taken, name] : own)
        if (taken == combo)
            return ShortcutCheck::of(Kind::usedByOrvanta, name);
    if (const Shortcut* found = system.shortcut(combo))
        return ShortcutCheck::of(Kind::usedBySystem, found->name);
    return ShortcutCheck::of(Kind::ok);
}

std::optional<Combo> comboFromHotKey(const HotKeyCombo& hotKey) {
    if (hotKey.keyCode > 0xFFFF)
        return std::nullopt;
    const auto key = keyIDFromMacKeyCode(static_cast<uint16_t>(hotKey.keyCode));
    if (!key)
        return std::nullopt;
    KeyModifiers modifiers;
    if (hotKey.modifiers & HotKeyModifiers::command)
        modifiers |= KeyModifiers::command;
    if (hotKey.modifiers & HotKeyModifiers::shift)
        modifiers |= KeyModifiers::shift;
    if (hotKey.modifiers & HotKeyModifiers::option)
        modifiers |= KeyModifiers::option;
    if (hotKey.modifiers & HotKeyModifiers::control)
        modifiers |= KeyModifiers::control;
    return Combo(modifiers, *key);
}

std::string shortcutText(const Combo& combo, const LegendSet& legends) {
    std::vector<std::string> names;
    for (const KeyCapText& cap : combo.keycaps(legends))
        names.push_back(cap.string());
    return joinKeyNames(names);
}

}  // namespace orvanta
