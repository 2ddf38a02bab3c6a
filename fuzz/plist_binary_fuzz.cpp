// Binary property lists: every offset, count and reference comes from the file. Objects that refer to
// each other in a cycle, or share one object many times over, must not make reading run without end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/plist_readers.h"
#include "shortcuts/keybindings/property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = "bplist00";
    text.append(reinterpret_cast<const char*>(data), size);
    (void)orvanta::PropertyList::parseBinary(text);
    (void)orvanta::BinaryPlist::topLevelString("IDEKeyBindingCurrentPreferenceSet", text);
    const std::vector<orvanta::LoadedFile> files{
        {"/h/Library/Preferences/com.apple.dt.Xcode.plist", text},
        {"/h/Library/Developer/Xcode/UserData/KeyBindings/Mine.idekeybindings", text}};
    (void)orvanta::XcodeReader().read(files);
    (void)orvanta::ITerm2Reader().read(files);
    return 0;
}
