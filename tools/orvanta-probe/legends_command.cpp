#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/legends/legend_provider.h"
#include "input/x11/evdev_keys.h"
#include "input/xkb/xkb_layout.h"

namespace {

std::string jsonQuoted(std::string_view text) {
    return orvanta::JSONValue(text).write(orvanta::JSONStyle::compact).value_or("\"\"");
}

// Every installed layout and variant: how many compile, their standards, and every legend that would
// show a dead key blank or print nothing where the key types something visible.
int sweep() {
    using namespace orvanta;
    const std::vector<std::string> ids = installedLayoutIDs();
    std::size_t compiled = 0, legends = 0, deadLegends = 0, deadBlank = 0, unprintable = 0;
    std::size_t leftEmpty = 0, onCircle = 0;
    std::size_t standards[3] = {};
    std::string problems, notInstalled;
    for (const std::string& id : ids) {
        auto layout = XkbLayout::fromID(id);
        if (!layout) {
            notInstalled += " " + id;
            continue;
        }
        ++compiled;
        ++standards[static_cast<int>(layout->physicalStandard())];
        const LegendSet set = LegendProvider::legends(layout);
        for (const auto& [key, keyLegends] : set.legends) {
            const auto code = xKeycodeForKeyID(key, layout->physicalStandard());
            if (!code)
                continue;
            const std::pair<const std::string*, std::pair<bool, bool>> layers[] = {
                {&keyLegends.base, {false, false}},
                {&keyLegends.shift, {true, false}},
                {&keyLegends.option, {false, true}},
                {&keyLegends.optionShift, {true, true}},
            };
            for (const auto& [text, mods] : layers) {
                const uint32_t sym = layout->keysym(*code, mods.first, mods.second);
                if (!text->empty())
                    ++legends;
                if (isDeadKeysym(sym)) {
                    ++deadLegends;
                    if (text->empty()) {
                        ++deadBlank;
                        problems += "  " + id + " " + std::string(rawValue(key)) + ": dead key shown blank\n";
                    }
                }
                std::array<char, 16> raw{};
                if (!isDeadKeysym(sym) && xkb_keysym_to_utf8(sym, raw.data(), raw.size()) > 1) {
                    const std::string typed(raw.data());
                    if (text->empty() && !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 &&
                        typed != "\x7f")
                        ++leftEmpty;
                    else if (text->starts_with("\u25CC") && !typed.starts_with("\u25CC"))
                        ++onCircle;
                }
                if (!text->empty() && LegendProvider::printableLegend(*text) != *text) {
                    ++unprintable;
                    problems += "  " + id + " " + std::string(rawValue(key)) + ": " + jsonQuoted(*text) +
                                " would not print as it is\n";
                }
            }
        }
    }
    std::printf("layouts %zu, compiled %zu (ANSI %zu, ISO %zu, JIS %zu)\n", ids.size(), compiled,
                standards[static_cast<int>(PhysicalStandard::ansi)],
                standards[static_cast<int>(PhysicalStandard::iso)],
                standards[static_cast<int>(PhysicalStandard::jis)]);
    std::printf(
        "legends %zu, of dead keys %zu, dead keys shown blank %zu, legends that would not print %zu\n",
        legends, deadLegends, deadBlank, unprintable);
    std::printf("invisible legends left empty %zu, combining marks on a dotted circle %zu\n", leftEmpty,
                onCircle);
    if (!notInstalled.empty())
        std::printf("listed but not installed:%s\n", notInstalled.c_str());
    std::fputs(problems.c_str(), stdout);
    return compiled > 0 && deadBlank == 0 && unprintable == 0 ? 0 : 1;
}

}  // namespace

// legends --layout ID | --all: the legends of an installed layout, read without a display.
int runLegends(int argc, char** argv) {
    using namespace orvanta;
    if (argc == 1 && std::string_view(argv[0]) == "--all")
        return sweep();
    if (argc != 2 || std::string_view(argv[0]) != "--layout") {
        std::fputs("usage: orvanta-probe legends --layout ID | --all\n", stderr);
        return 1;
    }
    auto layout = XkbLayout::fromID(argv[1]);
    if (!layout) {
        std::fprintf(stderr, "orvanta-probe: no installed layout has the id %s\n", argv[1]);
        return 1;
    }
    const LegendSet set = LegendProvider::legends(layout);
    std::string out = "{\"name\":" + jsonQuoted(set.sourceName) +
                      ",\"standard\":" + jsonQuoted(rawValue(layout->physicalStandard())) + ",\"keys\":{";
    bool first = true;
    for (const auto& [key, legends] : set.legends) {
        if (!first)
            out += ',';
        first = false;
        out += jsonQuoted(rawValue(key)) + ":{\"base\":" + jsonQuoted(legends.base) +
               ",\"shift\":" + jsonQuoted(legends.shift) + ",\"option\":" + jsonQuoted(legends.option) +
               ",\"optionShift\":" + jsonQuoted(legends.optionShift) + "}";
    }
    out += "}}";
    std::puts(out.c_str());
    return 0;
}
