// The tool's arguments come from scripts and from whatever a person types. The input is split at NUL
// bytes into arguments; whatever the grammar takes must be a command that writes back as a link the
// link grammar reads as the same command, and every refusal has a sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/automation/automation_parser.h"
#include "core/automation/command_line_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    const CommandLineInterface::Context context{"/home/fuzz", "/home/fuzz", [](const std::string& name) {
                                                    if (name == "Several")
                                                        return AppMatch::several();
                                                    if (name == "Firefox")
                                                        return AppMatch::one("org.mozilla.firefox");
                                                    return AppMatch::none();
                                                }};
    auto action = CommandLineInterface::parse(arguments, context);
    if (!action) {
        if (CommandLineInterface::message(action.error()).empty())
            __builtin_trap();
        return 0;
    }
    if (const auto* send = std::get_if<CommandLineAction::Send>(&action->value)) {
        auto again = AutomationParser::parseLink(AutomationParser::link(send->command));
        if (!again || *again != send->command)
            __builtin_trap();
        if (send->command.appsNamed().size() > AutomationCommand::maxApps)
            __builtin_trap();
    }
    if (const auto* help = std::get_if<CommandLineAction::Help>(&action->value))
        if (CommandLineInterface::help(help->topic).empty())
            __builtin_trap();
    return 0;
}
