#pragma once

namespace orvanta {

// How typed characters may appear while the overlay is up: as they are, as dots, or not at all.
// Key sounds follow it too, so that a hidden key cannot be told apart by its sound.
enum class TypingVisibility { shown, dots, hidden };

}  // namespace orvanta
