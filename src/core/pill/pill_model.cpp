#include "core/pill/pill_model.h"

#include <algorithm>

#include "core/keys/time_rules.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

const PillChip::Keys* keysOf(const PillItem& item) {
    return std::get_if<PillChip::Keys>(&item.chip.value);
}
PillChip::Keys* keysOf(PillItem& item) {
    return std::get_if<PillChip::Keys>(&item.chip.value);
}

bool isStatus(const PillItem& item) {
    const auto* keys = keysOf(item);
    return keys && keys->kind == ChipKind::status;
}

// Chip texts are cut at character boundaries found in valid UTF-8 only, so whatever bytes arrive are
// made valid first (each malformed sequence becomes U+FFFD).
void makeValidUTF8(std::string& text) {
    if (!unicode::isValidUTF8(text))
        text = unicode::encodeUTF8(unicode::decodeUTF8(text));
}

constexpr std::string_view ellipsis = "\u2026";
constexpr std::string_view blanks = " \t";

// Keeps a typing run of valid UTF-8 within `limit` user-perceived characters: past it the oldest go,
// up to the start of a word where one lies in what is left (a run cut in mid-word reads as a typo),
// and an ellipsis in front, counted in the limit, says that the start is missing. `cut` says whether
// the text begins with that ellipsis already.
void fitTyping(std::string& text, bool& cut, std::size_t limit) {
    std::string_view body(text);
    if (cut)
        body.remove_prefix(ellipsis.size());
    const std::size_t room = cut ? limit - 1 : limit;
    if (body.size() <= room)
        return;  // no character is shorter than a byte
    const std::size_t count = unicode::graphemeCount(body);
    if (count <= room)
        return;
    std::size_t start = unicode::prefixGraphemes(body, count - (limit - 1)).size();
    const std::size_t word = body.find_first_not_of(
        blanks,
        blanks.find(body[start - 1]) == std::string_view::npos ? body.find_first_of(blanks, start) : start);
    if (word != std::string_view::npos)
        start = word;
    text = std::string(ellipsis) + std::string(body.substr(start));
    cut = true;
}

const std::vector<KeyCapText>& spaceKeycaps() {
    static const std::vector<KeyCapText> caps{KeyCapText::text("Space")};
    return caps;
}

const std::vector<KeyCapText>& noticeKeycaps() {
    static const std::vector<KeyCapText> caps{KeyCapText::symbol("exclamationmark.circle")};
    return caps;
}

// The cap already says Space: a name beside it would say it twice.
PillChip spaceChip() {
    return PillChip::keys(spaceKeycaps(), std::nullopt, 1, ChipKind::special);
}

PillChip statusChip(const PillStatus& status) {
    return PillChip::keys({KeyCapText::symbol(std::string(status.symbol()))}, status.text(), 1,
                          ChipKind::status);
}

}  // namespace

PillModel::PillModel(PillSettings settings) : settings_(settings) {
    // The row stays short; reserving once keeps adding a chip from reallocating on the key path.
    items_.reserve(16);
}

bool PillModel::apply(PillInput input, double now) {
    bool changed = advance(now);
    if (auto* typed = std::get_if<PillInput::Typed>(&input.value)) {
        if (settings_.filter != PillFilter::everything)
            return changed;
        makeValidUTF8(typed->text);
        if (typeIntoNewest(typed->text, now, changed))
            return changed;
        bool cut = false;
        fitTyping(typed->text, cut, typingLimit);
        cutRun_ = cut ? std::optional(nextID_) : std::nullopt;
        add(PillChip::typing(std::move(typed->text)), now);
        return true;
    }
    if (const auto* space = std::get_if<PillInput::Space>(&input.value)) {
        return applySpace(*space, now, changed);
    }
    if (auto* shortcut = std::get_if<PillInput::Shortcut>(&input.value)) {
        return applyKeys(std::move(shortcut->keycaps), std::move(shortcut->name), shortcut->isRepeat,
                         ChipKind::shortcut, now) ||
               changed;
    }
    if (auto* special = std::get_if<PillInput::Special>(&input.value)) {
        if (settings_.filter == PillFilter::shortcutsOnly)
            return changed;
        return applyKeys(std::move(special->keycaps), std::move(special->name), special->isRepeat,
                         ChipKind::special, now) ||
               changed;
    }
    if (auto* layer = std::get_if<PillInput::Layer>(&input.value)) {
        if (PillItem* newest = mergeableNewest(layer->keycaps, ChipKind::layer)) {
            auto& keys = *keysOf(*newest);
            keys.name = std::move(layer->caption);
            keys.count += 1;
            newest->touched = now;
        } else {
            add(PillChip::keys(std::move(layer->keycaps), std::move(layer->caption), 1, ChipKind::layer),
                now);
        }
        return true;
    }
    if (auto* notice = std::get_if<PillInput::Notice>(&input.value)) {
        if (PillItem* newest = mergeableNewest(noticeKeycaps(), ChipKind::notice)) {
            auto& keys = *keysOf(*newest);
            keys.name = std::move(notice->text);
            keys.count += 1;
            newest->touched = now;
        } else {
            add(PillChip::keys(noticeKeycaps(), std::move(notice->text), 1, ChipKind::notice), now);
        }
        return true;
    }
    if (auto* click = std::get_if<PillInput::Click>(&input.value)) {
        PillItem* newest = mergeableNewest(click->keycaps, ChipKind::click);
        if (newest && keysOf(*newest)->name == click->name) {
            keysOf(*newest)->count += 1;
            newest->touched = now;
        } else {
            add(PillChip::keys(std::move(click->keycaps), std::move(click->name), 1, ChipKind::click), now);
        }
        return true;
    }
    applyChord(std::move(std::get<PillInput::Chord>(input.value)), now);
    return true;
}

