#pragma once
#include <QMimeType>
#include <QString>

#include "core/brand.h"

namespace orvanta {

// The desktop's MIME type for one of the product's document kinds: the type declared for it
// ("application/x-<extension>") when the desktop's MIME database has it, else the type the database
// gives the extension when that is a kind of JSON, else plain JSON. Never invalid.
QMimeType documentType(const BrandFileType& kind);

// "Orvanta Theme (*.orvantatheme)": what a file panel offers for the kind.
QString documentNameFilter(const BrandFileType& kind);

}  // namespace orvanta
