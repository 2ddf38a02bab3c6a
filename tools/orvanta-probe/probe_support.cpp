#include "probe_support.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace orvanta::probe {

int dispatch(std::span<const Subcommand> table, std::string_view usage, std::string_view what, int argc,
             char** argv) {
    if (argc < 1) {
        std::fwrite(usage.data(), 1, usage.size(), stderr);
        return 1;
    }
    const std::string_view name = argv[0];
    const auto found = std::ranges::find(table, name, &Subcommand::name);
    if (found == table.end()) {
        std::fprintf(stderr, "orvanta-probe: unknown %.*s %s\n", static_cast<int>(what.size()), what.data(),
                     argv[0]);
        return 1;
    }
    return found->run(argc - 1, argv + 1);
}

std::string listing(std::span<const Subcommand> table) {
    std::string text;
    for (const Subcommand& entry : table) {
        std::string head = "  " + std::string(entry.name);
        if (!entry.arguments.empty()) {
            head += " " + std::string(entry.arguments);
        }
        // The summaries start in one column; a long head pushes its summary to the next line.
        constexpr std::size_t column = 28;
        text += head;
        if (head.size() + 1 > column) {
            text += "\n" + std::string(column, ' ');
        } else {
            text += std::string(column - head.size(), ' ');
        }
        text += std::string(entry.summary) + "\n";
    }
    return text;
}

std::string readStandardInput() {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

void printJSONLine(const JSONValue& value, std::FILE* to) {
    // Only a value holding something unwritable fails; an object still prints as an object.
    std::fputs(value.write(JSONStyle::compact).value_or(value.isObject() ? "{}" : "null").c_str(), to);
    std::fputc('\n', to);
}

GuiSession::GuiSession() {
    // Set before the application exists, so that a machine without a display still draws.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

}  // namespace orvanta::probe
