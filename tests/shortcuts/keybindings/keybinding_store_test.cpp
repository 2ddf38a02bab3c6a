#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/combos/key_spec.h"
#include "shortcuts/keybindings/inotify_watcher.h"
#include "shortcuts/keybindings/keybinding_readers.h"
#include "shortcuts/keybindings/keybinding_store.h"
#include "support/manual_task_queue.h"
#include "support/recording_file_watching.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> summary(const std::vector<FileBinding>& bindings) {
    std::vector<std::string> out;
    for (const auto& b : bindings)
        out.push_back((b.removes ? "-" : "") + KeySpec::format(b.keys) + "=" + b.command);
    return out;
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A reader of a small line format: "bind KEY COMMAND" and "include PATH", with a change delay to taste.
class LineReader final : public KeybindingReader {
public:
    explicit LineReader(double delay = 0, std::string file = "lines/main.conf")
        : delay_(delay), file_(std::move(file)) {}
    const std::string& id() const override { return id_; }
    const std::vector<std::string>& bundleIDs() const override { return ids_; }
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override {
        return {home.config + "/" + file_};
    }
    std::vector<std::string> includes(const LoadedFile& file) const override {
        std::vector<std::string> found;
        std::istringstream in(file.data);
        for (std::string word, arg; in >> word >> arg;)
            if (word == "include")
                if (auto target = IncludePath::resolve(arg, file.path))
                    found.push_back(*target);
        return found;
    }
    bool parses(const LoadedFile& file) const override {
        return file.data.find("broken") == std::string::npos;
    }
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override {
        FileBindingList list;
        for (const auto& file : files) {
            std::istringstream in(file.data);
            for (std::string word, arg; in >> word >> arg;)
                if (word == "bind")
                    list.add(FileBinding{
                        {KeySignature(KeyModifiers::control, std::nullopt, arg)}, arg, arg, false});
        }
        return list.bindings();
    }
    double changeDelay() const override { return delay_; }

private:
    double delay_;
    std::string file_;
    std::string id_ = "lines";
    std::vector<std::string> ids_{"org.example.lines"};
};

struct Harness {
    testing::TemporaryFolder root;
    fs::path home = root / "home";
    std::shared_ptr<testing::ManualTaskQueue> queue = std::make_shared<testing::ManualTaskQueue>();
    std::shared_ptr<testing::RecordingFileWatching> watcher =
        std::make_shared<testing::RecordingFileWatching>();
    std::vector<KeybindingStore::Note> notes;
    std::vector<std::set<std::string>> reports;
    std::set<std::string> installed;
    std::shared_ptr<KeybindingStore> store;

    Harness() { fs::create_directories(home / ".config"); }

    void make(KeybindingStore::Readers readers) {
        store = KeybindingStore::make(
            std::move(readers), HomeFolders::of(home.string()),
            [this](const std::string& id) { return installed.contains(id); }, watcher, queue,
            [this](const KeybindingStore::Note& note) { notes.push_back(note); });
        store->setOnChange([this](const std::set<std::string>& ids) { reports.push_back(ids); });
    }
    void changed(const fs::path& path) {
        ASSERT_TRUE(watcher->report({path.string()}));
        queue->runAll();
    }
};

