#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include "core/json/json_value.h"

// Hash mixing shared by the theme value types; not part of any public interface.
namespace orvanta::themehashing {

inline void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// Adding 0.0 turns -0 into +0, so values that compare equal hash alike.
inline std::size_t number(double value) {
    return std::hash<double>{}(value + 0.0);
}

// The map is sorted, so equal objects are walked in the same order.
inline std::size_t object(const JSONObject& members) {
    std::size_t seed = members.size();
    for (const auto& [key, value] : members) {
        mix(seed, std::hash<std::string>{}(key));
        mix(seed, value.hash());
    }
    return seed;
}

template <class T>
std::size_t optional(const std::optional<T>& value) {
    return value ? std::hash<T>{}(*value) * 31 + 1 : 0;
}

}  // namespace orvanta::themehashing