bool PillModel::setStatus(const std::optional<PillStatus>& status, double now) {
    bool changed = advance(now);
    const auto newest = newestIndex();
    const std::size_t firstAfterNewest = newest ? *newest + 1 : 0;
    PillItem* current = nullptr;
    for (std::size_t i = items_.size(); i-- > firstAfterNewest;) {
        if (items_[i].isLive() && isStatus(items_[i])) {
            current = &items_[i];
            break;
        }
    }
    if (status) {
        PillChip chip = statusChip(*status);
        if (current) {
            if (current->chip != chip) {
                current->chip = std::move(chip);
                changed = true;
            }
        } else {
            items_.push_back(PillItem{nextID_++, std::move(chip), now, std::nullopt});
            changed = true;
        }
    } else if (current) {
        current->leavingSince = now;
        changed = true;
    }
    return changed;
}

bool PillModel::tick(double now) {
    return advance(now);
}

std::optional<double> PillModel::nextDeadline() const {
    const auto newest = newestIndex();
    std::optional<double> earliest;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PillItem& item = items_[i];
        double deadline;
        if (item.leavingSince) {
            deadline = *item.leavingSince + leaveDuration;
        } else if (newest && i <= *newest) {
            deadline = item.touched + settings_.fadeAfter();
        } else {
            continue;  // the status line never fades by time
        }
        if (!earliest || deadline < *earliest)
            earliest = deadline;
    }
    return earliest;
}

bool PillModel::update(PillSettings settings) {
    settings_ = settings;
    const auto newest = newestIndex();
    if (!newest)
        return false;
    const auto live = std::count_if(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(*newest) + 1,
                                    [](const PillItem& item) { return item.isLive(); });
    int64_t surplus = static_cast<int64_t>(live) - settings_.historyLength();
    if (surplus <= 0)
        return false;
    std::size_t write = 0;
    for (std::size_t read = 0; read < items_.size(); ++read) {
        if (surplus > 0 && read <= *newest && items_[read].isLive()) {
            --surplus;
            continue;
        }
        if (write != read)
            items_[write] = std::move(items_[read]);
        ++write;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(write), items_.end());
    return true;
}

void PillModel::clear() {
    if (const auto newest = newestIndex()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(*newest) + 1);
    }
}

std::optional<std::size_t> PillModel::newestIndex() const {
    for (std::size_t i = items_.size(); i-- > 0;) {
        if (!isStatus(items_[i]))
            return i;
    }
    return std::nullopt;
}

bool PillModel::advance(double now) {
    const auto removed = std::erase_if(items_, [now](const PillItem& item) {
        return item.leavingSince && TimeRules::reached(*item.leavingSince + leaveDuration, now);
    });
    bool changed = removed > 0;
    if (const auto newest = newestIndex()) {
        for (std::size_t i = 0; i <= *newest; ++i) {
            PillItem& item = items_[i];
            if (item.isLive() && TimeRules::reached(item.touched + settings_.fadeAfter(), now)) {
                item.leavingSince = now;
                changed = true;
            }
        }
    }
    return changed;
}

void PillModel::add(PillChip chip, double now) {
    const auto newest = newestIndex();
    const std::size_t position = newest ? *newest + 1 : 0;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position),
                  PillItem{nextID_++, std::move(chip), now, std::nullopt});
    const auto live =
        std::count_if(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                      [](const PillItem& item) { return item.isLive(); });
    int64_t excess = static_cast<int64_t>(live) - settings_.historyLength();
    for (std::size_t i = 0; i < position && excess > 0; ++i) {
        if (items_[i].isLive()) {
            items_[i].leavingSince = now;
            --excess;
        }
    }
}

