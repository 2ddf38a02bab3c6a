#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shortcuts/packs/pack.h"

namespace orvanta {

// Every shortcut pack of one folder, read once when made and never changed afterwards, answering which
// pack serves an application. Safe to read from any thread once made.
class PackLibrary {
public:
    // The largest pack file read; the bundled ones are a few kilobytes.
    static constexpr std::size_t maxPackBytes = 4 * 1024 * 1024;

    // A file that was not taken, by its name alone.
    struct Skipped {
        std::string file;
        PackError error;
        bool operator==(const Skipped&) const = default;
    };

    struct Prefix {
        std::string prefix;
        Pack pack;
    };

    // The designated form: the first pack in list order that claims an identifier or a prefix wins it.
    PackLibrary(std::vector<Pack> packs, std::vector<Skipped> skipped);
    // Reads every "*.orvantapack" of the folder in file-name order. A folder that cannot be listed gives
    // an empty library; each file that cannot be used is skipped, logged and the rest still read.
    static PackLibrary fromDirectory(const std::filesystem::path& directory);
    // The "Packs" folder inside the resource folder, or an empty library without one.
    static PackLibrary bundled(const std::optional<std::filesystem::path>& resources);
    // The packs of the application directory this program runs from.
    static PackLibrary bundled();

    // An exact identifier first, then the longest prefix that starts it; case matters.
    const Pack* pack(std::string_view bundleID) const;

    const std::vector<Pack>& all() const { return all_; }
    const std::vector<Skipped>& skipped() const { return skipped_; }
    // In lookup order: longer prefixes first, then in the order they were claimed.
    const std::vector<Prefix>& prefixes() const { return prefixes_; }

private:
    std::vector<Pack> all_;
    std::vector<Skipped> skipped_;
    std::unordered_map<std::string, Pack> byID_;
    std::vector<Prefix> prefixes_;
};

}  // namespace orvanta
