#pragma once
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string_view>

#include "app/studio/studio_copy.h"
#include "render/symbols/symbol_set.h"

class QWidget;

namespace orvanta {

// Small helpers shared by the Studio's widgets.
namespace StudioWidgets {

QString text(std::string_view words);
// The system face at a size in points and a weight.
QFont font(double size, QFont::Weight weight = QFont::Normal);
// A symbol of the program's own set, `pointSize` high, for a widget at its device pixel ratio.
QPixmap symbol(std::string_view name, double pointSize, const QColor& tint, SymbolWeight weight,
               const QWidget* on);
// The accessible name and description of a control; also its tooltip when asked.
void setWords(QWidget& widget, const StudioCopy::Words& words, bool withTooltip);

}  // namespace StudioWidgets
}  // namespace orvanta