bool PillModel::typeIntoNewest(std::string_view text, double now, bool& changed) {
    const auto newest = newestIndex();
    if (!newest)
        return false;
    PillItem& item = items_[*newest];
    auto* typing = std::get_if<PillChip::Typing>(&item.chip.value);
    // A pause of a full second or more starts a new run.
    if (!item.isLive() || !typing || TimeRules::reached(item.touched + typingPause, now))
        return false;
    if (item.touched != now) {
        item.touched = now;
        changed = true;
    }
    if (text.empty())
        return true;
    bool cut = cutRun_ == item.id;
    if (changed) {
        typing->text.append(text);
        fitTyping(typing->text, cut, typingLimit);
    } else {
        // Only a run already full of the very character typed again, at the same instant, stays the same.
        std::string joined = typing->text;
        joined.append(text);
        fitTyping(joined, cut, typingLimit);
        if (joined != typing->text) {
            typing->text = std::move(joined);
            changed = true;
        }
    }
    if (cut)
        cutRun_ = item.id;
    return true;
}

PillItem* PillModel::mergeableNewest(const std::vector<KeyCapText>& keycaps, ChipKind kind) {
    const auto newest = newestIndex();
    if (!newest)
        return nullptr;
    PillItem& item = items_[*newest];
    const auto* keys = keysOf(item);
    if (!item.isLive() || !keys || keys->kind != kind || keys->keycaps != keycaps)
        return nullptr;
    return &item;
}

PillItem* PillModel::searchBack(const std::vector<KeyCapText>& keycaps, ChipKind kind) {
    for (std::size_t i = items_.size(); i-- > 0;) {
        const auto* keys = keysOf(items_[i]);
        if (items_[i].isLive() && keys && keys->kind == kind && keys->keycaps == keycaps)
            return &items_[i];
    }
    return nullptr;
}

bool PillModel::applyKeys(std::vector<KeyCapText> keycaps, std::optional<std::string> name, bool isRepeat,
                          ChipKind kind, double now) {
    if (isRepeat) {
        // Auto-repeat only keeps the chip of the held key alive.
        if (PillItem* item = searchBack(keycaps, kind))
            return touch(*item, now);
    } else if (PillItem* newest = mergeableNewest(keycaps, kind)) {
        auto& keys = *keysOf(*newest);
        keys.count += 1;
        if (name)
            keys.name = std::move(name);
        newest->touched = now;
        return true;
    }
    add(PillChip::keys(std::move(keycaps), std::move(name), 1, kind), now);
    return true;
}

bool PillModel::applySpace(const PillInput::Space& space, double now, bool changed) {
    switch (settings_.filter) {
        case PillFilter::everything:
            if (typeIntoNewest(" ", now, changed))
                return changed;
            break;
        case PillFilter::shortcutsOnly:
            return changed;
        case PillFilter::shortcutsAndSpecialKeys:
            if (space.inTextField)
                return changed;
            break;
    }
    if (space.isRepeat) {
        if (PillItem* item = searchBack(spaceKeycaps(), ChipKind::special))
            return touch(*item, now) || changed;
    } else if (PillItem* newest = mergeableNewest(spaceKeycaps(), ChipKind::special)) {
        auto& keys = *keysOf(*newest);
        keys.count += 1;
        newest->touched = now;
        return true;
    }
    add(spaceChip(), now);
    return true;
}

void PillModel::applyChord(PillInput::Chord chord, double now) {
    std::vector<KeyCapText> combined = chord.first;
    combined.insert(combined.end(), chord.then.begin(), chord.then.end());

    if (const auto newest = newestIndex()) {
        PillItem& firstStep = items_[*newest];
        auto* keys = keysOf(firstStep);
        if (firstStep.isLive() && keys && keys->keycaps == chord.first && keys->kind != ChipKind::layer) {
            if (keys->count > 1) {
                keys->count -= 1;  // the last press of the first step belongs to the chord
            } else {
                if (*newest > 0) {
                    PillItem& before = items_[*newest - 1];
                    auto* earlier = keysOf(before);
                    if (before.isLive() && earlier && earlier->kind == ChipKind::shortcut &&
                        earlier->keycaps == combined) {
                        earlier->count += 1;
                        earlier->name = std::move(chord.name);
                        before.touched = now;
                        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*newest));
                        return;
                    }
                }
                firstStep.chip =
                    PillChip::keys(std::move(combined), std::move(chord.name), 1, ChipKind::shortcut);
                firstStep.touched = now;
                return;
            }
        }
    }
    if (PillItem* newest = mergeableNewest(combined, ChipKind::shortcut)) {
        auto& keys = *keysOf(*newest);
        keys.count += 1;
        keys.name = std::move(chord.name);
        newest->touched = now;
        return;
    }
    add(PillChip::keys(std::move(combined), std::move(chord.name), 1, ChipKind::shortcut), now);
}

bool PillModel::touch(PillItem& item, double now) {
    if (item.touched == now)
        return false;
    item.touched = now;
    return true;
}

}  // namespace orvanta
