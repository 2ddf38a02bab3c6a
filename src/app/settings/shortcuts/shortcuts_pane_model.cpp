#include "app/settings/shortcuts/shortcuts_pane_model.h"

#include <unordered_set>

#include "app/layers/layer_editor_model.h"
#include "app/presentation/presentation_copy.h"
#include "app/settings/presentation/presentation_panes_model.h"
#include "app/settings/shortcuts/shortcuts_copy.h"
#include "core/layers/layer.h"

namespace orvanta {

namespace {

constexpr AppCommand overlayCommands[] = {AppCommand::showHide, AppCommand::clickToType};
constexpr AppCommand windowCommands[] = {AppCommand::cheatsheetList, AppCommand::editCheatsheet,
                                         AppCommand::themeStudio, AppCommand::settings};

std::optional<RecordedShortcut> recorded(const std::optional<Combo>& combo) {
    if (!combo)
        return std::nullopt;
    return RecordedShortcut{combo->modifiers, combo->key};
}

// Keeps the closure found in `slot`, calls it first, then acts on the model while it lives.
void chain(std::function<void()>& slot, std::weak_ptr<ShortcutsPaneModel*> weak,
           void (*act)(ShortcutsPaneModel&)) {
    slot = [previous = slot, weak, act] {
        if (previous)
            previous();
        if (auto self = weak.lock(); self && *self)
            act(**self);
    };
}

}  // namespace

ShortcutsPaneModel::ShortcutsPaneModel(CommandHotKeys& hotKeys, AppPreferencesStore& store,
                                       const ShortcutCollisions& collisions,
                                       std::shared_ptr<PresentationPanesModel> presentation,
                                       std::function<LegendSet()> legends,
                                       std::function<KeyboardGeometry()> geometry,
                                       std::shared_ptr<ProfileShortcuts> profiles)
    : legends_(std::move(legends)),
      hotKeys_(hotKeys),
      store_(store),
      collisions_(collisions),
      presentation_(std::move(presentation)),
      profiles_(std::move(profiles)),
      geometry_(std::move(geometry)) {
    chain(store_.onChange, self_, [](ShortcutsPaneModel& self) { self.announce(); });
    chain(hotKeys_.onRefusalsChange, self_, [](ShortcutsPaneModel& self) { self.refusalsChanged(); });
    if (profiles_) {
        std::weak_ptr<ShortcutsPaneModel*> weak = self_;
        profiles_->observe([weak] {
            if (auto self = weak.lock(); self && *self)
                (*self)->announce();
        });
    }
    if (presentation_) {
        std::weak_ptr<ShortcutsPaneModel*> weak = self_;
        presentationChanges_ = presentation_->observe([weak] {
            if (auto self = weak.lock(); self && *self)
                (*self)->announce();
        });
    }
}

ShortcutsPaneModel::~ShortcutsPaneModel() {
    *self_ = nullptr;
    if (presentation_ && presentationChanges_)
        presentation_->forget(*presentationChanges_);
}

int ShortcutsPaneModel::observe(std::function<void()> changed) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void ShortcutsPaneModel::forget(int token) {
    observers_.erase(token);
}

void ShortcutsPaneModel::announce() {
    const auto observers = observers_;
    for (const auto& [token, observer] : observers)
        if (observer && observers_.contains(token))
            observer();
}

// Rows

OrvantaShortcut ShortcutsPaneModel::command(AppCommand command, const AppPreferences& preferences) {
    // The person's assignment only: a cleared default stays cleared.
    return OrvantaShortcut(command, std::string(ShortcutsCopy::title(command)),
                           preferences.shortcuts.combo(command));
}

std::vector<ShortcutsPaneModel::Group> ShortcutsPaneModel::groups() const {
    const AppPreferences& preferences = store_.value();
    Group overlay{"overlay", std::string(ShortcutsCopy::overlay), {}};
    for (AppCommand c : overlayCommands)
        overlay.rows.push_back(command(c, preferences));
    if (presentation_) {
        overlay.rows.emplace_back(OrvantaShortcut::Spotlight{},
                                  std::string(PresentationCopy::Shortcuts::spotlight),
                                  presentation_->mouse().spotlightShortcut);
        overlay.rows.emplace_back(OrvantaShortcut::Pause{}, std::string(PresentationCopy::Shortcuts::pause),
                                  presentation_->privacy().pauseShortcut);
    }
    Group windows{"windows", std::string(ShortcutsCopy::windows), {}};
    for (AppCommand c : windowCommands)
        windows.rows.push_back(command(c, preferences));
    std::vector<Group> groups{std::move(overlay), std::move(windows)};
    if (profiles_)
        if (auto rows = profiles_->rows(); !rows.empty())
            groups.push_back({"profiles", std::string(ShortcutsCopy::profiles), std::move(rows)});
    return groups;
}

std::vector<OrvantaShortcut> ShortcutsPaneModel::all() const {
    std::vector<OrvantaShortcut> rows;
    for (Group& group : groups())
        for (OrvantaShortcut& row : group.rows)
            rows.push_back(std::move(row));
    return rows;
}

std::optional<OrvantaShortcut> ShortcutsPaneModel::row(const std::string& id) const {
    for (OrvantaShortcut& row : all())
        if (row.id == id)
            return std::move(row);
    return std::nullopt;
}

std::optional<RecordedShortcut> ShortcutsPaneModel::field(const std::string& id) const {
    if (const auto attempt = attempts_.find(id); attempt != attempts_.end())
        return attempt->second;
    const auto found = row(id);
    return found ? recorded(found->combo) : std::nullopt;
}

std::optional<std::string> ShortcutsPaneModel::note(const std::string& id) const {
    const auto found = notes_.find(id);
    if (found == notes_.end())
        return std::nullopt;
    return found->second;
}

// The hot key in force

std::optional<Combo> ShortcutsPaneModel::inUse(const OrvantaShortcut& row) const {
    if (const auto* c = std::get_if<AppCommand>(&row.owner)) {
        const auto active = hotKeys_.active();
        const auto found = active.find(*c);
        if (found == active.end())
            return std::nullopt;
        return found->second;
    }
    if (const auto* profile = std::get_if<UUID>(&row.owner))
        return profiles_ && profiles_->isInUse(*profile) ? row.combo : std::nullopt;
    if (!presentation_)
        return std::nullopt;
    if (std::holds_alternative<OrvantaShortcut::Spotlight>(row.owner))
        return presentation_->shortcutInUse(PresentationCopy::Shortcuts::spotlight);
    if (std::holds_alternative<OrvantaShortcut::Pause>(row.owner))
        return presentation_->shortcutInUse(PresentationCopy::Shortcuts::pause);
    return std::nullopt;
}

std::optional<std::string> ShortcutsPaneModel::keysInUse(const std::string& id) const {
    const auto found = row(id);
    if (!found)
        return std::nullopt;
    const auto combo = inUse(*found);
    if (!combo)
        return std::nullopt;
    return shortcutText(*combo, legends());
}

std::string ShortcutsPaneModel::withStays(std::string text, const OrvantaShortcut& row) const {
    const auto combo = inUse(row);
    if (!combo)
        return text;
    return text + " " + PresentationCopy::Shortcuts::stays(shortcutText(*combo, legends()));
}

// Recording

void ShortcutsPaneModel::forgetRow(const std::string& id) {
    attempts_.erase(id);
    notes_.erase(id);
    refusedRows_.erase(id);
}

ShortcutVerdict ShortcutsPaneModel::record(const std::optional<RecordedShortcut>& shortcut,
                                           const std::string& id) {
    const auto found = row(id);
    if (!found)
        return ShortcutVerdict::cleared();
    if (!shortcut) {
        clear(*found);
        forgetRow(id);
        announce();
        return ShortcutVerdict::cleared();
    }
    const Combo combo = shortcut->combo();
    if (auto sentence = PresentationCopy::Shortcuts::refusal(collisions_.check(combo, id)))
        return refuse(*found, *shortcut, *sentence);
    auto warning = collisions_.menuWarning(combo);
    if (auto sentence = write(*shortcut, *found))
        return refuse(*found, *shortcut, *sentence);
    attempts_.erase(id);
    refusedRows_.erase(id);
    if (warning)
        notes_.insert_or_assign(id, *warning);
    else
        notes_.erase(id);
    announce();
    return ShortcutVerdict::saved(std::move(warning));
}

ShortcutVerdict ShortcutsPaneModel::refuse(const OrvantaShortcut& row, const RecordedShortcut& shortcut,
                                           const std::string& text) {
    attempts_.insert_or_assign(row.id, shortcut);
    std::string note = withStays(text, row);
    notes_.insert_or_assign(row.id, note);
    refusedRows_.insert(row.id);
    announce();
    return ShortcutVerdict::refused(std::move(note));
}

std::optional<std::string> ShortcutsPaneModel::write(const RecordedShortcut& shortcut,
                                                     const OrvantaShortcut& row) {
    if (const auto* c = std::get_if<AppCommand>(&row.owner)) {
        if (hotKeys_.set(shortcut.combo(), *c))
            return std::nullopt;
        return PresentationCopy::Shortcuts::refusal(
            ShortcutCheck::of(ShortcutCheck::Kind::takenByAnotherApp));
    }
    if (const auto* profile = std::get_if<UUID>(&row.owner)) {
        if (!profiles_)
            return std::nullopt;
        const auto check = profiles_->setHotKey(shortcut.combo(), *profile);
        return check ? PresentationCopy::Shortcuts::refusal(*check) : std::nullopt;
    }
    if (!presentation_)
        return std::nullopt;
    if (std::holds_alternative<OrvantaShortcut::Spotlight>(row.owner))
        return PresentationCopy::Shortcuts::refusal(presentation_->setSpotlightShortcut(shortcut));
    if (std::holds_alternative<OrvantaShortcut::Pause>(row.owner))
        return PresentationCopy::Shortcuts::refusal(presentation_->setPauseShortcut(shortcut));
    return std::nullopt;
}

void ShortcutsPaneModel::clear(const OrvantaShortcut& row) {
    if (const auto* c = std::get_if<AppCommand>(&row.owner)) {
        hotKeys_.set(std::nullopt, *c);
        return;
    }
    if (const auto* profile = std::get_if<UUID>(&row.owner)) {
        if (profiles_)
            profiles_->setHotKey(std::nullopt, *profile);
        return;
    }
    if (!presentation_)
        return;
    if (std::holds_alternative<OrvantaShortcut::Spotlight>(row.owner))
        presentation_->setSpotlightShortcut(std::nullopt);
    else if (std::holds_alternative<OrvantaShortcut::Pause>(row.owner))
        presentation_->setPauseShortcut(std::nullopt);
}

// Restoring the defaults

std::map<AppCommand, std::string> ShortcutsPaneModel::heldDefaults() const {
    const std::vector<OrvantaShortcut> rows = all();
    const AppPreferences& preferences = store_.value();
    std::map<AppCommand, std::string> held;
    // A command kept for its default's holder keeps its own combination, which may in turn hold
    // another command's default: go round until nothing more is found.
    for (bool added = true; added;) {
        added = false;
        for (AppCommand c : allAppCommands()) {
            if (held.contains(c))
                continue;
            const auto fallback = CommandShortcuts::defaults().combo(c);
            if (!fallback)
                continue;
            std::optional<std::string> holder;
            for (const OrvantaShortcut& other : rows)
                if (!std::holds_alternative<AppCommand>(other.owner) && other.combo == fallback) {
                    holder = other.title;
                    break;
                }
            if (!holder)
                for (const auto& [kept, title] : held)
                    if (preferences.shortcuts.combo(kept) == fallback) {
                        holder = std::string(ShortcutsCopy::title(kept));
                        break;
                    }
            if (holder) {
                held.emplace(c, *holder);
                added = true;
            }
        }
    }
    return held;
}

std::string ShortcutsPaneModel::restoreNote(const std::string& holder, AppCommand c) const {
    const auto fallback = CommandShortcuts::defaults().combo(c);
    const std::string keys = fallback ? shortcutText(*fallback, legends()) : std::string();
    std::string text = ShortcutsCopy::defaultInUse(holder, keys);
    const OrvantaShortcut commandRow = command(c, store_.value());
    if (inUse(commandRow))
        return withStays(std::move(text), commandRow);
    return text + " " + std::string(ShortcutsCopy::recordAnother);
}

void ShortcutsPaneModel::restoreDefaults() {
    const auto held = heldDefaults();
    std::set<AppCommand> keeping;
    for (const auto& [c, holder] : held)
        keeping.insert(c);
    const std::set<AppCommand> failed =
        hotKeys_.restoreDefaults(keeping, [](AppPreferences& value) { value.fnTripleTapToggles = false; });
    for (AppCommand c : allAppCommands())
        forgetRow(OrvantaShortcut::idFor(c));
    for (const auto& [c, holder] : held) {
        const std::string id = OrvantaShortcut::idFor(c);
        notes_.insert_or_assign(id, restoreNote(holder, c));
        refusedRows_.insert(id);
    }
    for (AppCommand c : failed) {
        const std::string id = OrvantaShortcut::idFor(c);
        notes_.insert_or_assign(id, restoreNote(std::string(ShortcutsCopy::anotherApp), c));
        refusedRows_.insert(id);
    }
    announce();
}

// Notes from the owners

void ShortcutsPaneModel::apply(const std::string& id, const ShortcutCheck& check) {
    if (auto sentence = PresentationCopy::Shortcuts::refusal(check)) {
        notes_.insert_or_assign(id, *sentence);
        refusedRows_.insert(id);
    } else {
        notes_.erase(id);
        refusedRows_.erase(id);
    }
}

void ShortcutsPaneModel::seedRefusals() {
    for (const auto& [c, check] : hotKeys_.refusals())
        apply(OrvantaShortcut::idFor(c), check);
    const ShortcutCheck taken = ShortcutCheck::of(ShortcutCheck::Kind::takenByAnotherApp);
    for (const OrvantaShortcut& row : all()) {
        if (std::holds_alternative<AppCommand>(row.owner) || !row.combo || inUse(row))
            continue;
        if (const auto* profile = std::get_if<UUID>(&row.owner)) {
            // A stored hot key that is not the registered one was refused at some point, even when its
            // last outcome reads ok: something took it since.
            auto check = profiles_->lastResult(*profile);
            apply(row.id, check && check->kind != ShortcutCheck::Kind::ok ? *check : taken);
        } else if (presentation_) {
            apply(row.id, presentation_->launchRefusal(row.title).value_or(taken));
        }
    }
}

void ShortcutsPaneModel::refusalsChanged() {
    // A row already marked refused keeps its note: the pane's own refusal or a restore note.
    for (const auto& [c, check] : hotKeys_.refusals()) {
        const std::string id = OrvantaShortcut::idFor(c);
        if (!refusedRows_.contains(id))
            apply(id, check);
    }
    announce();
}

void ShortcutsPaneModel::paneAppeared() {
    attempts_.clear();
    refusedRows_.clear();
    notes_.clear();
    seedRefusals();
    announce();
}

// The rest

std::vector<std::pair<KeyID, std::string>> ShortcutsPaneModel::boardKeys() const {
    std::vector<std::pair<KeyID, std::string>> keys;
    if (!geometry_)
        return keys;
    const LegendSet written = legends();
    std::unordered_set<KeyID> seen;
    for (const auto& cap : geometry_().caps)
        if (Layer::canTake(cap.id) && seen.insert(cap.id).second)
            keys.emplace_back(cap.id, LayerEditorModel::title(cap.id, written));
    return keys;
}

bool ShortcutsPaneModel::fnTripleTap() const {
    return store_.value().fnTripleTapToggles;
}

void ShortcutsPaneModel::setFnTripleTap(bool on) {
    if (on == store_.value().fnTripleTapToggles)
        return;
    AppPreferences value = store_.value();
    value.fnTripleTapToggles = on;
    store_.setValue(std::move(value));
}

}  // namespace orvanta
