#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta {

// Bytes kept as they are (the settings values are JSON text stored as data).
struct DefaultsData {
    std::string bytes;
    bool operator==(const DefaultsData&) const = default;
};

// A point in time, in seconds since 1970-01-01 UTC.
struct DefaultsDate {
    double secondsSince1970 = 0;
    bool operator==(const DefaultsDate&) const = default;
};

// The kinds of value a domain keeps; a value reads back as the kind it was written as.
using DefaultsValue = std::variant<DefaultsData, std::string, double, bool, DefaultsDate>;

// Why a domain's last save did not reach its file.
enum class SaveProblem : uint8_t {
    noSpace,      // the disk (or the person's quota) is full
    notWritable,  // the folder or the file may not be written
    tooLarge,     // one value alone is larger than the file may be
    other,
};

// One user-defaults domain: typed values by key, kept across launches. Writes go through at once;
// the live domain writes its file atomically.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    virtual std::optional<DefaultsValue> value(std::string_view key) const = 0;
    virtual void set(std::string_view key, DefaultsValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    // Every key held, sorted.
    virtual std::vector<std::string> keys() const = 0;
    // False while a change is held only in memory because it could not be written.
    virtual bool holdsEveryChange() const { return true; }
    // Every save that failed since the domain was opened, counted, retries too: whoever changed values
    // tells by the count whether its own writes reached the file.
    virtual std::uint64_t failedSaves() const { return 0; }
    // While a change is held only in memory: why the last save failed.
    virtual std::optional<SaveProblem> saveProblem() const { return std::nullopt; }
    // Writes now what is held only in memory; false when that failed again.
    virtual bool writePending() { return true; }

    // The value under `key` when it is of that kind.
    std::optional<DefaultsData> data(std::string_view key) const { return as<DefaultsData>(key); }
    std::optional<std::string> text(std::string_view key) const { return as<std::string>(key); }
    std::optional<double> number(std::string_view key) const { return as<double>(key); }
    std::optional<bool> truth(std::string_view key) const { return as<bool>(key); }
    std::optional<DefaultsDate> date(std::string_view key) const { return as<DefaultsDate>(key); }

private:
    template <typename T>
    std::optional<T> as(std::string_view key) const {
        auto held = value(key);
        if (!held) {
            return std::nullopt;
        }
        if (const T* typed = std::get_if<T>(&*held)) {
            return *typed;
        }
        return std::nullopt;
    }
};

}  // namespace orvanta
