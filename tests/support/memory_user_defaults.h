#pragma once
#include <map>

#include "system/defaults/user_defaults.h"

namespace orvanta::testing {

// A user-defaults domain in memory, with a count of writes so tests can see what was stored.
class MemoryUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(std::string_view key) const override {
        auto found = values.find(std::string(key));
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void set(std::string_view key, DefaultsValue value) override {
        ++writes;
        if (failing)
            ++failures;
        unsaved = failing;
        values.insert_or_assign(std::string(key), std::move(value));
    }
    std::uint64_t failedSaves() const override { return failures; }
    std::optional<SaveProblem> saveProblem() const override {
        return failing ? std::optional(SaveProblem::noSpace) : std::nullopt;
    }
    bool holdsEveryChange() const override { return !unsaved; }
    bool writePending() override {
        if (!unsaved)
            return true;
        ++writes;
        if (failing)
            ++failures;
        unsaved = failing;
        return !failing;
    }
    void remove(std::string_view key) override {
        ++writes;
        values.erase(std::string(key));
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> all;
        for (const auto& [key, value] : values) {
            all.push_back(key);
        }
        return all;
    }

    std::map<std::string, DefaultsValue> values;
    int writes = 0;
    // Every write from now on fails to reach the file (the values are held all the same).
    bool failing = false;
    std::uint64_t failures = 0;
    // A change is held only in memory: the last write failed.
    bool unsaved = false;
};

}  // namespace orvanta::testing
