#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/combos/key_signature.h"

namespace orvanta {

// One binding, or one removal, read from another program's keybinding file.
struct FileBinding {
    // One step, or two for a chord; empty only in a removal by command.
    std::vector<KeySignature> keys;
    // As the file names it, after the reader's own prefix handling; empty in a removal of whatever is
    // bound to the keys.
    std::string command;
    // Readable name made from the command.
    std::string name;
    // The file takes a binding away instead of adding one.
    bool removes = false;

    bool operator==(const FileBinding&) const = default;
};

// The bounded list a reader collects its bindings in. A later binding of the same keys replaces an
// earlier one, a binding cancels earlier removals of its keys, and a removal empties the live binding
// it names. Replaced entries are emptied in place, so indexes stay valid and the limit counts every
// entry ever accepted.
class FileBindingList {
public:
    // Every reader keeps at most this many entries.
    static constexpr std::size_t readerLimit = 2000;
    // Longer commands are not taken.
    static constexpr std::size_t maxCommandBytes = 200;

    explicit FileBindingList(std::size_t limit = readerLimit) : limit_(limit) {}

    void add(FileBinding binding);
    // The entries still live, in the order they were accepted.
    std::vector<FileBinding> bindings() const;

private:
    struct KeysHash {
        std::size_t operator()(const std::vector<KeySignature>& keys) const noexcept;
    };
    struct RemovalKey {
        std::vector<KeySignature> keys;
        std::string command;
        bool operator==(const RemovalKey&) const = default;
    };
    struct RemovalHash {
        std::size_t operator()(const RemovalKey& key) const noexcept;
    };

    std::vector<std::optional<FileBinding>> slots_;
    std::unordered_map<std::vector<KeySignature>, std::size_t, KeysHash> bindingAt_;
    std::unordered_map<RemovalKey, std::size_t, RemovalHash> removalAt_;
    std::size_t limit_;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::FileBinding> {
    std::size_t operator()(const orvanta::FileBinding& binding) const noexcept;
};
