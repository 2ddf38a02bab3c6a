#pragma once
#include <QLabel>

namespace orvanta {

// The small "for your information" sign in front of a notice. The style's own picture, not a character:
// a sign in text shows as an empty box on a machine whose fonts lack it.
namespace InfoIcon {
// A label that shows the sign at `size` points, for a row beside the notice's text.
QLabel* label(int size, QWidget* parent);
}  // namespace InfoIcon

}  // namespace orvanta
