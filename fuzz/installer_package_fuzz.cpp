// An installer package comes from the network. Whatever its bytes, reading its version answers a
// version or none, within the metadata limits and without reading outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/installer_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto version = orvanta::InstallerPackage::version(bytes, "com.brindlewick.orvanta");
    if (version && version->empty())
        __builtin_trap();
    if (size >= 3)
        (void)orvanta::InstallerPackage::inflateZlib(bytes, size % 4096 + 1);
    return 0;
}
