#include "app/cheatsheets/cheatsheet_list_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

#include "core/brand.h"
#include "core/combos/key_modifiers.h"
#include "core/settings/overlay_settings.h"
#include "core/shortcuts/face_builder.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

bool trimmedEmpty(std::string_view text) {
    for (char32_t c : unicode::decodeUTF8(text))
        if (!unicode::isWhiteSpace(c))
            return false;
    return true;
}

std::string trimmed(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t begin = 0, end = scalars.size();
    while (begin < end && unicode::isWhiteSpace(scalars[begin]))
        ++begin;
    while (end > begin && unicode::isWhiteSpace(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(begin, end - begin));
}

}  // namespace

std::string CheatsheetListModel::Copy::placeholder(std::string_view app) {
    return "Search " + std::string(app) + " shortcuts";
}

std::string CheatsheetListModel::Copy::count(int64_t n) {
    return n == 1 ? std::string("1 shortcut") : std::to_string(n) + " shortcuts";
}

std::string CheatsheetListModel::Copy::matches(int64_t a, int64_t b) {
    return std::to_string(a) + " of " + std::to_string(b);
}

std::string CheatsheetListModel::Copy::reading(std::string_view app) {
    return "Reading " + std::string(app) + " menus…";
}

std::string CheatsheetListModel::Copy::gtk2Bridge(std::string_view app) {
    return std::string(app) + " shows its menus to " + std::string(Brand::name) +
           " only through the GTK 2 accessibility bridge: install libatk-adaptor and start " +
           std::string(app) +
           " with GTK_MODULES=gail:atk-bridge. Until then its shortcuts come from its pack alone.";
}

std::string CheatsheetListModel::Copy::none(std::string_view app) {
    return std::string(app) + " has no shortcuts " + std::string(Brand::name) +
           " can read yet. Add your own with Edit Cheatsheet.";
}

std::string CheatsheetListModel::Copy::noMatch(std::string_view app, std::string_view query) {
    return "No " + std::string(app) + " shortcut matches “" + std::string(query) +
           "”. Try a menu name or Ctrl.";
}

std::string CheatsheetListModel::Copy::freeHeader(int64_t count, std::string_view app) {
    return count == 1 ? "1 key free in " + std::string(app)
                      : std::to_string(count) + " keys free in " + std::string(app);
}

std::string CheatsheetListModel::Copy::noFreeKeys(std::string_view set, std::string_view app) {
    return "Every key has a " + std::string(set) + " shortcut in " + std::string(app) + ". Try another set.";
}

CheatsheetListModel::CheatsheetListModel(const CheatsheetListBook& book,
                                         std::function<KeyboardGeometry()> geometry,
                                         std::function<LegendSet()> legends,
                                         std::function<void(std::optional<Combo>)> preview)
    : book_(book),
      geometry_(std::move(geometry)),
      legends_(std::move(legends)),
      preview_(std::move(preview)) {
    const AppShortcuts current = book_.current();
    bundleID_ = current.bundleID();
    freeKeysSet_ = firstSet(current);
    refilter();
}

const std::vector<KeyModifiers>& CheatsheetListModel::freeKeySets() {
    using M = KeyModifiers;
    static const std::vector<KeyModifiers> sets{
        M::command, M::shift | M::command,  M::option | M::command, M::control | M::command,
        M::control, M::control | M::option, M::control | M::shift,
    };
    return sets;
}

std::string CheatsheetListModel::setTitle(KeyModifiers set) {
    return FaceBuilder::setTitle(set);
}

std::string CheatsheetListModel::setMenuTitle(KeyModifiers set) {
    // The modifiers' marks are their names ("Ctrl", "Super"), so the title says them once.
    return setTitle(set);
}

void CheatsheetListModel::changed() {
    if (onChange)
        onChange();
}

bool CheatsheetListModel::isSearching() const {
    return !trimmedEmpty(query_);
}

void CheatsheetListModel::refilter() {
    const AppShortcuts current = book_.current();
    std::vector<std::string> order;
    std::map<std::string, std::vector<Shortcut>> byGroup;
    std::unordered_set<std::string> seen;
    for (const Shortcut* found : current.search(query_)) {
        if (!seen.insert(found->id()).second)
            continue;
        auto [group, isNew] = byGroup.try_emplace(found->group);
        if (isNew)
            order.push_back(found->group);
        group->second.push_back(*found);
    }
    std::vector<Section> sections;
    std::vector<Shortcut> rows;
    for (const std::string& group : order) {
        std::vector<Shortcut>& groupRows = byGroup[group];
        rows.insert(rows.end(), groupRows.begin(), groupRows.end());
        sections.push_back({group, std::move(groupRows)});
    }
    rows_ = std::move(rows);
    sections_ = std::move(sections);
    changed();
}