TEST(KeybindingStore, ReadsEveryFormatOfAHomeFolder) {
    Harness h;
    const fs::path config = h.home / ".config";
    write(config / "Code/User/keybindings.json",
          R"([{"key": "ctrl+k ctrl+s", "command": "workbench.action.files.save"},
        {"key": "ctrl+shift+i", "command": "-editor.action.formatDocument"}])");
    write(config / "zed/keymap.json", R"([{"bindings": {"cmd-shift-p": "command_palette::Toggle"}}])");
    write(config / "sublime-text/Packages/User/Default (Linux).sublime-keymap",
          R"([{"keys": ["ctrl+q"], "command": "new"}])");
    write(config / "sublime-text-3/Packages/User/Default (Linux).sublime-keymap",
          R"([{"keys": ["ctrl+o"], "command": "old"}])");
    write(config / "ghostty/config",
          "keybind = ctrl+a=new_tab\nconfig-file = Keys.conf\nconfig-file = keys.conf\n"
          "config-file = /etc/passwd\n");
    write(config / "ghostty/Keys.conf", "keybind = ctrl+u=upper\n");
    write(config / "ghostty/keys.conf", "keybind = ctrl+l=lower\n");
    write(config / "kitty/kitty.conf", "map kitty_mod+t new_tab\n");
    write(h.home / ".wezterm.lua", "config.keys = { { key = 'o', mods = 'CMD', action = act.Old } }");
    write(config / "wezterm/wezterm.lua",
          "config.keys = { { key = 't', mods = 'CMD', action = act.SpawnTab 'x' } }");
    write(config / "JetBrains/IntelliJIdea2023.3/options/linux/keymap.xml",
          "<a><active_keymap name=\"Old\"/></a>");
    write(config / "JetBrains/IntelliJIdea2024.1/options/linux/keymap.xml",
          "<a><active_keymap name=\"Mine\"/></a>");
    write(
        config / "JetBrains/IntelliJIdea2024.1/keymaps/Mine.xml",
        R"(<keymap name="Mine"><action id="ReformatCode"><keyboard-shortcut first-keystroke="meta alt L"/></action></keymap>)");
    for (const auto& reader : KeybindingReaders::live())
        for (const auto& id : reader->bundleIDs())
            h.installed.insert(id);
    h.make(KeybindingReaders::live());
    h.store->start();
    h.store->start();
    EXPECT_TRUE(h.store->bindings("code").empty());
    h.queue->runAll();

    const std::map<std::string, std::vector<std::string>> expected{
        {"code", {"ctrl+k ctrl+s=workbench.action.files.save", "-ctrl+shift+i=editor.action.formatDocument"}},
        {"dev.zed.Zed", {"shift+cmd+p=command_palette::Toggle"}},
        {"sublime_text", {"ctrl+q=new"}},
        {"com.mitchellh.ghostty", {"ctrl+a=new_tab", "ctrl+u=upper", "ctrl+l=lower"}},
        {"kitty", {"ctrl+shift+t=new_tab"}},
        {"org.wezfurlong.wezterm", {"cmd+t=SpawnTab"}},
        {"jetbrains-idea", {"opt+cmd+l=ReformatCode"}},
        {"jetbrains-pycharm", {}},
    };
    for (const auto& [id, bindings] : expected)
        EXPECT_EQ(summary(h.store->bindings(id)), bindings) << id;
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_TRUE(h.reports[0].contains("com.mitchellh.ghostty"));
    EXPECT_FALSE(h.reports[0].contains("jetbrains-pycharm"));
    EXPECT_EQ(h.notes, (std::vector<KeybindingStore::Note>{
                           {KeybindingStore::Note::Kind::outsideConfig, "ghostty", "passwd"}}));

    // Only the chosen files count as used.
    for (const auto& state : h.store->readerStates()) {
        if (state.id == "sublime") {
            EXPECT_EQ(state.files,
                      std::vector<std::string>{
                          (config / "sublime-text/Packages/User/Default (Linux).sublime-keymap").string()});
        }
    }
}

TEST(KeybindingStore, LinksOversizeFilesAndProtectedFolders) {
    Harness h;
    const fs::path lines = h.home / ".config/lines";
    write(lines / "main.conf",
          "bind a\ninclude desk.conf\ninclude out.conf\ninclude chain.conf\ninclude big.conf\n"
          "include again.conf\ninclude main.conf\ninclude sub\n");
    write(h.home / "Desktop/secret.conf", "bind s\n");
    write(h.root / "outside/x.conf", "bind o\n");
    write(h.home / "elsewhere/real.conf", "bind c\n");
    write(lines / "big.conf", std::string(KeybindingStore::maxFileBytes + 1, '#'));
    fs::create_directories(lines / "sub");
    fs::create_symlink(h.home / "Desktop/secret.conf", lines / "desk.conf");
    fs::create_symlink(h.root / "outside/x.conf", lines / "out.conf");
    fs::create_symlink(h.home / "elsewhere/real.conf", lines / "link1.conf");
    fs::create_symlink("link1.conf", lines / "chain.conf");
    fs::create_symlink("chain.conf", lines / "again.conf");
    h.installed.insert("org.example.lines");
    h.make({std::make_shared<LineReader>()});
    h.store->start();
    h.queue->runAll();

    EXPECT_EQ(summary(h.store->bindings("org.example.lines")),
              (std::vector<std::string>{"ctrl+a=a", "ctrl+c=c"}));
    using Kind = KeybindingStore::Note::Kind;
    EXPECT_EQ(h.notes, (std::vector<KeybindingStore::Note>{{Kind::protectedFolder, "lines", "desk.conf"},
                                                           {Kind::protectedFolder, "lines", "out.conf"},
                                                           {Kind::oversize, "lines", "big.conf"}}));
    // The target of a link is watched as well as the link.
    const auto* watch = h.watcher->current();
    ASSERT_NE(watch, nullptr);
    const std::set<std::string> places(watch->paths.begin(), watch->paths.end());
    EXPECT_TRUE(places.contains(lines.string()));
    EXPECT_TRUE(places.contains((h.home / "elsewhere").string()));

    // A change of the link's target reads again; a second pass notes nothing new.
    write(h.home / "elsewhere/real.conf", "bind d  \n");
    h.changed(h.home / "elsewhere/real.conf");
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")),
              (std::vector<std::string>{"ctrl+a=a", "ctrl+d=d"}));
    EXPECT_EQ(h.notes.size(), 3u);
    EXPECT_EQ(h.reports.size(), 2u);
}

