#pragma once
#include <vector>

#include "render/symbols/symbol_art.h"

namespace orvanta {

// Artwork for the layer keys' catalogue symbols that no legend, chip or notice asks for.
std::vector<SymbolArt> catalogueArt();

}  // namespace orvanta
