// Links arrive from web pages, scripts and other programs. Whatever the grammar takes must write back as
// a link within the limit that reads again as the very same command, and every refusal has a sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/automation/automation_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto command = AutomationParser::parseLink(text);
    if (!command) {
        if (command.error().message().empty())
            __builtin_trap();
        return 0;
    }
    const std::string link = AutomationParser::link(*command);
    if (link.size() > AutomationParser::maxURLBytes)
        __builtin_trap();
    auto again = AutomationParser::parseLink(link);
    if (!again || *again != *command)
        __builtin_trap();
    return 0;
}
