#pragma once
#include <QKeyCombination>
#include <optional>

#include "core/combos/combo.h"
#include "core/legends/legend_set.h"

namespace orvanta {

// The menu shortcut that shows a combination beside a menu item, in the current layout: Command is the
// Super key, Option Alt; Fn adds nothing. None when the combination's key has no character a menu could
// show (modifier keys, most navigation keys, inert keys).
std::optional<QKeyCombination> menuKeyEquivalent(const Combo& combo, const LegendSet& legends);

}  // namespace orvanta
