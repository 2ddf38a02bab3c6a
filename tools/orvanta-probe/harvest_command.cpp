#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/combos/key_spec.h"
#include "core/json/json_value.h"
#include "shortcuts/live_menu_reader.h"
#include "system/accessibility/accessibility_bus.h"

namespace {

using namespace orvanta;

int usage() {
    std::fputs("usage: orvanta-probe harvest --pid PID\n", stderr);
    return 1;
}

}  // namespace

// Reads the menus of one application as the harvest service would and prints the table as JSON.
int runHarvest(int argc, char** argv) {
    std::optional<int32_t> pid;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--pid" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || value <= 0 || value > INT32_MAX)
                return usage();
            pid = static_cast<int32_t>(value);
        } else {
            return usage();
        }
    }
    if (!pid)
        return usage();

    auto bus = AccessibilityBus::shared();
    std::optional<ShortcutTable> table;
    const auto start = std::chrono::steady_clock::now();
    bus->run([&] { table = LiveMenuReader::read(*bus, *pid, "", ""); });
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    JSONArray items;
    for (const HarvestedItem& item : table->items()) {
        JSONArray path;
        for (const std::string& part : item.menuPath)
            path.emplace_back(part);
        const KeySignature steps[] = {item.signature};
        items.emplace_back(JSONObject{{"keys", JSONValue(KeySpec::format(steps))},
                                      {"menuPath", JSONValue(std::move(path))},
                                      {"title", JSONValue(item.title)}});
    }
    const JSONValue report(JSONObject{
        {"elapsedMs", JSONValue(std::round(elapsed * 10) / 10)},
        {"failedReads", JSONValue(table->axErrors())},
        {"incomplete", JSONValue(table->incomplete())},
        {"items", JSONValue(std::move(items))},
        {"truncated", JSONValue(table->truncated())},
    });
    std::puts(report.compactText().c_str());
    return 0;
}