// A file the program may keep right in the home folder is watched only once it is there: watching for
// it to appear would mean watching every file of the home folder.
TEST(KeybindingStore, AMissingFileOfTheHomeFolderLeavesTheHomeFolderUnwatched) {
    Harness h;
    write(h.home / ".config/wezterm/wezterm.lua",
          "config.keys = { { key = 't', mods = 'CMD', action = act.T } }");
    h.installed.insert("org.wezfurlong.wezterm");
    h.make(KeybindingReaders::live());
    h.store->start();
    h.queue->runAll();
    const auto watched = [&] {
        const auto* watch = h.watcher->current();
        return watch ? std::set<std::string>(watch->paths.begin(), watch->paths.end())
                     : std::set<std::string>();
    };
    EXPECT_TRUE(watched().contains((h.home / ".config/wezterm").string()));
    EXPECT_FALSE(watched().contains((h.home / ".wezterm.lua").string()));
    EXPECT_FALSE(watched().contains(h.home.string()));

    write(h.home / ".wezterm.lua", "config.keys = {}");
    h.changed(h.home / ".config/wezterm/wezterm.lua");
    EXPECT_TRUE(watched().contains((h.home / ".wezterm.lua").string()));
}

TEST(KeybindingStore, ChangesWhileWatching) {
    Harness h;
    const fs::path main = h.home / ".config/lines/main.conf";
    h.installed.insert("org.example.lines");
    h.make({std::make_shared<LineReader>()});
    h.store->start();
    h.queue->runAll();
    EXPECT_TRUE(h.reports.empty());  // no file: nothing changed

    write(main, "bind a\n");
    h.changed(main);
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+a=a"});
    ASSERT_EQ(h.reports.size(), 1u);

    // Saved unchanged, or an event elsewhere: no pass, no report.
    h.changed(main);
    h.changed(h.home / "unrelated");
    EXPECT_EQ(h.reports.size(), 1u);

    // A used file that stops parsing keeps the bindings and is named, once, until it reads again.
    write(main, "bind b\nbroken\n");
    h.changed(main);
    h.changed(main);
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+a=a"});
    EXPECT_EQ(h.store->unreadableFile("org.example.lines"), "main.conf");
    EXPECT_EQ(h.reports.size(), 2u);
    write(main, "bind b\n");
    h.changed(main);
    EXPECT_EQ(h.store->unreadableFile("org.example.lines"), std::nullopt);
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+b=b"});
    EXPECT_EQ(h.reports.size(), 3u);

    // Removing the folder reads again and finds nothing.
    fs::remove_all(h.home / ".config/lines");
    h.changed(h.home / ".config/lines");
    EXPECT_TRUE(h.store->bindings("org.example.lines").empty());

    // Dropping the store ends the watch.
    h.store.reset();
    EXPECT_EQ(h.watcher->current(), nullptr);
}

TEST(KeybindingStore, DelayedReadersReadOnceAfterABurst) {
    Harness h;
    const fs::path main = h.home / ".config/lines/main.conf";
    write(main, "bind a\n");
    h.installed.insert("org.example.lines");
    h.make({std::make_shared<LineReader>(1.0)});
    h.store->start();
    h.queue->runAll();
    write(main, "bind b\n");
    h.changed(main);
    h.queue->advance(0.5);
    h.changed(main);
    EXPECT_EQ(h.queue->delayedCount(), 1u);
    h.queue->advance(0.25);
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+a=a"});
    h.queue->advance(0.25);
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+b=b"});
    EXPECT_EQ(h.reports.size(), 2u);
}

