#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "commands.h"
#include "core/brand.h"
#include "core/combos/key_spec.h"
#include "probe_support.h"
#include "shortcuts/keybindings/inotify_watcher.h"
#include "shortcuts/keybindings/keybinding_readers.h"
#include "shortcuts/keybindings/keybinding_store.h"
#include "system/scheduling/thread_task_queue.h"

namespace {

using namespace orvanta;

constexpr const char* usage = "usage: orvanta-probe keybindings --home DIR [--reader ID] [--watch SECONDS]\n";

std::string_view kindName(KeybindingStore::Note::Kind kind) {
    switch (kind) {
        case KeybindingStore::Note::Kind::oversize:
            return "oversize";
        case KeybindingStore::Note::Kind::protectedFolder:
            return "protected";
        case KeybindingStore::Note::Kind::outsideConfig:
            return "outsideConfig";
    }
    return "";
}

class Report {
public:
    explicit Report(std::string home) : home_(std::move(home)) {}

    void note(const KeybindingStore::Note& note) {
        std::lock_guard lock(mutex_);
        notes_[note.reader].push_back(note);
    }

    JSONValue reader(const KeybindingStore::ReaderState& state) const {
        JSONValue out = JSONObject{};
        out.set("id", state.id);
        JSONArray files;
        for (const auto& path : state.files)
            files.emplace_back(relative(path));
        out.set("files", std::move(files));
        JSONArray bindings;
        for (const auto& binding : state.bindings) {
            JSONValue b = JSONObject{};
            b.set("keys", KeySpec::format(binding.keys));
            b.set("name", binding.name);
            b.set("command", binding.command);
            b.set("removes", binding.removes);
            bindings.push_back(std::move(b));
        }
        out.set("bindings", std::move(bindings));
        out.set("unreadable", state.unreadable ? JSONValue(*state.unreadable) : JSONValue(nullptr));
        JSONArray notes;
        {
            std::lock_guard lock(mutex_);
            if (auto it = notes_.find(state.id); it != notes_.end())
                for (const auto& note : it->second) {
                    JSONValue n = JSONObject{};
                    n.set("kind", std::string(kindName(note.kind)));
                    n.set("file", note.file);
                    notes.push_back(std::move(n));
                }
        }
        out.set("notes", std::move(notes));
        return out;
    }

private:
    std::string relative(const std::string& path) const {
        const std::string prefix = home_ == "/" ? home_ : home_ + "/";
        return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
    }

    std::string home_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<KeybindingStore::Note>> notes_;
};

}  // namespace

// keybindings --home DIR [--reader ID] [--watch SECONDS]: every reader's pass against DIR as the home
// folder, as one JSON object; with --watch, one more line per change report.
int runKeybindings(int argc, char** argv) {
    std::string home;
    std::string only;
    double watchSeconds = -1;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 1;
        }
        if (arg == "--home") {
            home = argv[++i];
        } else if (arg == "--reader") {
            only = argv[++i];
        } else if (arg == "--watch") {
            char* end = nullptr;
            watchSeconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(watchSeconds >= 0)) {
                std::fputs(usage, stderr);
                return 1;
            }
        } else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    if (home.empty()) {
        std::fputs(usage, stderr);
        return 1;
    }
    home = std::filesystem::absolute(home).lexically_normal().string();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();

    KeybindingReaders::List readers;
    if (!only.empty()) {
        auto reader = KeybindingReaders::byID(only);
        if (!reader) {
            std::fprintf(stderr, "no reader %s\n", only.c_str());
            return 1;
        }
        readers.push_back(reader);
    } else {
        readers = KeybindingReaders::live();
    }

    auto report = std::make_shared<Report>(home);
    auto queue = std::make_shared<ThreadTaskQueue>(std::string(Brand::bundleIdentifier) + ".keybindings");
    auto store = KeybindingStore::make(
        readers, HomeFolders::of(home), [](const std::string&) { return true; },
        std::make_shared<InotifyWatcher>(), queue,
        [report](const KeybindingStore::Note& note) { report->note(note); });
    store->start();
    if (!queue->waitForQueued(std::chrono::minutes(2))) {
        std::fputs("the reading pass did not finish\n", stderr);
        return 1;
    }
    JSONArray states;
    for (const auto& state : store->readerStates())
        states.push_back(report->reader(state));
    JSONValue out = JSONObject{};
    out.set("readers", std::move(states));
    probe::printJSONLine(out);
    std::fflush(stdout);
    std::weak_ptr<KeybindingStore> weak = store;
    store->setOnChange([weak, report, readers](const std::set<std::string>& ids) {
        auto self = weak.lock();
        if (!self)
            return;
        JSONArray changed(ids.begin(), ids.end());
        JSONArray affected;
        const auto states = self->readerStates();
        for (std::size_t i = 0; i < states.size() && i < readers.size(); ++i)
            if (ids.contains(readers[i]->bundleIDs().front()))
                affected.push_back(report->reader(states[i]));
        JSONValue line = JSONObject{};
        line.set("changed", std::move(changed));
        line.set("readers", std::move(affected));
        probe::printJSONLine(line);
        std::fflush(stdout);
    });
    if (watchSeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(watchSeconds));
    store.reset();
    queue.reset();
    return 0;
}
