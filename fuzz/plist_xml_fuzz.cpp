// XML property lists: no entity expansion, bounded nesting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shortcuts/keybindings/plist_readers.h"
#include "shortcuts/keybindings/property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)orvanta::PropertyList::parseXML(text);
    const std::vector<orvanta::LoadedFile> files{
        {"/h/Library/Preferences/com.googlecode.iterm2.plist", text}};
    (void)orvanta::ITerm2Reader().read(files);
    (void)orvanta::XcodeReader::menuBindings(
        orvanta::PropertyList::parseXML(text).value_or(orvanta::PropertyList{}));
    (void)orvanta::XcodeReader::keyEquivalent(text);
    (void)orvanta::ITerm2Reader::keys(text);
    return 0;
}
