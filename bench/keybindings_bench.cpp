// One reading pass over a home folder that holds a keybinding file of every format: VS Code, Zed,
// Sublime Text (two version folders), Ghostty with an include, kitty, WezTerm and a JetBrains IDE,
// each with a couple of hundred bindings. Run with --benchmark_repetitions=N and read the median.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shortcuts/keybindings/keybinding_readers.h"
#include "shortcuts/keybindings/keybinding_store.h"
#include "support/manual_task_queue.h"
#include "support/recording_file_watching.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace orvanta;

constexpr int entries = 200;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string letter(int i) {
    return std::string(1, static_cast<char>('a' + i % 26));
}

void fillHome(const fs::path& home) {
    const fs::path config = home / ".config";
    std::string vscode = "[\n  // keys\n";
    std::string zed = "[{\"context\": \"Editor\", \"bindings\": {\n";
    std::string sublime = "[\n";
    std::string ghostty = "# terminal\nconfig-file = keys.conf\n";
    std::string kitty = "kitty_mod ctrl+shift\n";
    std::string lua = "local act = wezterm.action\nconfig.keys = {\n";
    std::string keymap = "<keymap version=\"1\" name=\"Mine\" parent=\"$default\">\n";
    for (int i = 0; i < entries; ++i) {
        const std::string k = letter(i);
        const std::string n = std::to_string(i);
        vscode += "  {\"key\": \"ctrl+k ctrl+" + k + "\", \"command\": \"workbench.action.command" + n +
                  "\", \"when\": \"editorFocus\"},\n";
        zed += std::string(i ? ",\n" : "") + "  \"ctrl-k ctrl-" + k + n + "\": \"editor::Command" + n + "\"";
        sublime += "  {\"keys\": [\"ctrl+k\", \"ctrl+" + k + "\"], \"command\": \"command_" + n + "\"},\n";
        ghostty += "keybind = ctrl+" + k + ">ctrl+" + letter(i + 1) + "=goto_tab:" + n + "\n";
        kitty += "map kitty_mod+" + k + ">ctrl+" + letter(i + 3) + " goto_tab " + n + "\n";
        lua += "  { key = '" + k + "', mods = 'CTRL|SHIFT', action = act.ActivateTab(" + n + ") },\n";
        keymap += "  <action id=\"Action" + n + "\"><keyboard-shortcut first-keystroke=\"ctrl alt " +
                  static_cast<char>('A' + i % 26) + "\"/></action>\n";
    }
    write(config / "Code/User/keybindings.json", vscode + "]\n");
    write(config / "zed/keymap.json", zed + "}}]\n");
    write(config / "sublime-text/Packages/User/Default (Linux).sublime-keymap", sublime + "]\n");
    write(config / "sublime-text-3/Packages/User/Default (Linux).sublime-keymap", sublime + "]\n");
    write(config / "ghostty/config", "keybind = ctrl+t=new_tab\n");
    write(config / "ghostty/config.ghostty", ghostty);
    write(config / "ghostty/keys.conf", "keybind = ctrl+w=close_surface\n");
    write(config / "kitty/kitty.conf", kitty);
    write(config / "wezterm/wezterm.lua", lua + "}\nreturn config\n");
    write(config / "JetBrains/IntelliJIdea2024.1/options/linux/keymap.xml",
          "<application><component name=\"KeymapManager\"><active_keymap "
          "name=\"Mine\"/></component></application>");
    write(config / "JetBrains/IntelliJIdea2024.1/keymaps/Mine.xml", keymap + "</keymap>\n");
}

struct Home {
    testing::TemporaryFolder root;
    Home() { fillHome(root.path()); }
};

std::shared_ptr<KeybindingStore> storeFor(const Home& home, std::shared_ptr<testing::ManualTaskQueue> queue) {
    return KeybindingStore::make(KeybindingReaders::live(), HomeFolders::of(home.root.path().string()),
                                 [](const std::string&) { return true; },
                                 std::make_shared<testing::RecordingFileWatching>(), std::move(queue), {});
}

// Every reader's first pass: locate, load, parse and collect.
void BM_ReadingPassEveryFormat(benchmark::State& state) {
    Home home;
    std::size_t bindings = 0;
    for (auto _ : state) {
        auto queue = std::make_shared<testing::ManualTaskQueue>();
        auto store = storeFor(home, queue);
        store->start();
        queue->runAll();
        bindings = 0;
        for (const auto& reader : store->readerStates())
            bindings += reader.bindings.size();
        benchmark::DoNotOptimize(bindings);
    }
    state.counters["bindings"] = static_cast<double>(bindings);
}
BENCHMARK(BM_ReadingPassEveryFormat)->Unit(benchmark::kMillisecond);

// A change event for a file saved without change: every reader is stamped again and reads nothing.
void BM_UnchangedPass(benchmark::State& state) {
    Home home;
    auto queue = std::make_shared<testing::ManualTaskQueue>();
    auto watcher = std::make_shared<testing::RecordingFileWatching>();
    auto store = KeybindingStore::make(KeybindingReaders::live(), HomeFolders::of(home.root.path().string()),
                                       [](const std::string&) { return true; }, watcher, queue, {});
    store->start();
    queue->runAll();
    const std::string changed = (home.root.path() / ".config/ghostty/keys.conf").string();
    for (auto _ : state) {
        watcher->report({changed});
        queue->runAll();
    }
}
BENCHMARK(BM_UnchangedPass)->Unit(benchmark::kMicrosecond);

}  // namespace
