// Layers files arrive from other people and other versions: whatever the reader takes must write, and
// what it writes must read back to as many layers and set-aside entries as before.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/layers/layer_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = orvanta::LayerCodec::decodeFile(bytes);
    if (!file) {
        return 0;
    }
    const auto written = orvanta::LayerCodec::encode(*file);
    if (!written) {
        __builtin_trap();
    }
    const auto reread = orvanta::LayerCodec::decodeFile(*written);
    if (!reread || reread->version != file->version || reread->layers.size() != file->layers.size() ||
        reread->unparsed.size() != file->unparsed.size() || reread->extras != file->extras) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < file->layers.size(); ++i) {
        if (reread->layers[i].id != file->layers[i].id ||
            reread->layers[i].keys.size() != file->layers[i].keys.size()) {
            __builtin_trap();
        }
    }
    if (!orvanta::LayerCodec::encode(*reread)) {
        __builtin_trap();
    }
    return 0;
}
