#include "shortcuts/keybindings/json_readers.h"

#include <optional>
#include <utility>

#include "shortcuts/keybindings/jsonc.h"
#include "shortcuts/keybindings/key_grammars.h"
#include "shortcuts/keybindings/path_policy.h"

namespace orvanta {

namespace {

bool jsonCheck(const LoadedFile& file) {
    return JSONC::parse(file.data).has_value();
}

const JSONArray* topArray(const std::optional<JSONValue>& value) {
    return value ? value->asArray() : nullptr;
}

std::string under(const std::string& folder, std::string_view rest) {
    return folder + "/" + std::string(rest);
}

// Sublime's version folders, newest first.
constexpr std::string_view sublimeFolders[] = {"sublime-text", "sublime-text-3"};

}  // namespace

VSCodeReader::VSCodeReader(std::string id, std::string folder, std::vector<std::string> bundleIDs,
                           std::string flatpakID)
    : id_(std::move(id)),
      folder_(std::move(folder)),
      bundleIDs_(std::move(bundleIDs)),
      flatpakID_(std::move(flatpakID)) {}

VSCodeReader VSCodeReader::vsCode() {
    return VSCodeReader("vscode", "Code", {"com.microsoft.VSCode", "code", "com.visualstudio.code"},
                        "com.visualstudio.code");
}

VSCodeReader VSCodeReader::insiders() {
    return VSCodeReader("vscode-insiders", "Code - Insiders",
                        {"com.microsoft.VSCodeInsiders", "code-insiders"});
}

VSCodeReader VSCodeReader::cursor() {
    return VSCodeReader("cursor", "Cursor", {"com.todesktop.230313mzl4w4u92", "cursor"});
}

VSCodeReader VSCodeReader::windsurf() {
    return VSCodeReader("windsurf", "Windsurf", {"com.exafunction.windsurf", "windsurf"});
}

std::vector<std::string> VSCodeReader::candidateFiles(const HomeFolders& home) const {
    std::vector<std::string> files{under(home.config, folder_ + "/User/keybindings.json")};
    if (!flatpakID_.empty())
        files.push_back(
            under(home.home, ".var/app/" + flatpakID_ + "/config/" + folder_ + "/User/keybindings.json"));
    return files;
}

bool VSCodeReader::parses(const LoadedFile& file) const {
    return jsonCheck(file);
}

std::vector<FileBinding> VSCodeReader::read(const std::vector<LoadedFile>& files) const {
    FileBindingList list;
    for (const auto& file : files) {
        const auto value = JSONC::parse(file.data);
        const JSONArray* entries = topArray(value);
        if (!entries)
            continue;
        for (const auto& entry : *entries) {
            const JSONValue* key = entry.find("key");
            const JSONValue* command = entry.find("command");
            if (!key || !command || !key->asString() || !command->asString())
                continue;
            auto keys = KeyGrammars::vsCode(*key->asString());
            if (!keys)
                continue;
            const std::string& text = *command->asString();
            if (text.starts_with('-')) {
                std::string rest = text.substr(1);
                std::string name = CommandName::humanize(rest);
                list.add(FileBinding{std::move(*keys), std::move(rest), std::move(name), true});
            } else if (text.empty()) {
                list.add(FileBinding{std::move(*keys), {}, {}, true});
            } else {
                list.add(FileBinding{std::move(*keys), text, CommandName::humanize(text), false});
            }
        }
    }
    return list.bindings();
}

const std::string& ZedReader::id() const {
    static const std::string value = "zed";
    return value;
}

const std::vector<std::string>& ZedReader::bundleIDs() const {
    static const std::vector<std::string> value{"dev.zed.Zed"};
    return value;
}

std::vector<std::string> ZedReader::candidateFiles(const HomeFolders& home) const {
    return {under(home.config, "zed/keymap.json")};
}

bool ZedReader::parses(const LoadedFile& file) const {
    return jsonCheck(file);
}

std::vector<FileBinding> ZedReader::read(const std::vector<LoadedFile>& files) const {
    FileBindingList list;
    for (const auto& file : files) {
        const auto value = JSONC::parse(file.data);
        const JSONArray* sections = topArray(value);
        if (!sections)
            continue;
        for (const auto& section : *sections) {
            const JSONValue* bindings = section.find("bindings");
            if (!bindings || !bindings->asObject())
                continue;
            // The object keeps its members in ascending order of their text.
            for (const auto& [keystroke, action] : *bindings->asObject()) {
                auto keys = KeyGrammars::zed(keystroke);
                if (!keys)
                    continue;
                std::optional<std::string> command;
                if (action.isNull()) {
                    command = std::string();
                } else if (const std::string* text = action.asString()) {
                    command = *text;
                } else if (const JSONArray* array = action.asArray();
                           array && !array->empty() && array->front().asString()) {
                    command = *array->front().asString();
                }
                if (!command)
                    continue;
                if (command->empty() || *command == "zed::NoAction")
                    list.add(FileBinding{std::move(*keys), {}, {}, true});
                else
                    list.add(FileBinding{std::move(*keys), *command, CommandName::humanize(*command), false});
            }
        }
    }
    return list.bindings();
}

const std::string& SublimeReader::id() const {
    static const std::string value = "sublime";
    return value;
}

const std::vector<std::string>& SublimeReader::bundleIDs() const {
    static const std::vector<std::string> value{"com.sublimetext.4", "com.sublimetext.3", "sublime_text"};
    return value;
}

std::vector<std::string> SublimeReader::candidateFiles(const HomeFolders& home) const {
    std::vector<std::string> files;
    for (auto folder : sublimeFolders)
        files.push_back(
            under(home.config, std::string(folder) + "/Packages/User/Default (Linux).sublime-keymap"));
    return files;
}

bool SublimeReader::parses(const LoadedFile& file) const {
    return jsonCheck(file);
}

const LoadedFile* SublimeReader::usedFile(const std::vector<LoadedFile>& files) {
    for (auto folder : sublimeFolders)
        for (const auto& file : files)
            for (const auto& part : PathPolicy::components(file.path))
                if (part == folder)
                    return &file;
    return files.empty() ? nullptr : &files.front();
}

std::vector<std::string> SublimeReader::filesUsed(const std::vector<LoadedFile>& files) const {
    if (const LoadedFile* used = usedFile(files))
        return {used->path};
    return {};
}

std::vector<FileBinding> SublimeReader::read(const std::vector<LoadedFile>& files) const {
    const LoadedFile* used = usedFile(files);
    if (!used)
        return {};
    const auto value = JSONC::parse(used->data);
    const JSONArray* entries = topArray(value);
    if (!entries)
        return {};
    FileBindingList list;
    for (const auto& entry : *entries) {
        const JSONValue* keys = entry.find("keys");
        const JSONValue* command = entry.find("command");
        if (!keys || !command || !keys->asArray() || !command->asString())
            continue;
        std::vector<std::string> texts;
        bool allText = true;
        for (const auto& element : *keys->asArray()) {
            if (!element.asString()) {
                allText = false;
                break;
            }
            texts.push_back(*element.asString());
        }
        if (!allText)
            continue;
        auto steps = KeyGrammars::sublime(texts);
        if (!steps)
            continue;
        const std::string& text = *command->asString();
        if (text.empty() || text == "noop")
            list.add(FileBinding{std::move(*steps), {}, {}, true});
        else
            list.add(FileBinding{std::move(*steps), text, CommandName::humanize(text), false});
    }
    return list.bindings();
}

}  // namespace orvanta
