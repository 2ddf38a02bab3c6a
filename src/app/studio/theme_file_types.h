#pragma once
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvanta {

// The theme document as the desktop and the file panels know it.
namespace ThemeFileTypes {

// The current theme document's MIME type: what an export panel offers and what is written.
QMimeType type();
// What an import panel accepts: the current type first, then the former product's, and never more.
std::vector<QMimeType> readableTypes();
// "Orvanta Theme (*.orvantatheme)": the export panel's filter.
QString exportNameFilter();
// The import panel's filters: both documents together first, then each alone.
QStringList importNameFilters();

}  // namespace ThemeFileTypes
}  // namespace orvanta
