#include "core/layers/layer_names.h"

#include <algorithm>

namespace orvanta::LayerNames {

bool isBundleID(std::string_view text) {
    if (text.empty() || text.size() > 255 || text.front() == '.' || text.find("..") != std::string_view::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

bool isSymbolName(std::string_view text) {
    if (text.empty() || text.size() > 100 || text.front() == '.' || text.back() == '.')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace orvanta::LayerNames
