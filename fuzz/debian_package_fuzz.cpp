// A Debian package comes from the network. Whatever its bytes, reading its control version answers a
// version or none, within the metadata limit and without reading outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/installer_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto version = orvanta::InstallerPackage::debianVersion(bytes, "orvanta");
    if (version && version->empty())
        __builtin_trap();
    return 0;
}
