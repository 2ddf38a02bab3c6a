#pragma once
#include <QKeyCombination>
#include <QString>
#include <optional>

#include "core/combos/combo.h"
#include "core/legends/legend_set.h"

namespace orvanta {

// The menu shortcut that shows a combination beside a menu item, in the current layout: Command is the
// Super key, Option Alt; Fn adds nothing. None when the combination's key has no character a menu could
// show (modifier keys, most navigation keys, inert keys).
std::optional<QKeyCombination> menuKeyEquivalent(const Combo& combo, const LegendSet& legends);

// The same combination as a menu writes it beside an item: the modifiers in the order the program
// writes them everywhere ("Ctrl+Alt+Super+K"), then the key as the menu names it. None where
// `menuKeyEquivalent` has none.
std::optional<QString> menuShortcutText(const Combo& combo, const LegendSet& legends);

}  // namespace orvanta