TEST(KeybindingStore, IncludesStopAtThreeLevelsAndThirtyTwoFiles) {
    Harness h;
    const fs::path lines = h.home / ".config/lines";
    write(lines / "main.conf", "bind m\ninclude one.conf\n");
    write(lines / "one.conf", "bind o\ninclude two.conf\n");
    write(lines / "two.conf", "bind t\ninclude three.conf\n");
    write(lines / "three.conf", "bind h\ninclude four.conf\n");
    write(lines / "four.conf", "bind f\n");
    h.installed.insert("org.example.lines");
    h.make({std::make_shared<LineReader>()});
    h.store->start();
    h.queue->runAll();
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")),
              (std::vector<std::string>{"ctrl+m=m", "ctrl+o=o", "ctrl+t=t", "ctrl+h=h"}));

    std::string many = "bind m\n";
    for (int i = 0; i < 33; ++i) {
        many += "include f" + std::to_string(i) + ".conf\n";
        write(lines / ("f" + std::to_string(i) + ".conf"), "bind " + std::to_string(i % 10) + "\n");
    }
    write(lines / "main.conf", many);
    write(lines / "f32.conf", "bind z\n");
    h.changed(lines / "main.conf");
    const auto bindings = summary(h.store->bindings("org.example.lines"));
    EXPECT_EQ(std::count(bindings.begin(), bindings.end(), "ctrl+z=z"), 0);
    EXPECT_TRUE(h.notes.empty());
}

TEST(KeybindingStore, ApplicationsInstalledLater) {
    Harness h;
    write(h.home / ".config/lines/main.conf", "bind a\n");
    h.make({std::make_shared<LineReader>()});
    EXPECT_TRUE(h.store->bindings("org.example.lines").empty());
    h.queue->runAll();
    EXPECT_EQ(h.queue->runAll(), 0);  // nothing scheduled before start
    h.store->start();
    h.queue->runAll();
    EXPECT_TRUE(h.store->bindings("org.example.lines").empty());
    EXPECT_TRUE(h.store->bindings("org.example.lines").empty());  // one check queued at a time
    EXPECT_EQ(h.queue->runAll(), 1);
    h.installed.insert("org.example.lines");
    EXPECT_TRUE(h.store->bindings("org.example.lines").empty());
    h.queue->runAll();
    EXPECT_EQ(summary(h.store->bindings("org.example.lines")), std::vector<std::string>{"ctrl+a=a"});
    EXPECT_EQ(h.reports, (std::vector<std::set<std::string>>{{"org.example.lines"}}));
    EXPECT_TRUE(h.store->bindings("org.unknown").empty());
}

TEST(FileLoad, RegularFilesWithinTheCap) {
    testing::TemporaryFolder root;
    write(root / "exact", std::string(100, 'x'));
    write(root / "over", std::string(101, 'x'));
    fs::create_symlink(root / "exact", root / "link");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(FileLoad::load((root / "exact").string(), 100).data.size(), 100u);
    EXPECT_EQ(FileLoad::load((root / "over").string(), 100).kind, FileLoad::Kind::tooLarge);
    EXPECT_EQ(FileLoad::load((root / "link").string(), 100).kind, FileLoad::Kind::unreadable);
    EXPECT_EQ(FileLoad::load((root / "fifo").string(), 100).kind, FileLoad::Kind::notAFile);
    EXPECT_EQ(FileLoad::load(root.path().string(), 100).kind, FileLoad::Kind::notAFile);
    EXPECT_EQ(FileLoad::load((root / "none").string(), 100).kind, FileLoad::Kind::missing);
}

TEST(InotifyWatcher, ReportsChangesAndFoldersThatAppear) {
    testing::TemporaryFolder root;
    std::mutex mutex;
    std::set<std::string> seen;
    InotifyWatcher watcher(0.05);
    auto token = watcher.watch({(root / "later/deeper").string()}, [&](std::vector<std::string> paths) {
        std::lock_guard lock(mutex);
        seen.insert(paths.begin(), paths.end());
    });
    auto waitFor = [&](const fs::path& path) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard lock(mutex);
                if (seen.contains(path.string()))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    fs::create_directories(root / "later");
    EXPECT_TRUE(waitFor(root / "later"));
    fs::create_directories(root / "later/deeper");
    EXPECT_TRUE(waitFor(root / "later/deeper"));
    write(root / "later/deeper/file.conf", "x");
    EXPECT_TRUE(waitFor(root / "later/deeper/file.conf"));
    token.reset();
    std::lock_guard lock(mutex);
    seen.clear();
}

}  // namespace
}  // namespace orvanta
