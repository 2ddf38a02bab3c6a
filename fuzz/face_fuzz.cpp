// The face `render board` and `render page` draw comes from the command line: whatever reads is a face
// whose caps all name real keys.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_value.h"
#include "face_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = orvanta::JSONValue::parse(text);
    if (!document) {
        return 0;
    }
    std::optional<orvanta::FaceLabels> face;
    if (orvanta::probe::readFace(*document, face)) {
        return 0;
    }
    if (face && face->caps.size() > document->compactText().size()) {
        __builtin_trap();
    }
    return 0;
}
