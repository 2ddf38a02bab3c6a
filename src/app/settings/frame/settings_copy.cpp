#include "app/settings/frame/settings_copy.h"

#include <cmath>

#include <fmt/format.h>

#include "core/brand.h"

namespace orvanta::SettingsCopy {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: not every compiler deduces an aggregate's arguments yet.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string product() {
    return std::string(Brand::name);
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

Notice notice(const SettingsNotice& notice) {
    const std::string name = product();
    return std::visit(
        Overloaded{
            [&](const SettingsNotice::CouldNotSave& n) {
                return Notice{name + " could not save the " + n.app + " cheatsheet.",
                              "Check that your disk has space, then try again."};
            },
            [&](const SettingsNotice::CouldNotExport& n) {
                return Notice{name + " could not save “" + n.file + "”.",
                              "Choose another folder and try again."};
            },
            [&](const SettingsNotice::CouldNotDeleteLayer& n) {
                return Notice{name + " could not move “" + n.name + "” to the Trash.",
                              "The layer is kept. Check that your disk has space, then try again."};
            },
            [&](const SettingsNotice::CouldNotReset& n) {
                return Notice{
                    name + " could not move the " + n.app + " cheatsheet to the Trash.",
                    "Your edits are kept. Try again, or quit " + name + " and open it again first."};
            },
            [&](const SettingsNotice::NotASheet&) {
                return Notice{name + " could not read this cheatsheet.",
                              "The file is damaged or was not made by " + name + ". Choose another ." +
                                  std::string(Brand::sheet.fileExtension) + " file."};
            },
            [&](const SettingsNotice::NotALayerFile&) {
                return Notice{"This file is not an " + name + " layers file.",
                              "Choose a file that ends in ." + std::string(Brand::layer.fileExtension) + "."};
            },
        },
        notice.value);
}

Question question(const SettingsQuestion& question) {
    const std::string name = product();
    const std::string cancelled(cancel);
    return std::visit(
        Overloaded{
            [&](const SettingsQuestion::Reset& q) {
                return Question{
                    "Reset the " + q.app + " cheatsheet?",
                    "Your renames, hidden shortcuts and added shortcuts for " + q.app + " go to the Trash.",
                    "Reset", cancelled};
            },
            [&](const SettingsQuestion::ApplyOtherApp& q) {
                return Question{
                    "This sheet is for " + q.name + ". Apply it to " + q.name + "?",
                    "Its edits are added to the " + q.name + " cheatsheet, which then shows here.", "Apply",
                    cancelled};
            },
            [&](const SettingsQuestion::DeleteLayer& q) {
                return Question{"Delete the layer “" + q.name + "”?",
                                "It goes to the Trash as “" + q.trashFileName + "”. " +
                                    "To use it again, import that file here.",
                                "Delete", cancelled};
            },
            [&](const SettingsQuestion::DeleteProfile& q) {
                return Question{"Delete the profile “" + q.name + "”?",
                                "Its shortcut and app list go with it. Your themes are not touched.",
                                "Delete", cancelled};
            },
            [&](const SettingsQuestion::RemoveUnreadableProfiles& q) {
                if (q.count == 1)
                    return Question{"Remove the profile " + name + " could not read?",
                                    "A newer " + name + " might still read it. You cannot undo this.",
                                    "Remove", cancelled};
                return Question{
                    "Remove the " + std::to_string(q.count) + " profiles " + name + " could not read?",
                    "A newer " + name + " might still read them. You cannot undo this.", "Remove", cancelled};
            },
        },
        question.value);
}

std::string seconds(double value) {
    if (value == 1)
        return "1 second";
    std::string number;
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        number = fmt::format("{}", static_cast<long long>(value));
    else
        number = fmt::format("{}", value);  // the shortest text that reads back as the same number
    return number + " seconds";
}

std::string keypad(std::string_view key) {
    return "Keypad " + std::string(key);
}

std::string fillPreview(std::string_view fill) {
    return "A cheatsheet with the other keys " + lowered(fill);
}

std::string openOnce(std::string_view app) {
    return "Open " + std::string(app) + " once so " + product() + " can read its menus.";
}

std::string switchOnce(std::string_view app) {
    return "Switch to " + std::string(app) + " once so " + product() + " can read its menus.";
}

std::string unreadableSheet(std::string_view app) {
    const std::string name(app);
    return product() + " could not read the " + name + " cheatsheet file, so your edits for " + name +
           " are not shown. " + "Fix the file, or reset " + name + " to move it to the Trash.";
}

std::string cantRead(std::string_view file) {
    return product() + " can't read " + std::string(file) + ". It keeps using the last copy it could read.";
}

std::string resetButton(std::string_view app) {
    return "Reset " + std::string(app) + "…";
}

std::string addTitle(std::string_view app) {
    return "Add a shortcut to " + std::string(app);
}

std::string replaces(std::string_view name, std::string_view source) {
    return "Replaces " + std::string(name) + " (" + std::string(source) + ")";
}

std::string systemTakes(std::string_view what, std::string_view app) {
    return "The desktop uses this for " + std::string(what) + ", so " + std::string(app) + " never sees it.";
}

std::vector<std::string> all(std::string_view app) {
    std::vector<std::string> texts;
    for (std::string_view text : {show,
                                  chips,
                                  fadeAfter,
                                  size,
                                  preview,
                                  pillStyleNote,
                                  everything,
                                  shortcutsOnly,
                                  shortcutsAndSpecialKeys,
                                  showAfterHolding,
                                  otherKeys,
                                  holdingOptionShows,
                                  visible,
                                  dimmed,
                                  blank,
                                  characters,
                                  shortcuts,
                                  editCheatsheet,
                                  SettingsCopy::app,
                                  chooseApp,
                                  editorFooter,
                                  keysColumn,
                                  nameColumn,
                                  sourceColumn,
                                  hiddenColumn,
                                  emptySheet,
                                  addHelp,
                                  removeHelp,
                                  importButton,
                                  exportButton})
        texts.emplace_back(text);
    texts.push_back(resetButton(app));
    texts.push_back(addTitle(app));
    for (std::string_view text : {shortcut, pickInstead, hold, key, noKey, name, namePlaceholder, group,
                                  SettingsCopy::add, cancel, pickHelp})
        texts.emplace_back(text);
    texts.push_back(replaces("Save As", "Menu"));
    texts.push_back(systemTakes("Spotlight", app));
    texts.emplace_back(notAShortcut);
    texts.push_back(openOnce(app));
    texts.push_back(switchOnce(app));
    texts.push_back(keypad("1"));
    texts.push_back(unreadableSheet(app));
    texts.emplace_back(cheatsheetsHint);
    texts.push_back(cantRead("keybindings.json"));
    for (std::string_view fill : {visible, dimmed, blank})
        texts.push_back(fillPreview(fill));
    for (const SettingsQuestion& q :
         {SettingsQuestion::reset(std::string(app)), SettingsQuestion::applyOtherApp(std::string(app))}) {
        const Question text = question(q);
        texts.insert(texts.end(), {text.message, text.info, text.confirm, text.cancel});
    }
    for (const SettingsNotice& n :
         {SettingsNotice::notASheet(), SettingsNotice::couldNotSave(std::string(app)),
          SettingsNotice::couldNotExport(std::string(app) + "." + std::string(Brand::sheet.fileExtension)),
          SettingsNotice::couldNotReset(std::string(app))}) {
        const Notice text = notice(n);
        texts.insert(texts.end(), {text.message, text.info});
    }
    return texts;
}

}  // namespace orvanta::SettingsCopy
