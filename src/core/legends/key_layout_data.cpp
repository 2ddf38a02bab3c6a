#include "core/legends/key_layout_data.h"

#include "core/text/unicode.h"

namespace orvanta {

std::expected<std::string, KeyTranslationError> translateKey(const KeyLayoutData& layout,
                                                             const KeyTranslationRequest& request,
                                                             uint32_t& deadKeyState) {
    auto produced = layout.translate(request, deadKeyState);
    if (!produced) {
        return produced;
    }
    if (!unicode::isValidUTF8(*produced)) {
        return std::unexpected(KeyTranslationError::failed);
    }
    std::size_t units = 0;
    for (char32_t scalar : unicode::decodeUTF8(*produced)) {
        units += scalar > 0xFFFF ? 2 : 1;
    }
    if (units > request.maxLength) {
        return std::unexpected(KeyTranslationError::failed);
    }
    return produced;
}

}  // namespace orvanta
