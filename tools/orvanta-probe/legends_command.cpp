#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/legends/legend_provider.h"
#include "input/xkb/xkb_layout.h"

namespace {

std::string quoted(std::string_view text) {
    return orvanta::JSONValue(text).write(orvanta::JSONStyle::compact).value_or("\"\"");
}

}  // namespace

// legends --layout ID: the legends of an installed layout, read without a display.
int runLegends(int argc, char** argv) {
    using namespace orvanta;
    if (argc != 2 || std::string_view(argv[0]) != "--layout") {
        std::fputs("usage: orvanta-probe legends --layout ID\n", stderr);
        return 1;
    }
    auto layout = XkbLayout::fromID(argv[1]);
    if (!layout) {
        std::fprintf(stderr, "orvanta-probe: no installed layout has the id %s\n", argv[1]);
        return 1;
    }
    const LegendSet set = LegendProvider::legends(layout);
    std::string out = "{\"name\":" + quoted(set.sourceName) +
                      ",\"standard\":" + quoted(rawValue(layout->physicalStandard())) + ",\"keys\":{";
    bool first = true;
    for (const auto& [key, legends] : set.legends) {
        if (!first)
            out += ',';
        first = false;
        out += quoted(rawValue(key)) + ":{\"base\":" + quoted(legends.base) +
               ",\"shift\":" + quoted(legends.shift) + ",\"option\":" + quoted(legends.option) +
               ",\"optionShift\":" + quoted(legends.optionShift) + "}";
    }
    out += "}}";
    std::puts(out.c_str());
    return 0;
}
