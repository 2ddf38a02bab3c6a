// The shortcut merge runs on the main thread at every change of the front application, and the search
// at every keystroke in the cheatsheet list, so both must stay far below a frame for a large
// application: a 600-item menu, a pack, 300 keybinding-file bindings, the desktop's list and a sheet.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/merge/shortcut_merger.h"

namespace {

using namespace orvanta;

const char* const words[] = {"Select", "Open",    "Close",  "Toggle", "Show",   "Move",
                             "Line",   "Word",    "Panel",  "Editor", "Window", "Tab",
                             "Find",   "Replace", "Fold",   "Cursor", "Next",   "Previous",
                             "Go To",  "Comment", "Format", "Split",  "Zoom",   "Terminal"};
const char* const modifierSets[] = {"cmd+",           "shift+cmd+",      "opt+cmd+", "ctrl+cmd+",
                                    "ctrl+",          "ctrl+shift+",     "opt+",     "ctrl+opt+",
                                    "shift+opt+cmd+", "ctrl+shift+cmd+", "",         "shift+"};
const char* const keys[] = {
    "a", "b", "c", "d",  "e",  "f",  "g",  "h",    "i",     "j",  "k",    "l",      "m",   "n",
    "o", "p", "q", "r",  "s",  "t",  "u",  "v",    "w",     "x",  "y",    "z",      "1",   "2",
    "3", "4", "5", "6",  "7",  "8",  "9",  "0",    "[",     "]",  ";",    "'",      ",",   ".",
    "/", "-", "=", "f1", "f2", "f5", "f8", "left", "right", "up", "down", "return", "tab", "space"};

std::string name(std::size_t i) {
    return std::string(words[i % std::size(words)]) + " " + words[(i / 7) % std::size(words)] + " " +
           std::to_string(i);
}

std::string spec(std::size_t i) {
    return std::string(modifierSets[(i / std::size(keys)) % std::size(modifierSets)]) +
           keys[i % std::size(keys)];
}

KeySignature signature(std::size_t i) {
    return KeySpec::parse(spec(i))->front();
}

struct LargeApplication {
    ShortcutTable menu{"org.example.Large", "Large", {}, 0, 0, false, 0, false};
    Pack pack;
    std::vector<FileBinding> files;
    std::vector<SystemShortcut> system;
    SheetOverrides sheet;

    LargeApplication() {
        std::vector<HarvestedItem> items;
        for (std::size_t i = 0; i < 600; ++i) {
            const std::string top = words[i % 8];
            std::vector<std::string> path{top};
            if (i % 3 == 0)
                path.push_back(std::string(words[(i + 3) % std::size(words)]) + " Menu");
            path.push_back(name(i));
            items.push_back({name(i), signature(i), path});
        }
        menu = ShortcutTable("org.example.Large", "Large", std::move(items), 0, 0, false, 0, false);
        pack.app = "Large";
        for (std::size_t g = 0; g < 10; ++g) {
            PackGroup group{std::string(words[g]), {}, {}};
            for (std::size_t e = 0; e < 20; ++e) {
                const std::size_t i = 300 + g * 37 + e * 3;
                PackEntry entry{{signature(i)}, "Pack " + name(i), "command." + std::to_string(i), false, {}};
                if (e % 5 == 0)
                    entry.keys.push_back(signature(i + 1));
                group.entries.push_back(std::move(entry));
            }
            pack.groups.push_back(std::move(group));
        }
        for (std::size_t i = 0; i < 300; ++i)
            files.push_back({{signature(i * 2 + 1)},
                             "command." + std::to_string(i * 5),
                             "Bound " + name(i),
                             i % 30 == 0});
        for (std::size_t i = 0; i < 90; ++i)
            system.push_back(
                {static_cast<int64_t>(i), "Desktop " + name(i), signature(i * 11 + 5), i % 9 != 0});
        sheet.bundleID = "org.example.Large";
        for (std::size_t i = 0; i < 20; ++i) {
            sheet.renamed.emplace(spec(i * 13), "Renamed " + std::to_string(i));
            sheet.hidden.insert(spec(i * 17 + 2));
            const KeySignature added = signature(i * 19 + 7);
            (void)sheet.add(std::span(&added, 1), "Added " + name(i));
        }
    }

    AppShortcuts merged() const {
        return ShortcutMerger::merge("org.example.Large", "Large", &menu, &pack, files, system, &sheet,
                                     CommandKeyMap::us(), CommandKeyMap::us());
    }
};

const LargeApplication& application() {
    static const LargeApplication large;
    return large;
}

void mergeLargeApplication(benchmark::State& state) {
    const LargeApplication& large = application();
    for (auto _ : state) {
        AppShortcuts set = large.merged();
        benchmark::DoNotOptimize(set);
    }
    state.counters["entries"] = static_cast<double>(large.merged().entries().size());
}

// One keystroke of a query typed into the cheatsheet list: "sel", then a key query.
void searchKeystroke(benchmark::State& state, const char* query) {
    const AppShortcuts set = application().merged();
    for (auto _ : state) {
        auto found = set.search(query);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(set.search(query).size());
}

}  // namespace

BENCHMARK(mergeLargeApplication)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, name, "sel")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchKeystroke, keys, "cmd+shift+k")->Unit(benchmark::kMicrosecond);
