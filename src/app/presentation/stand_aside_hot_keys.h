#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/combos/combo.h"

namespace orvanta {

// Global hot keys that stand aside while a shortcut is being recorded, so that pressing one in a
// recorder records it instead of running it. A registration is whatever the owner's closure answers;
// letting it go unregisters the hot key. Main thread only.
template <class Key>
class StandAsideHotKeys final {
public:
    using Registration = std::shared_ptr<void>;
    using Make = std::function<Registration()>;

    // Registers the key's hot key at once; false, and an earlier entry kept as it was, when `make`
    // gives nothing. While suspended the new registration only proves the combination can be had.
    bool set(const Key& key, const Combo& combo, Make make) {
        Registration token = make();
        if (!token)
            return false;
        Entry entry{key, combo, std::move(make), suspended_ ? nullptr : std::move(token)};
        const auto found = std::ranges::find(entries_, key, &Entry::key);
        if (found != entries_.end())
            *found = std::move(entry);
        else
            entries_.push_back(std::move(entry));
        return true;
    }

    void remove(const Key& key) {
        std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
    }
    void removeAll() { entries_.clear(); }

    void suspend() {
        if (suspended_)
            return;
        suspended_ = true;
        for (Entry& entry : entries_)
            entry.token.reset();
    }

    // Registers every hot key again and answers the keys whose registration failed; their entries go.
    std::vector<Key> resume() {
        std::vector<Key> failed;
        if (!suspended_)
            return failed;
        suspended_ = false;
        for (Entry& entry : entries_) {
            entry.token = entry.make();
            if (!entry.token)
                failed.push_back(entry.key);
        }
        std::erase_if(entries_, [](const Entry& e) { return !e.token; });
        return failed;
    }

    bool isSuspended() const { return suspended_; }

    std::vector<std::pair<Key, Combo>> combos() const {
        std::vector<std::pair<Key, Combo>> out;
        for (const Entry& entry : entries_)
            out.emplace_back(entry.key, entry.combo);
        return out;
    }

    std::optional<Combo> combo(const Key& key) const {
        const auto found = std::ranges::find(entries_, key, &Entry::key);
        if (found == entries_.end())
            return std::nullopt;
        return found->combo;
    }

private:
    struct Entry {
        Key key;
        Combo combo;
        Make make;
        Registration token;
    };

    std::vector<Entry> entries_;
    bool suspended_ = false;
};

}  // namespace orvanta