void CheatsheetListModel::setQuery(std::string query) {
    if (query == query_)
        return;
    query_ = std::move(query);
    if (!query_.empty() && showFreeKeys_)
        setShowFreeKeys(false);
    refilter();
    setSelection(isSearching() && !rows_.empty() ? std::optional(rows_.front().id()) : std::nullopt);
    updatePreview();
}

void CheatsheetListModel::setShowFreeKeys(bool show) {
    if (show == showFreeKeys_)
        return;
    showFreeKeys_ = show;
    updatePreview();
    changed();
}

void CheatsheetListModel::setFreeKeysSet(KeyModifiers set) {
    if (set == freeKeysSet_)
        return;
    freeKeysSet_ = set;
    changed();
}

void CheatsheetListModel::setSelection(std::optional<std::string> selection) {
    if (selection == selection_)
        return;
    selection_ = std::move(selection);
    updatePreview();
    changed();
}

const Shortcut* CheatsheetListModel::selected() const {
    if (!selection_)
        return nullptr;
    const auto found =
        std::ranges::find_if(rows_, [&](const Shortcut& row) { return row.id() == *selection_; });
    return found == rows_.end() ? nullptr : &*found;
}

void CheatsheetListModel::updatePreview() {
    if (!isActive_)
        return;
    const Shortcut* row = selected();
    std::optional<Combo> wanted;
    if (!showFreeKeys_ && !resting_ && row != nullptr)
        wanted = row->combo;
    if (wanted == previewed_)
        return;
    previewed_ = wanted;
    if (preview_)
        preview_(wanted);
}

void CheatsheetListModel::moveSelection(int delta) {
    if (showFreeKeys_ || rows_.empty())
        return;
    const auto at =
        selection_ ? std::ranges::find_if(rows_, [&](const Shortcut& row) { return row.id() == *selection_; })
                   : rows_.end();
    std::size_t index;
    if (at != rows_.end()) {
        const auto moved = static_cast<int64_t>(at - rows_.begin()) + delta;
        index =
            static_cast<std::size_t>(std::clamp<int64_t>(moved, 0, static_cast<int64_t>(rows_.size()) - 1));
    } else {
        index = delta < 0 ? rows_.size() - 1 : 0;
    }
    setSelection(rows_[index].id());
}

bool CheatsheetListModel::escapePressed() {
    if (query_.empty())
        return false;
    setQuery("");
    return true;
}

void CheatsheetListModel::panelBecameKey() {
    resting_ = false;
    updatePreview();
}

void CheatsheetListModel::panelResignedKey() {
    resting_ = true;
    updatePreview();
}

void CheatsheetListModel::previewEnded() {
    resting_ = true;
    previewed_.reset();
}

void CheatsheetListModel::close() {
    setSelection(std::nullopt);
    updatePreview();
    isActive_ = false;
}

void CheatsheetListModel::reopen() {
    isActive_ = true;
    resting_ = false;
    bundleID_ = book_.current().bundleID();
    setQuery("");
    setSelection(std::nullopt);
    refilter();
}

void CheatsheetListModel::shortcutsChanged() {
    const AppShortcuts current = book_.current();
    const bool sameApp = current.bundleID() == bundleID_;
    bundleID_ = current.bundleID();
    refilter();
    const bool stays = sameApp && selected() != nullptr;
    if (!stays)
        setSelection(isSearching() && !rows_.empty() ? std::optional(rows_.front().id()) : std::nullopt);
    const auto sets = freeKeysSets();
    if (!sameApp || std::ranges::find(sets, freeKeysSet_) == sets.end())
        freeKeysSet_ = firstSet(current);
    changed();
    updatePreview();
}

void CheatsheetListModel::exportStarted() {
    ++exports_;
    isExporting_ = true;
    changed();
}

void CheatsheetListModel::exportFinished() {
    const int64_t left = exports_ - 1;
    exports_ = std::max<int64_t>(left, 0);
    isExporting_ = left > 0;
    changed();
}

int64_t CheatsheetListModel::shortcutsCount() const {
    return static_cast<int64_t>(book_.current().entries().size());
}

std::string CheatsheetListModel::appName() const {
    return book_.current().appName();
}

std::string CheatsheetListModel::countText() const {
    if (isSearching())
        return Copy::matches(static_cast<int64_t>(rows_.size()), shortcutsCount());
    return Copy::count(shortcutsCount());
}

std::optional<std::string> CheatsheetListModel::emptyText() const {
    if (!rows_.empty())
        return std::nullopt;
    if (shortcutsCount() > 0)
        return Copy::noMatch(appName(), trimmed(query_));
    if (isReading())
        return Copy::reading(appName());
    return Copy::none(appName());
}

std::optional<std::string> CheatsheetListModel::menusNote() const {
    if (!book_.lacksMenuBridge())
        return std::nullopt;
    return Copy::gtk2Bridge(appName());
}

