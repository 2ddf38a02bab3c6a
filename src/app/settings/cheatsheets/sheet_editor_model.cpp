#include "app/settings/cheatsheets/sheet_editor_model.h"

#include <algorithm>
#include <climits>
#include <set>

#include "app/settings/frame/settings_copy.h"
#include "core/brand.h"
#include "core/combos/key_modifiers.h"
#include "core/combos/key_spec.h"
#include "core/keys/text_limits.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/text/unicode.h"
#include "system/files/atomic_file.h"

namespace orvanta {

namespace {

using namespace unicode;

// White space and line breaks at both ends, or (`linesToo` false) spaces and tabs only.
std::string trimmed(std::string_view text, bool linesToo) {
    std::u32string scalars = decodeUTF8(text);
    auto strip = [linesToo](char32_t c) { return linesToo ? isWhiteSpace(c) : (c == U' ' || c == U'\t'); };
    std::size_t start = 0, end = scalars.size();
    while (start < end && strip(scalars[start]))
        ++start;
    while (end > start && strip(scalars[end - 1]))
        --end;
    return encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

bool sameSteps(const std::vector<Combo>& a, const std::vector<Combo>& b) {
    return a == b;
}

}  // namespace

std::optional<std::string> EditorShortcuts::originalName(std::string_view id) const {
    if (auto found = originalNames.find(id); found != originalNames.end())
        return found->second;
    return std::nullopt;
}

const Shortcut* EditorShortcuts::shortcut(const Combo& combo) const {
    for (const Shortcut& entry : entries)
        if (!entry.then && entry.combo == combo)
            return &entry;
    return nullptr;
}

const std::array<std::string_view, 5>& SheetEditorModel::sourceTitles() {
    static const std::array<std::string_view, 5> titles{"Menu", "Pack", "Your keybindings", "Desktop",
                                                        "Added"};
    return titles;
}

bool SheetEditorModel::canRecord(KeyID key) {
    const KeyKind what = kind(key);
    return what != KeyKind::modifier && what != KeyKind::inert && macKeyCode(key).has_value();
}

std::string SheetEditorModel::Row::keysText() const {
    // The keys of a step joined by "+", the steps apart by the space that stands between them.
    std::string text;
    std::vector<std::string> step;
    const auto endStep = [&] {
        if (step.empty())
            return;
        text += (text.empty() ? "" : " ") + joinKeyNames(step);
        step.clear();
    };
    for (const KeyCapText& label : keycaps) {
        if (!label.isSymbol() && label.string() == " ")
            endStep();
        else
            step.push_back(label.string());
    }
    endStep();
    return text;
}

std::string SheetEditorModel::cleaned(std::string_view typed) {
    return trimmed(TextLimits::cut(trimmed(typed, true), TextLimits::name), false);
}

SheetEditorModel::SheetEditorModel(SheetEditorBook& book, AppCandidate app,
                                   std::function<LegendSet()> legends,
                                   std::function<bool(const std::string&)> isRunning)
    : book_(book), app_(std::move(app)), legends_(std::move(legends)), isRunning_(std::move(isRunning)) {
    reload();
}

void SheetEditorModel::select(const AppCandidate& app) {
    if (app == app_)
        return;
    app_ = app;
    rows_.clear();
    reload();
}

SheetEditorModel::Row SheetEditorModel::row(const Shortcut& shortcut, bool hidden) {
    Row made;
    made.id = shortcut.id();
    entries_.insert_or_assign(made.id, shortcut);
    bool first = true;
    for (const Combo& step : shortcut.steps()) {
        if (!first)
            made.keycaps.push_back(KeyCapText::text(" "));
        first = false;
        const std::vector<KeyCapText> labels = step.keycaps(legends_ ? legends_() : LegendSet{});
        made.keycaps.insert(made.keycaps.end(), labels.begin(), labels.end());
    }
    made.name = shortcut.name;
    made.original = shortcuts_.originalName(made.id).value_or(shortcut.name);
    made.source = std::string(sourceTitles()[static_cast<std::size_t>(rawValue(shortcut.source))]);
    made.isHidden = hidden;
    made.isAdded = shortcut.source == ShortcutSource::user;
    return made;
}

void SheetEditorModel::reload() {
    shortcuts_ = book_.shortcuts(app_.bundleID, app_.name);
    entries_.clear();

    // The hidden shortcuts by group, each group in its order.
    std::map<std::string, std::vector<const Shortcut*>> hiddenGroups;
    for (const Shortcut& hidden : shortcuts_.hiddenEntries)
        hiddenGroups[hidden.group].push_back(&hidden);

    std::vector<Row> built;
    std::map<std::string, std::size_t> endOfGroup;
    for (const Shortcut& entry : shortcuts_.entries) {
        built.push_back(row(entry, false));
        endOfGroup[entry.group] = built.size();
    }
    // A hidden shortcut stays with its group's visible ones; working from the last position down keeps
    // the earlier positions valid.
    std::vector<std::pair<std::size_t, std::string>> positions;
    for (const auto& [group, position] : endOfGroup)
        positions.emplace_back(position, group);
    std::ranges::sort(positions, std::greater<>());
    for (const auto& [position, group] : positions) {
        auto found = hiddenGroups.find(group);
        if (found == hiddenGroups.end())
            continue;
        std::vector<Row> inserted;
        for (const Shortcut* hidden : found->second)
            inserted.push_back(row(*hidden, true));
        hiddenGroups.erase(found);
        built.insert(built.begin() + static_cast<std::ptrdiff_t>(position), inserted.begin(), inserted.end());
    }
    for (const Shortcut& hidden : shortcuts_.hiddenEntries)
        if (hiddenGroups.contains(hidden.group))
            built.push_back(row(hidden, true));

    // Rows shown before keep their relative order; new ones follow them in the built order.
    std::map<std::string, std::size_t> previous;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        previous.emplace(rows_[i].id, i);
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::size_t>> keys;
    for (std::size_t i = 0; i < built.size(); ++i) {
        const auto found = previous.find(built[i].id);
        keys.push_back({{found == previous.end() ? SIZE_MAX : found->second, i}, i});
    }
    std::ranges::sort(keys);
    std::vector<Row> ordered;
    ordered.reserve(built.size());
    for (const auto& [key, index] : keys)
        ordered.push_back(std::move(built[index]));
    rows_ = std::move(ordered);
    changed();
}

void SheetEditorModel::changed() {
    if (onChange)
        onChange();
}

std::vector<std::string> SheetEditorModel::groups() const {
    std::vector<std::string> list{std::string(AddedShortcut::defaultGroup)};
    for (const auto* source : {&shortcuts_.entries, &shortcuts_.hiddenEntries})
        for (const Shortcut& entry : *source)
            if (entry.group != SheetEditorBook::systemGroup &&
                std::ranges::find(list, entry.group) == list.end())
                list.push_back(entry.group);
    return list;
}

std::optional<std::string> SheetEditorModel::problemNote() const {
    if (book_.isUnreadable(app_.bundleID))
        return SettingsCopy::unreadableSheet(app_.name);
    return std::nullopt;
}

std::optional<std::string> SheetEditorModel::keybindingsNote() const {
    if (auto file = book_.unreadableKeybindings(app_.bundleID))
        return SettingsCopy::cantRead(*file);
    return std::nullopt;
}

std::optional<std::string> SheetEditorModel::menusNote() const {
    if (book_.hasMenus(app_.bundleID))
        return std::nullopt;
    if (isRunning_ && isRunning_(app_.bundleID))
        return SettingsCopy::switchOnce(app_.name);
    return SettingsCopy::openOnce(app_.name);
}

std::optional<std::string> SheetEditorModel::emptyText() const {
    if (rows_.empty())
        return std::string(SettingsCopy::emptySheet);
    return std::nullopt;
}

bool SheetEditorModel::canReset() const {
    return book_.overrides(app_.bundleID).has_value() || book_.isUnreadable(app_.bundleID);
}

SheetOverrides SheetEditorModel::currentSheet() const {
    if (auto stored = book_.overrides(app_.bundleID))
        return *stored;
    SheetOverrides fresh;
    fresh.bundleID = app_.bundleID;
    fresh.appName = app_.name;
    return fresh;
}

std::optional<KeySignature> SheetEditorModel::signature(const Combo& combo) const {
    if (kind(combo.key) == KeyKind::character && combo.key != KeyID::space) {
        if (auto character = shortcuts_.keyMap.character(combo.key)) {
            const std::u32string scalars = decodeUTF8(*character);
            const bool single = graphemeCount(*character) == 1 && !scalars.empty();
            const bool printable = single && !isWhiteSpace(scalars.front()) &&
                                   generalCategory(scalars.front()) != GeneralCategory::control;
            if (printable) {
                const KeySignature typed(combo.modifiers, std::nullopt, *character);
                if (auto back = shortcuts_.keyMap.combo(typed); back && *back == combo)
                    return typed;
            }
        }
    }
    if (auto code = macKeyCode(combo.key))
        return KeySignature(combo.modifiers, *code);
    return std::nullopt;
}

std::optional<std::string> SheetEditorModel::keyText(const std::vector<Combo>& steps) const {
    std::vector<KeySignature> signatures;
    for (const Combo& step : steps) {
        auto made = signature(step);
        if (!made)
            return std::nullopt;
        signatures.push_back(*made);
    }
    return KeySpec::format(signatures);
}

std::optional<std::vector<Combo>> SheetEditorModel::resolvedSteps(
    const std::vector<KeySignature>& keys) const {
    if (keys.empty())
        return std::nullopt;
    std::vector<Combo> steps;
    for (const KeySignature& key : keys) {
        auto combo = shortcuts_.keyMap.combo(key);
        if (!combo)
            return std::nullopt;
        steps.push_back(*combo);
    }
    return steps;
}

std::optional<std::vector<Combo>> SheetEditorModel::denoted(std::string_view text) const {
    auto parsed = KeySpec::parse(text);
    if (!parsed)
        return std::nullopt;
    return resolvedSteps(*parsed);
}

const Shortcut* SheetEditorModel::existing(const Combo& combo) const {
    if (const Shortcut* visible = shortcuts_.shortcut(combo))
        return visible;
    for (const Shortcut& hidden : shortcuts_.hiddenEntries)
        if (!hidden.then && hidden.combo == combo)
            return &hidden;
    return nullptr;
}

void SheetEditorModel::save(const SheetOverrides& sheet) {
    if (!book_.saveOverrides(sheet) && onSaveFailed)
        onSaveFailed();
    reload();
}

void SheetEditorModel::rename(const std::string& id, std::string_view typed) {
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    const Shortcut shortcut = found->second;
    const std::string name = cleaned(typed);
    const std::string before = shortcuts_.originalName(id).value_or(shortcut.name);
    SheetOverrides sheet = currentSheet();
    const std::vector<Combo> steps = shortcut.steps();
    if (shortcut.source == ShortcutSource::user) {
        for (AddedShortcut& added : sheet.added) {
            auto resolved = resolvedSteps(added.keys);
            if (!resolved || !sameSteps(*resolved, steps))
                continue;
            if (name.empty())
                return;
            added.name = name;
            save(sheet);
            return;
        }
    }
    const auto key = keyText(steps);
    if (!key)
        return;
    std::erase_if(sheet.renamed, [&](const auto& entry) {
        auto same = denoted(entry.first);
        return same && sameSteps(*same, steps);
    });
    if (!name.empty() && name != before)
        sheet.renamed[*key] = name;
    save(sheet);
}

void SheetEditorModel::setHidden(const std::string& id, bool hidden) {
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    const std::vector<Combo> steps = found->second.steps();
    const auto key = keyText(steps);
    if (!key)
        return;
    SheetOverrides sheet = currentSheet();
    std::erase_if(sheet.hidden, [&](const std::string& text) {
        auto same = denoted(text);
        return same && sameSteps(*same, steps);
    });
    if (hidden)
        sheet.hidden.insert(*key);
    save(sheet);
}

SheetEditorModel::AddResult SheetEditorModel::check(const RecordedShortcut& recorded) const {
    const Combo combo(recorded.modifiers, recorded.key);
    if (!canRecord(combo.key))
        return {AddVerdict::invalid, {}};
    if (auto system = book_.systemShortcut(combo))
        return {AddVerdict::systemTakesIt, system->name};
    if (const Shortcut* found = existing(combo))
        return {AddVerdict::replaces, found->name};
    return {AddVerdict::added, {}};
}

std::optional<std::string> SheetEditorModel::note(const RecordedShortcut& recorded) const {
    const AddResult verdict = check(recorded);
    switch (verdict.verdict) {
        case AddVerdict::replaces: {
            const Shortcut* found = existing(Combo(recorded.modifiers, recorded.key));
            const std::string_view source =
                found ? sourceTitles()[static_cast<std::size_t>(rawValue(found->source))]
                      : std::string_view();
            return SettingsCopy::replaces(verdict.name, source);
        }
        case AddVerdict::systemTakesIt:
            return SettingsCopy::systemTakes(verdict.name, app_.name);
        case AddVerdict::added:
        case AddVerdict::invalid:
            break;
    }
    return std::nullopt;
}

SheetEditorModel::AddResult SheetEditorModel::add(const RecordedShortcut& recorded,
                                                  std::string_view typedName, std::string_view typedGroup) {
    const AddResult verdict = check(recorded);
    const std::string name = cleaned(typedName);
    if (verdict.verdict == AddVerdict::invalid || name.empty())
        return {AddVerdict::invalid, {}};
    const Combo combo(recorded.modifiers, recorded.key);
    const auto key = signature(combo);
    if (!key)
        return {AddVerdict::invalid, {}};
    SheetOverrides sheet = currentSheet();
    const std::vector<Combo> steps{combo};
    std::erase_if(sheet.added, [&](const AddedShortcut& added) {
        auto resolved = resolvedSteps(added.keys);
        return resolved && sameSteps(*resolved, steps);
    });
    std::erase_if(sheet.renamed, [&](const auto& entry) {
        auto same = denoted(entry.first);
        return same && sameSteps(*same, steps);
    });
    std::erase_if(sheet.hidden, [&](const std::string& text) {
        auto same = denoted(text);
        return same && sameSteps(*same, steps);
    });
    std::string group = cleaned(typedGroup);
    if (group.empty())
        group = AddedShortcut::defaultGroup;
    AddedShortcut added;
    added.keys = {*key};
    added.name = name;
    added.group = group;
    sheet.added.push_back(std::move(added));
    save(sheet);
    return verdict;
}

void SheetEditorModel::removeAdded(const std::string& id) {
    const auto found = entries_.find(id);
    if (found == entries_.end() || found->second.source != ShortcutSource::user)
        return;
    const std::vector<Combo> steps = found->second.steps();
    SheetOverrides sheet = currentSheet();
    std::erase_if(sheet.added, [&](const AddedShortcut& added) {
        auto resolved = resolvedSteps(added.keys);
        return resolved && sameSteps(*resolved, steps);
    });
    save(sheet);
}

std::expected<void, SheetBookError> SheetEditorModel::apply(const SheetOverrides& imported,
                                                            const std::optional<std::string>& appName) {
    SheetOverrides base;
    if (auto stored = book_.overrides(imported.bundleID)) {
        base = *stored;
    } else {
        base.bundleID = imported.bundleID;
        base.appName = cleaned(appName.value_or(imported.appName));
    }
    base.version = std::max(base.version, imported.version);
    // A sheet from outside is held to the same lengths as names typed here.
    for (const auto& [text, typed] : imported.renamed) {
        const std::string name = cleaned(typed);
        if (name.empty())
            continue;
        if (auto steps = denoted(text))
            std::erase_if(base.renamed, [&](const auto& entry) {
                auto same = denoted(entry.first);
                return same && sameSteps(*same, *steps);
            });
        base.renamed[text] = name;
    }
    base.hidden.insert(imported.hidden.begin(), imported.hidden.end());
    for (AddedShortcut added : imported.added) {
        added.name = cleaned(added.name);
        added.group = cleaned(added.group);
        if (added.name.empty())
            continue;
        if (added.group.empty())
            added.group = AddedShortcut::defaultGroup;
        if (auto steps = resolvedSteps(added.keys))
            std::erase_if(base.added, [&](const AddedShortcut& held) {
                auto same = resolvedSteps(held.keys);
                return same && sameSteps(*same, *steps);
            });
        base.added.push_back(added);
    }
    for (const JSONValue& value : imported.unparsed)
        if (std::ranges::find(base.unparsed, value) == base.unparsed.end())
            base.unparsed.push_back(value);
    for (const auto& [key, value] : imported.extras)
        base.extras[key] = value;
    if (auto saved = book_.saveOverrides(base); !saved)
        return saved;
    if (app_.bundleID == imported.bundleID)
        reload();
    return {};
}

SheetEditorModel::ImportOutcome SheetEditorModel::importSheet(const SheetOverrides& sheet) {
    if (sheet.bundleID != app_.bundleID)
        return {ImportOutcome::Kind::otherApp, sheet.appName, sheet.bundleID};
    if (apply(sheet, std::nullopt))
        return {ImportOutcome::Kind::applied, {}, {}};
    return {ImportOutcome::Kind::couldNotSave, {}, {}};
}

SheetEditorModel::ImportOutcome SheetEditorModel::importSheet(const std::filesystem::path& file) {
    auto read = book_.importSheet(file);
    if (!read)
        return {ImportOutcome::Kind::notASheet, {}, {}};
    return importSheet(*read);
}

std::expected<void, SheetBookError> SheetEditorModel::applyImported(
    const SheetOverrides& sheet, const std::optional<std::string>& appName) {
    std::string name = cleaned(sheet.appName);
    if (appName)
        name = cleaned(*appName);
    else if (auto stored = book_.overrides(sheet.bundleID))
        name = stored->appName;
    if (auto applied = apply(sheet, name); !applied)
        return applied;
    select(AppCandidate{sheet.bundleID, name, std::nullopt, std::nullopt});
    return {};
}

std::expected<void, SheetBookError> SheetEditorModel::applyImported(
    const std::filesystem::path& file, const std::optional<std::string>& appName) {
    auto read = book_.importSheet(file);
    if (!read)
        return std::unexpected(read.error());
    return applyImported(*read, appName);
}

std::expected<void, SheetBookError> SheetEditorModel::exportSheet(const std::filesystem::path& file) const {
    auto bytes = SheetCodec::encode(currentSheet());
    if (!bytes)
        return std::unexpected(
            SheetBookError{SheetBookError::Kind::couldNotSave, "the sheet could not be encoded"});
    if (auto written = writeFileAtomically(file, *bytes); !written)
        return std::unexpected(SheetBookError{SheetBookError::Kind::couldNotSave, message(written.error())});
    return {};
}

std::expected<void, SheetBookError> SheetEditorModel::resetApp() {
    if (auto removed = book_.removeOverrides(app_.bundleID); !removed)
        return removed;
    reload();
    return {};
}

}  // namespace orvanta
