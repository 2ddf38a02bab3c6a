#pragma once
#include <span>
#include <string_view>

#include "render/symbols/symbol_pen.h"

namespace orvanta {

// One symbol's artwork: its name, its width on the design grid (every symbol is 24 units high) and the
// drawing that puts it on a pen.
struct SymbolArt {
    std::string_view name;
    double width;
    void (*draw)(SymbolPen&);
};

// Every symbol the program draws, sorted by name.
std::span<const SymbolArt> symbolArt();
const SymbolArt* findSymbolArt(std::string_view name);

}  // namespace orvanta
