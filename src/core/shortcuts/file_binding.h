#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/combos/key_signature.h"

namespace orvanta {

// One binding, or one removal, read from a program's keybinding file.
struct FileBinding {
    // One step, or two for a chord. Empty only in a removal by command.
    std::vector<KeySignature> keys;
    // The command as the file names it; empty in a removal of whatever is bound to the keys.
    std::string command;
    // The readable name made from the command.
    std::string name;
    // The file takes a binding away instead of adding one.
    bool removes = false;

    bool operator==(const FileBinding&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::FileBinding> {
    std::size_t operator()(const orvanta::FileBinding& binding) const noexcept {
        std::size_t h = 0;
        for (const orvanta::KeySignature& step : binding.keys)
            h = h * 31 + std::hash<orvanta::KeySignature>{}(step);
        h = h * 31 + std::hash<std::string>{}(binding.command);
        h = h * 31 + std::hash<std::string>{}(binding.name);
        return h * 2 + (binding.removes ? 1 : 0);
    }
};
