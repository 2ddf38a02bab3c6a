#include "shortcuts/harvest_service.h"

#include <unordered_set>

#include "shortcuts/live_menu_reader.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

HarvestService::HarvestService(Read read, Queue queue, Queue toMain, std::function<double()> now)
    : read_(std::move(read)), queue_(std::move(queue)), toMain_(std::move(toMain)), now_(std::move(now)) {}

HarvestService::Read HarvestService::liveRead(std::shared_ptr<AccessibilityBus> bus) {
    // Reads run on the bus thread only, which ends before the bus does; holding the bus from a read
    // could make that thread the one to end it.
    AccessibilityBus* thread = bus.get();
    return [thread](const FrontApp& app) {
        return LiveMenuReader::read(*thread, app.pid, app.bundleID, app.name);
    };
}

HarvestService::Queue HarvestService::liveQueue(std::shared_ptr<AccessibilityBus> bus) {
    return [bus](std::function<void()> work) { bus->post(std::move(work)); };
}

std::optional<ShortcutTable> HarvestService::cached(const FrontApp& app) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->cache.find(Key{app.bundleID, app.version});
    if (it == state_->cache.end())
        return std::nullopt;
    return it->second.table;
}

std::optional<ShortcutTable> HarvestService::cached(std::string_view bundleID) const {
    std::lock_guard lock(state_->mutex);
    const Entry* newest = nullptr;
    for (const auto& [key, entry] : state_->cache)
        if (key.bundleID == bundleID && (newest == nullptr || entry.storedAt > newest->storedAt))
            newest = &entry;
    if (newest == nullptr)
        return std::nullopt;
    return newest->table;
}

bool HarvestService::isReading(const FrontApp& app) const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.contains(Key{app.bundleID, app.version});
}

void HarvestService::perform(std::function<void()> work) {
    queue_(std::move(work));
}

bool HarvestService::needsRead(const Entry* entry, HarvestReason reason, double now) {
    if (entry == nullptr || reason == HarvestReason::windowsChanged)
        return true;
    if (entry->table.incomplete() && !entry->atBudget)
        return true;
    return now - entry->storedAt > staleAfter;
}

namespace {

std::unordered_multiset<HarvestedItem> asSet(const std::vector<HarvestedItem>& items) {
    return {items.begin(), items.end()};
}

}  // namespace

void HarvestService::refresh(const FrontApp& app, HarvestReason reason, Completion completion) {
    const double now = now_();
    const Key key{app.bundleID, app.version};
    {
        std::lock_guard lock(state_->mutex);
        if (auto it = state_->waiting.find(key); it != state_->waiting.end()) {
            it->second.push_back(std::move(completion));
            return;
        }
        auto cachedEntry = state_->cache.find(key);
        if (!needsRead(cachedEntry == state_->cache.end() ? nullptr : &cachedEntry->second, reason, now))
            return;
        state_->waiting[key].push_back(std::move(completion));
    }
    queue_([state = state_, read = read_, clock = now_, toMain = toMain_, app, key] {
        ShortcutTable table = read(app);
        const double storedAt = clock();
        std::vector<Completion> completions;
        bool changed = false;
        std::optional<ShortcutTable> result;
        {
            std::lock_guard lock(state->mutex);
            Entry entry{table, storedAt, false};
            auto previous = state->cache.find(key);
            if (previous == state->cache.end()) {
                changed = true;
            } else {
                const ShortcutTable& before = previous->second.table;
                if (table.truncated() && before.truncated())
                    entry.atBudget = true;
                // A read that is not the whole menu (menus not yet built in a new window, a read cut
                // short) never takes away what a fuller read found.
                if (table.incomplete() && table.items().size() < before.items().size())
                    entry.table = before;
                changed = before.incomplete() != entry.table.incomplete() ||
                          asSet(before.items()) != asSet(entry.table.items());
            }
            result = entry.table;
            state->cache.insert_or_assign(key, std::move(entry));
            if (auto it = state->waiting.find(key); it != state->waiting.end()) {
                completions = std::move(it->second);
                state->waiting.erase(it);
            }
        }
        if (!changed || completions.empty())
            return;
        toMain([completions = std::move(completions), table = *result] {
            for (const Completion& completion : completions)
                if (completion)
                    completion(table);
        });
    });
}

}  // namespace orvanta
