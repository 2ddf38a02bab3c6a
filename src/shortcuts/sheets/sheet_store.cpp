#include "shortcuts/sheets/sheet_store.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "core/brand.h"
#include "core/log/log.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"

namespace orvanta {
namespace {

const Logger& sheetStoreLog() {
    static const Logger logger(LogCategory::sheets);
    return logger;
}

std::string suffix(std::string_view extension) {
    return "." + std::string(extension);
}

std::string describeSheetError(const SheetError& error) {
    if (error.kind == SheetError::Kind::unsupportedVersion)
        return "unsupportedVersion(" + std::to_string(error.version) + ")";
    return std::string(caseName(error.kind));
}

}  // namespace

std::string describe(const SheetStoreError& error) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, SheetError>)
                return describeSheetError(e);
            else if constexpr (std::is_same_v<E, JSONError>)
                return std::string(message(e));
            else
                return message(e);
        },
        error);
}

std::expected<SheetOverrides, SheetStoreError> loadSheetFile(const std::filesystem::path& file) {
    auto bytes = readRegularFile(file, SheetStore::maxFileBytes);
    if (!bytes && bytes.error().kind == FileErrorKind::tooLarge)
        return std::unexpected(SheetStoreError(SheetError::notJSON()));
    if (!bytes)
        return std::unexpected(SheetStoreError(bytes.error()));
    auto sheet = SheetCodec::decode(*bytes);
    if (!sheet)
        return std::unexpected(SheetStoreError(sheet.error()));
    return std::move(*sheet);
}

std::filesystem::path SheetStore::standardDirectory() {
    return Brand::supportFolder() / "Sheets";
}

SheetStore::SheetStore(std::filesystem::path directory, Trash trash, Clock now)
    : directory_(std::move(directory)), trash_(std::move(trash)), now_(std::move(now)) {
    if (!trash_)
        trash_ = [](const std::filesystem::path& file) -> std::expected<void, FileError> {
            auto moved = moveToTrash(file);
            if (!moved)
                return std::unexpected(moved.error());
            return {};
        };
    if (!now_)
        now_ = [] { return std::chrono::system_clock::now(); };
}

std::string SheetStore::fileName(std::string_view bundleID) {
    return std::string(bundleID) + suffix(SheetOverrides::fileExtension);
}

std::string SheetStore::formerFileName(std::string_view bundleID) {
    return std::string(bundleID) + suffix(LegacyNames::sheet.fileExtension);
}

std::optional<SheetStore::Source> SheetStore::source(std::string_view bundleID) const {
    for (const std::string& name : {fileName(bundleID), formerFileName(bundleID)}) {
        const std::filesystem::path file = directory_ / name;
        std::error_code error;
        const auto date = std::filesystem::last_write_time(file, error);
        if (!error)
            return Source{file, date};
    }
    return std::nullopt;
}

SheetStore::Read SheetStore::read(std::string_view bundleID) const {
    const auto found = source(bundleID);
    if (!found)
        return {};
    Read reading{std::nullopt, true, found->date, found->file};
    auto sheet = loadSheetFile(found->file);
    if (!sheet) {
        sheetStoreLog().error("sheet for {} is not readable ({}); kept as it is", bundleID,
                              priv(describe(sheet.error())));
        return reading;
    }
    if (sheet->bundleID != bundleID) {
        sheetStoreLog().error("sheet for {} names another app; kept as it is", bundleID);
        return reading;
    }
    reading.sheet = std::move(*sheet);
    reading.unreadable = false;
    return reading;
}

SheetStore::Read SheetStore::current(std::string_view bundleID) const {
    if (!SheetOverrides::isValidBundleID(bundleID))
        return {};
    const auto found = source(bundleID);
    const std::string key(bundleID);
    {
        std::lock_guard guard(lock_);
        if (const auto cached = cache_.find(key); cached != cache_.end()) {
            const Read& held = cached->second;
            const bool same =
                found ? (held.file == found->file && held.date == found->date) : (!held.file && !held.date);
            if (same)
                return held;
        }
    }
    Read reading = read(bundleID);
    std::lock_guard guard(lock_);
    cache_.insert_or_assign(key, reading);
    return reading;
}

