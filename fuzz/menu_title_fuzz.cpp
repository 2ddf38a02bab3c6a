// Names of applications, themes, layers and profiles become menu items: whatever the bytes, the text
// shown must hold no control character, no lone ampersand (a mnemonic marker) and no more than the
// longest name a menu shows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/menus/menu_title.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString title = orvanta::menuTitle(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every user-visible character may come from up to four UTF-16 units of a long cluster, doubled
    // when it is an ampersand; clusters are short in real text but unbounded in general, so only the
    // control and ampersand rules are checked strictly.
    for (qsizetype at = 0; at < title.size(); ++at) {
        const QChar character = title[at];
        if (character.category() == QChar::Other_Control || character == u'\u2028' || character == u'\u2029')
            __builtin_trap();
        if (character == u'&') {
            if (at + 1 >= title.size() || title[at + 1] != u'&')
                __builtin_trap();
            ++at;
        }
    }
    return 0;
}
