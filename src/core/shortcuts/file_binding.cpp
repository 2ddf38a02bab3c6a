#include "core/shortcuts/file_binding.h"

#include <utility>

namespace orvanta {

std::size_t FileBindingList::KeysHash::operator()(const std::vector<KeySignature>& keys) const noexcept {
    std::size_t h = keys.size();
    for (const auto& key : keys)
        h = h * 1'000'003u + std::hash<KeySignature>{}(key);
    return h;
}

std::size_t FileBindingList::RemovalHash::operator()(const RemovalKey& key) const noexcept {
    return KeysHash{}(key.keys) * 31u + std::hash<std::string>{}(key.command);
}

void FileBindingList::add(FileBinding binding) {
    if (slots_.size() >= limit_)
        return;
    const bool byCommand = binding.removes && binding.keys.empty() && !binding.command.empty();
    if ((binding.keys.size() != 1 && binding.keys.size() != 2) && !byCommand)
        return;
    if (binding.command.size() > maxCommandBytes)
        return;

    const std::size_t index = slots_.size();
    auto dropRemoval = [&](const RemovalKey& key) {
        if (auto it = removalAt_.find(key); it != removalAt_.end()) {
            slots_[it->second].reset();
            removalAt_.erase(it);
        }
    };
    if (binding.removes) {
        if (auto it = bindingAt_.find(binding.keys); it != bindingAt_.end()) {
            // A removal naming another command leaves the binding alone.
            if (binding.command.empty() || slots_[it->second]->command == binding.command) {
                slots_[it->second].reset();
                bindingAt_.erase(it);
            }
        }
        RemovalKey key{binding.keys, binding.command};
        dropRemoval(key);
        removalAt_.emplace(std::move(key), index);
    } else {
        if (auto it = bindingAt_.find(binding.keys); it != bindingAt_.end())
            slots_[it->second].reset();
        dropRemoval(RemovalKey{binding.keys, binding.command});
        dropRemoval(RemovalKey{binding.keys, std::string()});
        bindingAt_[binding.keys] = index;
    }
    slots_.emplace_back(std::move(binding));
}

std::vector<FileBinding> FileBindingList::bindings() const {
    std::vector<FileBinding> live;
    for (const auto& slot : slots_)
        if (slot)
            live.push_back(*slot);
    return live;
}

}  // namespace orvanta

std::size_t std::hash<orvanta::FileBinding>::operator()(const orvanta::FileBinding& binding) const noexcept {
    std::size_t h = binding.removes ? 1u : 0u;
    for (const auto& key : binding.keys)
        h = h * 1'000'003u + std::hash<orvanta::KeySignature>{}(key);
    h = h * 31u + std::hash<std::string>{}(binding.command);
    h = h * 31u + std::hash<std::string>{}(binding.name);
    return h;
}