std::optional<SheetOverrides> SheetStore::overrides(std::string_view bundleID) const {
    return current(bundleID).sheet;
}

bool SheetStore::isUnreadable(std::string_view bundleID) const {
    return current(bundleID).unreadable;
}

std::expected<void, FileError> SheetStore::keepAside(const std::filesystem::path& file) const {
    // A no-replace move, trying the next suffix while a name is taken: a copy kept aside meanwhile by
    // anyone is never overwritten.
    auto moved = moveAside(file, now_());
    if (!moved)
        return std::unexpected(moved.error());
    sheetStoreLog().error("kept an unreadable sheet aside as {}", moved->filename().string());
    return {};
}

std::expected<void, SheetStoreError> SheetStore::save(const SheetOverrides& sheet) {
    if (!SheetOverrides::isValidBundleID(sheet.bundleID))
        return std::unexpected(SheetStoreError(SheetError::missingApp()));
    auto bytes = SheetCodec::encode(sheet);
    if (!bytes)
        return std::unexpected(SheetStoreError(bytes.error()));
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return std::unexpected(SheetStoreError(FileError::fromErrno(error.value(), directory_)));
    const std::filesystem::path target = directory_ / fileName(sheet.bundleID);
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        // Afresh, not from the cache: the file may have changed since it was last looked at.
        const auto held = loadSheetFile(target);
        const bool readable = held && held->bundleID == sheet.bundleID;
        if (!readable) {
            auto aside = keepAside(target);
            if (!aside)
                return std::unexpected(SheetStoreError(aside.error()));
        }
    }
    auto written = writeFileAtomically(target, *bytes);
    if (!written)
        return std::unexpected(SheetStoreError(written.error()));
    const auto date = std::filesystem::last_write_time(target, error);
    Read reading{sheet, false, error ? std::nullopt : std::optional(date), target};
    std::lock_guard guard(lock_);
    cache_.insert_or_assign(sheet.bundleID, std::move(reading));
    return {};
}

std::expected<void, FileError> SheetStore::remove(std::string_view bundleID) {
    if (!SheetOverrides::isValidBundleID(bundleID))
        return {};
    std::expected<void, FileError> result;
    for (const std::string& name : {formerFileName(bundleID), fileName(bundleID)}) {
        const std::filesystem::path file = directory_ / name;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
            continue;
        result = trash_(file);
        if (!result)
            break;
    }
    std::lock_guard guard(lock_);
    cache_.erase(std::string(bundleID));
    return result;
}

std::expected<SheetOverrides, SheetStoreError> SheetStore::importSheet(
    const std::filesystem::path& file) const {
    return loadSheetFile(file);
}

std::expected<void, SheetStoreError> SheetStore::exportSheet(const SheetOverrides& sheet,
                                                             const std::filesystem::path& destination) const {
    auto bytes = SheetCodec::encode(sheet);
    if (!bytes)
        return std::unexpected(SheetStoreError(bytes.error()));
    auto written = writeFileAtomically(destination, *bytes);
    if (!written)
        return std::unexpected(SheetStoreError(written.error()));
    return {};
}

std::vector<std::string> SheetStore::savedBundleIDs() const {
    std::set<std::string> ids;
    std::error_code error;
    std::filesystem::directory_iterator it(directory_, error);
    if (error)
        return {};
    const std::string suffixes[] = {suffix(SheetOverrides::fileExtension),
                                    suffix(LegacyNames::sheet.fileExtension)};
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        for (const std::string& ending : suffixes) {
            if (name.size() > ending.size() && name.ends_with(ending)) {
                std::string id = name.substr(0, name.size() - ending.size());
                if (SheetOverrides::isValidBundleID(id))
                    ids.insert(std::move(id));
            }
        }
    }
    return {ids.begin(), ids.end()};
}

}  // namespace orvanta
