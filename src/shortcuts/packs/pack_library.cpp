#include "shortcuts/packs/pack_library.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/log/log.h"
#include "core/text/unicode.h"
#include "shortcuts/packs/pack_codec.h"
#include "system/bundle/app_bundle.h"
#include "system/files/regular_file.h"

namespace orvanta {
namespace {

const Logger& packLibraryLog() {
    static const Logger logger(LogCategory::packs);
    return logger;
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    auto bytes = readRegularFile(path, PackLibrary::maxPackBytes);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

}  // namespace

PackLibrary::PackLibrary(std::vector<Pack> packs, std::vector<Skipped> skipped)
    : all_(std::move(packs)), skipped_(std::move(skipped)) {
    for (const Pack& pack : all_)
        for (const std::string& id : pack.bundleIDs)
            byID_.try_emplace(id, pack);
    for (const Pack& pack : all_)
        for (const std::string& prefix : pack.bundleIDPrefixes) {
            bool taken =
                std::ranges::any_of(prefixes_, [&](const Prefix& held) { return held.prefix == prefix; });
            if (!taken)
                prefixes_.push_back({prefix, pack});
        }
    // Longest first, so the first prefix that matches is the longest that does.
    std::ranges::stable_sort(prefixes_, [](const Prefix& a, const Prefix& b) {
        return unicode::graphemeCount(a.prefix) > unicode::graphemeCount(b.prefix);
    });
}

PackLibrary PackLibrary::fromDirectory(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator listing(directory, error);
    if (!error) {
        for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
            if (error)
                break;
            if (it->path().extension() == "." + std::string(Pack::fileExtension))
                files.push_back(it->path());
        }
    }
    // UTF-8 byte order is code-point order; the order decides which pack wins a contested identifier.
    std::ranges::sort(
        files, [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    std::vector<Pack> packs;
    std::vector<Skipped> skipped;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        std::optional<std::string> bytes = readWhole(path);
        if (!bytes) {
            packLibraryLog().error("skipped pack {}: unreadable", name);
            skipped.push_back({name, PackError::notJSON()});
            continue;
        }
        auto pack = PackCodec::decode(*bytes);
        if (!pack) {
            packLibraryLog().error("skipped pack {}: {}", name, priv(pack.error().description()));
            skipped.push_back({name, pack.error()});
            continue;
        }
        packs.push_back(std::move(*pack));
    }
    return PackLibrary(std::move(packs), std::move(skipped));
}

PackLibrary PackLibrary::bundled(const std::optional<std::filesystem::path>& resources) {
    if (!resources)
        return PackLibrary({}, {});
    return fromDirectory(*resources / "Packs");
}

PackLibrary PackLibrary::bundled() {
    return bundled(AppBundle::main().resources());
}

const Pack* PackLibrary::pack(std::string_view bundleID) const {
    if (auto found = byID_.find(std::string(bundleID)); found != byID_.end())
        return &found->second;
    for (const Prefix& held : prefixes_)
        if (bundleID.starts_with(held.prefix))
            return &held.pack;
    return nullptr;
}

}  // namespace orvanta
