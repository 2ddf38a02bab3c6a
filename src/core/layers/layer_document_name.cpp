#include "core/layers/layer_document_name.h"

#include <vector>

#include "core/layers/layer_codec.h"
#include "core/text/unicode.h"

namespace orvanta {

using namespace unicode;

std::string layerDocumentFileName(std::string_view layerName) {
    std::u32string kept;
    for (char32_t c : decodeUTF8(layerName)) {
        if (generalCategory(c) == GeneralCategory::control)
            continue;
        kept.push_back(c == U'/' || c == U':' ? U'-' : c);
    }
    std::string stem = kept.empty() ? std::string("Layers") : encodeUTF8(kept);
    const std::string extension = "." + std::string(LayerCodec::fileExtension);
    if (stem.size() + extension.size() >= 256) {
        std::vector<std::string> characters = graphemeClusters(stem);
        std::size_t bytes = stem.size();
        while (!characters.empty() && bytes + extension.size() >= 256) {
            bytes -= characters.back().size();
            characters.pop_back();
        }
        stem.clear();
        for (const std::string& character : characters)
            stem += character;
    }
    return stem + extension;
}

}  // namespace orvanta
