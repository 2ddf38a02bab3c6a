#pragma once
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace orvanta {

// A folder of the program's own where it writes files atomically, and the names it writes there.
struct AtomicWritePlace {
    std::filesystem::path folder;
    std::function<bool(std::string_view name)> names;
};

// Every atomic write of the program's files, in one list: the settings (and entries set aside beside
// them), the layers, the own themes, the sheets, a staged update and the login entry. Exports go where
// the person chose and are not in it.
std::vector<AtomicWritePlace> atomicWritePlaces();

// Removes the temporary files of those writes that no write is using, which a write killed between its
// temporary file and the rename left behind; run at the start. Answers how many it removed.
std::size_t sweepAtomicWriteLeftovers(const std::vector<AtomicWritePlace>& places = atomicWritePlaces());

}  // namespace orvanta
