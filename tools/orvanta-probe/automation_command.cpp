// automation verbs: the verbs of the automation language, one a line, as links and notifications name
// them, and the roads each may come by.
#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/automation/automation_command.h"
#include "core/automation/automation_parser.h"

int runAutomation(int argc, char** argv) {
    using namespace orvanta;
    if (argc != 1 || std::string_view(argv[0]) != "verbs") {
        std::fputs("usage: orvanta-probe automation verbs\n", stderr);
        return 2;
    }
    for (const std::string_view verb : AutomationParser::verbs()) {
        std::string roads;
        for (const auto& [source, name] : {std::pair{AutomationSource::url, "url"},
                                           std::pair{AutomationSource::notification, "notification"},
                                           std::pair{AutomationSource::commandLine, "commandLine"},
                                           std::pair{AutomationSource::intent, "intent"}})
            if (AutomationParser::isAllowed(verb, source))
                roads += std::string(roads.empty() ? "" : ",") + name;
        std::printf("%.*s %s\n", static_cast<int>(verb.size()), verb.data(), roads.c_str());
    }
    return 0;
}
