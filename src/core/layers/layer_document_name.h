#pragma once
#include <string>
#include <string_view>

namespace orvanta {

// The file name of a layer document for a layer's name: "/" and ":" become "-", control characters
// (NUL among them) are dropped, an empty name becomes "Layers", the layers document extension is
// appended, and the part before it loses whole characters from its end until the name is under 256
// UTF-8 bytes. Used for exports, for the delete question and for the trash copy of a deleted layer.
std::string layerDocumentFileName(std::string_view layerName);

}  // namespace orvanta
