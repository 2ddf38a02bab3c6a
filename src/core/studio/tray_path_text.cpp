#include "core/studio/tray_path_text.h"

#include <cctype>
#include <charconv>

namespace orvanta::TrayPathText {
namespace {

struct PathCommand {
    char letter = 0;
    std::vector<double> numbers;
};

std::vector<PathCommand> tokens(std::string_view text) {
    std::vector<PathCommand> commands;
    std::string number;
    std::vector<double> numbers;
    std::optional<char> command;
    const auto flushNumber = [&] {
        double value = 0;
        const char* end = number.data() + number.size();
        const auto read = std::from_chars(number.data(), end, value);
        if (!number.empty() && read.ec == std::errc() && read.ptr == end)
            numbers.push_back(value);
        number.clear();
    };
    const auto flushCommand = [&] {
        if (command)
            commands.push_back({*command, std::move(numbers)});
        numbers.clear();
    };
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            flushNumber();
            flushCommand();
            command = c;
        } else if (c == '-') {
            flushNumber();
            number = "-";
        } else if (c == ' ' || c == ',') {
            flushNumber();
        } else {
            number.push_back(c);
        }
    }
    flushNumber();
    flushCommand();
    return commands;
}

}  // namespace

std::vector<TrayPathPoint> points(std::string_view text) {
    std::vector<TrayPathPoint> visited;
    TrayPathPoint at;
    for (const PathCommand& command : tokens(text)) {
        const auto& n = command.numbers;
        if (command.letter == 'M') {
            if (n.size() >= 2) {
                at = {n[0], n[1]};
                visited.push_back(at);
            }
        } else if (command.letter == 'h') {
            for (const double dx : n) {
                at.x += dx;
                visited.push_back(at);
            }
        } else if (command.letter == 'l') {
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                at.x += n[i];
                at.y += n[i + 1];
                visited.push_back(at);
            }
        }
    }
    return visited;
}

const std::vector<std::pair<std::string, std::string>>& waveforms() {
    static const std::vector<std::pair<std::string, std::string>> table{
        {"off", "M6 21h52"},
        {"linear", "M6 21h14l3-6 3 12 3-6h27"},
        {"fennick", "M6 21h12l3-10 3 18 3-8 2 4h25"},
        {"clicky", "M6 21h12l2-14 2 28 2-20 2 12 2-6 3 0 2-10 2 16 2-6h13"},
        {"thock", "M6 21h14l3-9 4 18 3-12 3 6h21"},
        {"typewriter", "M6 21h10l3-16 3 30 3-14h6l2-4 2 8 2-4h18"},
        {"laptop", "M6 21h16l2-6 2 10 2-4h26"},
    };
    return table;
}

std::string waveform(const std::optional<std::string>& id) {
    const auto find = [](std::string_view key) -> const std::string* {
        for (const auto& [pack, text] : waveforms())
            if (pack == key)
                return &text;
        return nullptr;
    };
    if (id)
        if (const std::string* text = find(*id))
            return *text;
    const std::string* off = find("off");
    return off ? *off : std::string();
}

}  // namespace orvanta::TrayPathText