KeyModifiers CheatsheetListModel::firstSet(const AppShortcuts& shortcuts) {
    // Super holds next to nothing in most Linux applications: a page of it would come out blank.
    const auto& sets = shortcuts.modifierSets();
    return sets.empty() ? KeyModifiers::command : sets.front();
}

KeyModifiers CheatsheetListModel::exportSet() const {
    const Shortcut* row = selected();
    if (!showFreeKeys_ && row != nullptr)
        return row->combo.modifiers;
    return firstSet(book_.current());
}

std::optional<std::string> CheatsheetListModel::exportStatus() const {
    if (!isExporting_)
        return std::nullopt;
    return std::string(Copy::exporting);
}

std::vector<std::vector<KeyCapText>> CheatsheetListModel::keycaps(const Shortcut& shortcut) const {
    std::vector<std::vector<KeyCapText>> steps;
    for (const Combo& step : shortcut.steps())
        steps.push_back(step.keycaps(legends_()));
    return steps;
}

std::string CheatsheetListModel::keycapText(const Shortcut& shortcut) const {
    std::string text;
    for (const auto& step : keycaps(shortcut)) {
        if (!text.empty())
            text += ' ';
        std::vector<std::string> names;
        for (const KeyCapText& cap : step)
            names.push_back(cap.string());
        text += joinKeyNames(names);
    }
    return text;
}

std::string CheatsheetListModel::spokenKeys(const Shortcut& shortcut) const {
    std::string text;
    for (const Combo& step : shortcut.steps()) {
        if (!text.empty())
            text += ", then ";
        const std::string title = step.modifiers.title();
        if (!title.empty())
            text += title + " ";
        const KeyCapText glyph = Combo::glyph(step.key, legends_());
        if (!glyph.isSymbol() && kind(step.key) == KeyKind::character)
            text += glyph.string();
        else
            text += std::string(rawValue(step.key));
    }
    return text;
}

std::vector<KeyModifiers> CheatsheetListModel::freeKeysSets() const {
    std::set<int64_t> present;
    // Held for the loop: the book answers a new set on every call.
    const AppShortcuts current = book_.current();
    for (KeyModifiers set : current.modifierSets())
        present.insert(set.rawValue);
    for (KeyModifiers set : freeKeySets())
        present.insert(set.rawValue);
    std::vector<KeyModifiers> sets;
    for (KeyModifiers set : AppShortcuts::setOrder())
        if (present.erase(set.rawValue) > 0)
            sets.push_back(set);
    for (int64_t raw : present)
        sets.push_back(KeyModifiers{raw});
    return sets;
}

FreeKeys CheatsheetListModel::freeKeys() const {
    return book_.current().freeKeys(freeKeysSet_, geometry_(), book_.system());
}

std::string CheatsheetListModel::freeKeysHeader() const {
    const FreeKeys free = freeKeys();
    return Copy::freeHeader(static_cast<int64_t>(free.free.size() - free.system.size()), appName());
}

std::vector<std::vector<KeyID>> CheatsheetListModel::freeKeyRows() const {
    const FreeKeys free = freeKeys();
    std::map<KeyID, UnitRect> rects;
    for (const KeyCap& cap : geometry_().caps)
        rects.insert_or_assign(cap.id, bounds(cap.shape));
    const auto rectOf = [&](KeyID key) {
        const auto found = rects.find(key);
        return found == rects.end() ? UnitRect{} : found->second;
    };
    // Rows go by the top edge in points of a board at its usual size: in key units the half-height
    // arrows round into the Space row.
    std::map<int64_t, std::vector<KeyID>> byRow;
    for (KeyID key : free.free)
        byRow[static_cast<int64_t>(std::floor(rectOf(key).y * OverlaySettings::defaultUnit + 0.5))].push_back(
            key);
    std::vector<std::vector<KeyID>> rows;
    for (auto& [number, keys] : byRow) {
        std::ranges::stable_sort(keys, [&](KeyID a, KeyID b) {
            const UnitRect ra = rectOf(a), rb = rectOf(b);
            return ra.x != rb.x ? ra.x < rb.x : ra.y < rb.y;
        });
        rows.push_back(std::move(keys));
    }
    return rows;
}

std::vector<CheatsheetListModel::Collision> CheatsheetListModel::systemCollisions() const {
    const FreeKeys free = freeKeys();
    std::vector<Collision> collisions;
    for (KeyID key : free.free)
        if (const auto found = free.system.find(key); found != free.system.end())
            collisions.push_back({key, found->second});
    return collisions;
}

std::optional<std::string> CheatsheetListModel::freeKeysEmptyText() const {
    if (!freeKeys().free.empty())
        return std::nullopt;
    return Copy::noFreeKeys(setTitle(freeKeysSet_), appName());
}

KeyCapText CheatsheetListModel::glyph(KeyID key) const {
    return Combo::glyph(key, legends_());
}

}  // namespace orvanta
