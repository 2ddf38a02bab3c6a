#include "system/defaults/file_user_defaults.h"

#include <QByteArray>
#include <cmath>
#include <limits>
#include <utility>

#include "core/brand.h"
#include "core/json/json_value.h"
#include "core/log/log.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

namespace {

const Logger& logger() {
    static const Logger log(LogCategory::settings);
    return log;
}

JSONValue numberJSON(double number) {
    if (std::isnan(number)) {
        return "nan";
    }
    if (std::isinf(number)) {
        return number > 0 ? "inf" : "-inf";
    }
    return number;
}

std::optional<double> numberFrom(const JSONValue& json) {
    if (auto number = json.asDouble()) {
        return number;
    }
    if (const std::string* text = json.asString()) {
        if (*text == "nan") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (*text == "inf") {
            return std::numeric_limits<double>::infinity();
        }
        if (*text == "-inf") {
            return -std::numeric_limits<double>::infinity();
        }
    }
    return std::nullopt;
}

JSONValue toJSON(const DefaultsValue& value) {
    JSONValue entry;
    std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, DefaultsData>) {
                // Settings values are JSON text: kept as the tree itself, a person can read and edit the
                // file. Other bytes stay base64. Any size the file may hold stays JSON: base64 would make it
                // a third larger, past what the file may be.
                if (auto tree = JSONValue::parse(held.bytes, FileUserDefaults::maxFileBytes)) {
                    entry.set("json", std::move(*tree));
                    return;
                }
                const QByteArray bytes(held.bytes.data(), static_cast<qsizetype>(held.bytes.size()));
                entry.set("data", bytes.toBase64().toStdString());
            } else if constexpr (std::is_same_v<T, std::string>) {
                entry.set("text", held);
            } else if constexpr (std::is_same_v<T, double>) {
                entry.set("number", numberJSON(held));
            } else if constexpr (std::is_same_v<T, bool>) {
                entry.set("truth", held);
            } else {
                entry.set("date", numberJSON(held.secondsSince1970));
            }
        },
        value);
    return entry;
}

// Data that is JSON text, in the compact form the file reads it back as; other values as they are.
DefaultsValue canonical(DefaultsValue value) {
    if (auto* data = std::get_if<DefaultsData>(&value)) {
        if (auto tree = JSONValue::parse(data->bytes, FileUserDefaults::maxFileBytes)) {
            if (auto text = tree->write(JSONStyle::compact)) {
                data->bytes = std::move(*text);
            }
        }
    }
    return value;
}

// True for JSON text kept in the earlier form, base64 data.
bool isJSONAsBase64(const JSONValue& entry, const DefaultsValue& value) {
    const auto* data = std::get_if<DefaultsData>(&value);
    return data != nullptr && entry.find("data") != nullptr &&
           JSONValue::parse(data->bytes, FileUserDefaults::maxFileBytes).has_value();
}

std::optional<DefaultsValue> fromJSON(const JSONValue& json) {
    const JSONObject* entry = json.asObject();
    if (entry == nullptr || entry->size() != 1) {
        return std::nullopt;
    }
    const auto& [kind, held] = *entry->begin();
    if (kind == "json") {
        auto text = held.write(JSONStyle::compact);
        if (!text) {
            return std::nullopt;
        }
        return DefaultsData{std::move(*text)};
    }
    if (kind == "data") {
        const std::string* text = held.asString();
        if (text == nullptr) {
            return std::nullopt;
        }
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*text),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return DefaultsData{decoded.decoded.toStdString()};
    }
    if (kind == "text") {
        if (const std::string* text = held.asString()) {
            return *text;
        }
        return std::nullopt;
    }
    if (kind == "truth") {
        if (auto truth = held.asBool()) {
            return *truth;
        }
        return std::nullopt;
    }
    if (kind == "number") {
        if (auto number = numberFrom(held)) {
            return *number;
        }
        return std::nullopt;
    }
    if (kind == "date") {
        if (auto seconds = numberFrom(held)) {
            return DefaultsDate{*seconds};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// One entry's text as the file lays it out: indented one step inside the file's object.
std::string entryText(std::string text, JSONStyle style) {
    if (style != JSONStyle::pretty) {
        return text;
    }
    std::string indented;
    indented.reserve(text.size());
    for (const char c : text) {
        indented += c;
        // JSON strings never hold a raw line break: every one here is the layout's.
        if (c == '\n') {
            indented += "  ";
        }
    }
    return indented;
}

// The file from its entries' texts, in name order.
std::string laidOut(const std::map<std::string_view, std::string, std::less<>>& entries, JSONStyle style) {
    if (entries.empty()) {
        return "{}\n";
    }
    const bool pretty = style == JSONStyle::pretty;
    std::string file = "{";
    bool first = true;
    for (const auto& [key, text] : entries) {
        if (pretty) {
            file += first ? "\n  " : ",\n  ";
        } else if (!first) {
            file += ",";
        }
        first = false;
        file += *JSONValue(key).write(JSONStyle::compact);
        file += pretty ? ": " : ":";
        file += text;
    }
    file += pretty ? "\n}\n" : "}\n";
    return file;
}

}  // namespace

std::optional<std::string> FileUserDefaults::encode(
    const std::map<std::string, DefaultsValue, std::less<>>& values, const JSONObject& kept,
    const KeptTexts& keptTexts, JSONStyle style) {
    JSONObject object = kept;
    for (const auto& [key, value] : values) {
        object.insert_or_assign(key, toJSON(value));
    }
    // Each entry's text on its own, as the writer lays out an object, so that an entry kept as text
    // goes back in its place among them in name order.
    std::map<std::string_view, std::string, std::less<>> entries;
    for (const auto& [key, entry] : object) {
        auto text = entry.write(style);
        if (!text) {
            return std::nullopt;
        }
        entries.emplace(key, entryText(std::move(*text), style));
    }
    for (const auto& [key, text] : keptTexts) {
        if (!object.contains(key)) {
            entries.emplace(key, text);
        }
    }
    return laidOut(entries, style);
}

std::optional<std::string> FileUserDefaults::encodeHeld(JSONStyle style) {
    // The same as encode, with each value's text kept from the last write while the value stays: a change of
    // one entry does not encode every other again.
    std::map<std::string_view, std::string, std::less<>> entries;
    for (const auto& [key, entry] : kept_) {
        auto text = entry.write(style);
        if (!text) {
            return std::nullopt;
        }
        entries.emplace(key, entryText(std::move(*text), style));
    }
    for (const auto& [key, value] : values_) {
        auto cached = encoded_.find(key);
        if (cached == encoded_.end() || !(cached->second.value == value)) {
            cached = encoded_.insert_or_assign(key, Encoded{value, {}, {}}).first;
        }
        std::optional<std::string>& text =
            style == JSONStyle::pretty ? cached->second.pretty : cached->second.compact;
        if (!text) {
            auto written = toJSON(value).write(style);
            if (!written) {
                return std::nullopt;
            }
            text = entryText(std::move(*written), style);
        }
        entries.insert_or_assign(key, *text);
    }
    for (const auto& [key, text] : keptTexts_) {
        if (!entries.contains(key)) {
            entries.emplace(key, text);
        }
    }
    std::erase_if(encoded_, [this](const auto& entry) { return !values_.contains(entry.first); });
    return laidOut(entries, style);
}

namespace {

// Takes one entry of the file into the values, or keeps it as it is; false for an entry of another form
// when there is nowhere to keep it.
bool takeEntry(const std::string& key, std::string_view entryText,
               std::map<std::string, DefaultsValue, std::less<>>& values, JSONObject* kept,
               FileUserDefaults::KeptTexts* keptTexts, bool* earlierForm) {
    // A name given twice keeps its last entry, as a JSON object does.
    values.erase(key);
    if (kept != nullptr) {
        kept->erase(key);
    }
    if (keptTexts != nullptr) {
        keptTexts->erase(key);
    }
    auto entry = JSONValue::parse(entryText, FileUserDefaults::maxFileBytes);
    if (!entry) {
        if (keptTexts == nullptr) {
            return false;
        }
        keptTexts->insert_or_assign(key, std::string(entryText));
        return true;
    }
    auto value = fromJSON(*entry);
    if (!value) {
        // One entry of another form (a hand edit, a newer kind) costs only itself, and stays.
        if (kept == nullptr) {
            return false;
        }
        kept->insert_or_assign(key, std::move(*entry));
        return true;
    }
    if (earlierForm != nullptr && isJSONAsBase64(*entry, *value)) {
        *earlierForm = true;
    }
    values.emplace(key, canonical(std::move(*value)));
    return true;
}

using EntryTexts = std::map<std::string, std::string_view, std::less<>>;

// Each entry's text by its name, the last of a name given twice.
EntryTexts entryTexts(std::string_view text) {
    EntryTexts entries;
    if (auto members = JSONValue::objectMembers(text, FileUserDefaults::maxFileBytes)) {
        for (auto& [key, entry] : *members) {
            entries.insert_or_assign(std::move(key), entry);
        }
    }
    return entries;
}

}  // namespace

std::optional<std::map<std::string, DefaultsValue, std::less<>>> FileUserDefaults::decode(
    std::string_view text, bool* earlierForm, JSONObject* kept, KeptTexts* keptTexts) {
    // Entry by entry, so that one nested deeper than a tree is read costs only itself.
    auto members = JSONValue::objectMembers(text, maxFileBytes);
    if (!members) {
        return std::nullopt;
    }
    std::map<std::string, DefaultsValue, std::less<>> values;
    for (const auto& [key, entryText] : *members) {
        if (!takeEntry(key, entryText, values, kept, keptTexts, earlierForm)) {
            return std::nullopt;
        }
    }
    return values;
}

namespace {

SaveProblem problemOf(const FileError& error) {
    switch (error.kind) {
        case FileErrorKind::noSpace:
            return SaveProblem::noSpace;
        case FileErrorKind::permissionDenied:
            return SaveProblem::notWritable;
        case FileErrorKind::tooLarge:
            return SaveProblem::tooLarge;
        default:
            return SaveProblem::other;
    }
}

// A JSON object changed by the program since `base` while the file changed it to `disk`: the file's
// members, with those the program changed taken from `ours`. None when any of them is no JSON object.
std::optional<DefaultsValue> mergedObject(const DefaultsValue& base, const DefaultsValue& ours,
                                          const DefaultsValue& disk) {
    const auto tree = [](const DefaultsValue& value) -> std::optional<JSONObject> {
        const auto* data = std::get_if<DefaultsData>(&value);
        if (data == nullptr) {
            return std::nullopt;
        }
        auto parsed = JSONValue::parse(data->bytes, FileUserDefaults::maxFileBytes);
        if (!parsed || !parsed->asObject()) {
            return std::nullopt;
        }
        return *parsed->asObject();
    };
    const auto before = tree(base);
    const auto after = tree(ours);
    auto merged = tree(disk);
    if (!before || !after || !merged) {
        return std::nullopt;
    }
    const auto take = [&](const std::string& member) {
        const auto was = before->find(member);
        const auto now = after->find(member);
        const bool same = (was == before->end()) == (now == after->end()) &&
                          (now == after->end() || was->second == now->second);
        if (same) {
            return;
        }
        if (now == after->end()) {
            merged->erase(member);
        } else {
            merged->insert_or_assign(member, now->second);
        }
    };
    for (const auto& [member, value] : *before) {
        take(member);
    }
    for (const auto& [member, value] : *after) {
        take(member);
    }
    auto text = JSONValue(std::move(*merged)).write(JSONStyle::compact);
    if (!text) {
        return std::nullopt;
    }
    return DefaultsData{std::move(*text)};
}

// A key as part of a file name: anything but letters, digits, dots and dashes becomes an underscore.
std::string fileNamePart(std::string_view key) {
    std::string part;
    for (const char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        part += plain ? c : '_';
    }
    return part;
}

}  // namespace

FileUserDefaults::FileUserDefaults(std::filesystem::path path, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly) {}

std::unique_ptr<FileUserDefaults> FileUserDefaults::open(std::filesystem::path path, Access access) {
    std::unique_ptr<FileUserDefaults> domain(
        new FileUserDefaults(std::move(path), access == Access::readOnly));
    domain->load();
    return domain;
}

std::filesystem::path FileUserDefaults::fileFor(std::string_view domain) {
    const std::string_view folder = domain == LegacyNames::bundleIdentifier ? "fennick" : Brand::slug;
    return XDGPaths::configHome() / std::string(folder) / (std::string(domain) + ".json");
}

std::unique_ptr<FileUserDefaults> FileUserDefaults::standard() {
    return open(fileFor(Brand::bundleIdentifier));
}

std::unique_ptr<FileUserDefaults> FileUserDefaults::former() {
    return open(fileFor(LegacyNames::bundleIdentifier), Access::readOnly);
}

bool FileUserDefaults::writesToFile() const {
    std::lock_guard lock(mutex_);
    return !readOnly_ && !blocked_;
}

void FileUserDefaults::load() {
    // Whatever stands at the path: a pipe or a device is not waited on nor read, and a file over the
    // limit is not read at all.
    auto text = readRegularFile(path_, maxFileBytes);
    if (!text && text.error().kind == FileErrorKind::notFound) {
        return;
    }
    if (!text && text.error().kind == FileErrorKind::tooLarge) {
        logger().error("user defaults file is larger than {} bytes ({})", maxFileBytes, priv(path_));
    } else if (text) {
        bool earlierForm = false;
        JSONObject kept;
        KeptTexts keptTexts;
        auto values = decode(*text, &earlierForm, &kept, &keptTexts);
        if (values) {
            diskText_ = *text;
            values_ = std::move(*values);
            kept_ = std::move(kept);
            keptTexts_ = std::move(keptTexts);
            if (!kept_.empty() || !keptTexts_.empty()) {
                logger().error("user defaults file has {} entries of an unknown form, kept as they are ({})",
                               kept_.size() + keptTexts_.size(), priv(path_));
            }
            // Written once in today's form, which a person can read; every value is kept.
            if (earlierForm && !readOnly_) {
                logger().notice("user defaults file rewritten with its values as plain JSON ({})",
                                priv(path_));
                Before none;
                unsaved_ = !write(none);
            }
            return;
        }
        logger().error("user defaults file could not be decoded ({})", priv(path_));
    } else {
        logger().error("user defaults file could not be read ({})", priv(message(text.error())));
    }
    if (readOnly_) {
        return;
    }
    auto aside = moveAside(path_);
    if (aside) {
        keptAside_ = *aside;
        logger().notice("user defaults file moved aside to {}, starting empty", aside->filename().string());
        return;
    }
    // Writing now would overwrite what could not be read.
    blocked_ = true;
    blockedBy_ = problemOf(aside.error());
    logger().error(
        "user defaults file could not be moved aside ({}); changes are kept in memory until it can be",
        priv(message(aside.error())));
}

std::expected<void, SaveProblem> FileUserDefaults::clearTheWay() {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) {
        blocked_ = false;
        return {};
    }
    auto aside = moveAside(path_);
    if (!aside) {
        blockedBy_ = problemOf(aside.error());
        return std::unexpected(*blockedBy_);
    }
    keptAside_ = *aside;
    blocked_ = false;
    logger().notice("user defaults file that could not be read moved aside to {}",
                    aside->filename().string());
    return {};
}

std::expected<void, SaveProblem> FileUserDefaults::setAsideLargest(Before& taken) {
    std::string largest;
    std::size_t largestSize = 0;
    std::string largestText;
    const auto consider = [&](const std::string& key, const std::string& text) {
        // Only an entry that alone makes the file too large: several that do together are the change's
        // refusal, and the file keeps what it had.
        const std::size_t alone = text.size() + key.size() + 8;
        if (alone > maxFileBytes && text.size() > largestSize) {
            largest = key;
            largestSize = text.size();
            largestText = text;
        }
    };
    for (const auto& [key, value] : values_) {
        if (auto text = toJSON(value).write(JSONStyle::compact)) {
            consider(key, *text);
        }
    }
    for (const auto& [key, entry] : kept_) {
        if (auto text = entry.write(JSONStyle::compact)) {
            consider(key, *text);
        }
    }
    for (const auto& [key, text] : keptTexts_) {
        consider(key, text);
    }
    if (largest.empty()) {
        return std::unexpected(SaveProblem::tooLarge);
    }
    // The entry as the domain's file would hold it, alone: a person can put it back by hand.
    const std::string file = "{" + *JSONValue(largest).write(JSONStyle::compact) + ":" + largestText + "}\n";
    const std::filesystem::path aside =
        path_.parent_path() / (path_.filename().string() + "." + fileNamePart(largest) + ".bad-" +
                               badStamp(std::chrono::system_clock::now()));
    if (auto written = writeFileAtomically(aside, file); !written) {
        logger().error("user defaults entry {} could not be set aside ({})", largest,
                       priv(message(written.error())));
        return std::unexpected(problemOf(written.error()));
    }
    logger().error("user defaults entry {} alone made the file larger than {} bytes; it was set aside in {}",
                   largest, maxFileBytes, aside.filename().string());
    if (!taken.contains(largest)) {
        taken.emplace(largest, held(largest));
    }
    values_.erase(largest);
    kept_.erase(largest);
    keptTexts_.erase(largest);
    return {};
}

std::expected<void, SaveProblem> FileUserDefaults::write(Before& taken) {
    bool setAside = false;
    for (;;) {
        // Laid out for a person where that fits, compact where it does not: whatever the domain could read,
        // it can write back. A file that is large already compact is not laid out at all, which would take
        // long and come out too large.
        auto text = encodeHeld(JSONStyle::compact);
        if (text && text->size() <= maxFileBytes / 4) {
            if (auto pretty = encodeHeld(JSONStyle::pretty); pretty && pretty->size() <= maxFileBytes) {
                text = std::move(pretty);
            }
        }
        if (!text) {
            logger().error("user defaults could not be encoded, the file keeps its previous values ({})",
                           priv(path_));
            return std::unexpected(SaveProblem::other);
        }
        // A file the next start would refuse would cost every setting: the largest entry goes to a file of
        // its own instead, and the rest is written.
        if (text->size() > maxFileBytes) {
            if (auto aside = setAsideLargest(taken); !aside) {
                logger().error(
                    "user defaults would be larger than {} bytes, the file keeps its previous values ({})",
                    maxFileBytes, priv(path_));
                return aside;
            }
            setAside = true;
            continue;
        }
        if (auto written = writeFileAtomically(path_, *text); !written) {
            logger().error("user defaults could not be saved ({})", priv(message(written.error())));
            return std::unexpected(problemOf(written.error()));
        }
        diskText_ = *text;
        // The rest is written; the value set aside is not among the values any more.
        if (setAside) {
            return std::unexpected(SaveProblem::tooLarge);
        }
        return {};
    }
}

std::optional<DefaultsValue> FileUserDefaults::held(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

FileUserDefaults::Before FileUserDefaults::takeIn(bool settingAside) {
    Before taken;
    if (readOnly_ || blocked_) {
        return taken;
    }
    auto text = readRegularFile(path_, maxFileBytes);
    // Gone or unreadable: written as held.
    if (!text || (diskText_ && *text == *diskText_)) {
        return taken;
    }
    if (!JSONValue::objectMembers(*text, maxFileBytes)) {
        // A hand edit that is not JSON (yet) is not overwritten: before a write it is kept aside, as at the
        // start. Seen as it lands, it may be an editor's write half done: it is left for the next look.
        if (!settingAside) {
            return taken;
        }
        if (auto aside = moveAside(path_)) {
            keptAside_ = *aside;
            logger().notice("user defaults file changed on disk and could not be read; moved aside to {}",
                            aside->filename().string());
        }
        return taken;
    }
    // What a person changed in the file since it was last read or written.
    const EntryTexts before = diskText_ ? entryTexts(*diskText_) : EntryTexts();
    const auto after = entryTexts(*text);
    const auto keptOf = [this](const std::string& key) {
        const auto entry = kept_.find(key);
        const auto text = keptTexts_.find(key);
        return std::pair(entry == kept_.end() ? std::nullopt : std::optional(entry->second),
                         text == keptTexts_.end() ? std::nullopt : std::optional(text->second));
    };
    for (const auto& [key, entry] : after) {
        if (auto was = before.find(key); was != before.end() && was->second == entry) {
            continue;
        }
        // Laid out anew but holding what it held is no change.
        const auto value = held(key);
        const auto keptBefore = keptOf(key);
        takeEntry(key, entry, values_, &kept_, &keptTexts_, nullptr);
        if (held(key) != value || keptOf(key) != keptBefore) {
            taken.emplace(key, value);
        }
    }
    for (const auto& [key, entry] : before) {
        if (!after.contains(key)) {
            taken.emplace(key, held(key));
            values_.erase(key);
            kept_.erase(key);
            keptTexts_.erase(key);
        }
    }
    diskText_ = *text;
    if (!taken.empty()) {
        std::string names;
        for (const auto& [key, was] : taken) {
            names += (names.empty() ? "" : ", ") + key;
        }
        logger().notice("user defaults file changed on disk; took in {} ({})", names, priv(path_));
    }
    return taken;
}

std::vector<std::string> FileUserDefaults::tell(std::unique_lock<std::mutex>& lock, const Before& taken) {
    lock.unlock();
    std::vector<std::string> keys;
    for (const auto& [key, was] : taken) {
        keys.push_back(key);
    }
    if (!keys.empty() && onOutsideChange) {
        onOutsideChange(keys);
    }
    return keys;
}

std::vector<std::string> FileUserDefaults::takeInOutsideChanges() {
    std::unique_lock lock(mutex_);
    const Before taken = takeIn(false);
    return tell(lock, taken);
}

bool FileUserDefaults::save(std::unique_lock<std::mutex>& lock, bool changed, const Before& given) {
    Before taken = given;
    std::expected<void, SaveProblem> saved;
    if (!readOnly_) {
        saved = blocked_ ? clearTheWay() : std::expected<void, SaveProblem>();
        if (saved) {
            saved = write(taken);
        }
    }
    const bool wasFailing = unsaved_;
    unsaved_ = !saved;
    if (!saved) {
        ++failures_;
        problem_ = saved.error();
    } else {
        problem_.reset();
    }
    const bool failing = unsaved_;
    // Told outside the lock: whoever hears it may read the domain.
    tell(lock, taken);
    // Each change that is lost is told, not only the first of a run of failures: the person who makes it
    // has to hear that it was not kept.
    if ((failing ? changed || !wasFailing : wasFailing) && onSaveProblem) {
        onSaveProblem(failing);
    }
    return !failing;
}

bool FileUserDefaults::holdsEveryChange() const {
    std::lock_guard lock(mutex_);
    return !unsaved_;
}

std::uint64_t FileUserDefaults::failedSaves() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

std::optional<SaveProblem> FileUserDefaults::saveProblem() const {
    std::lock_guard lock(mutex_);
    return unsaved_ ? problem_ : std::nullopt;
}

bool FileUserDefaults::writePending() {
    std::unique_lock lock(mutex_);
    if (!unsaved_ || readOnly_) {
        return true;
    }
    const Before taken = takeIn();
    return save(lock, false, taken);
}

std::optional<DefaultsValue> FileUserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return held(key);
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
    // Held as it reads back from the file, so that the same value set again is seen as held.
    value = canonical(std::move(value));
    std::unique_lock lock(mutex_);
    const std::optional<DefaultsValue> base = held(key);
    const Before taken = takeIn();
    if (const auto edited = taken.find(key); edited != taken.end()) {
        // The person changed this very entry in the file. A value set again as the domain held it before is
        // a copy from before the edit (a store writing its whole value, a state kept at the quit): the
        // file's stays. An object the program changed keeps the file's members beside the program's own.
        if (base && *base == value) {
            if (unsaved_) {
                save(lock, false, taken);
            } else {
                tell(lock, taken);
            }
            return;
        }
        const auto disk = held(key);
        if (base && disk) {
            if (auto merged = mergedObject(*base, value, *disk)) {
                value = std::move(*merged);
            }
        }
    }
    // Stores write their whole value at every start and stop; one that did not change leaves the file
    // alone (a rewrite costs a flush to the disk), unless the file missed an earlier change.
    const auto now = held(key);
    const bool changed = !now || !(*now == value) || kept_.contains(key) || keptTexts_.contains(key);
    if (!changed && !unsaved_ && taken.empty()) {
        return;
    }
    if (!changed && !unsaved_) {
        // Nothing of the program's to write; the owners hear what the file changed.
        tell(lock, taken);
        return;
    }
    values_.insert_or_assign(std::string(key), std::move(value));
    kept_.erase(std::string(key));
    keptTexts_.erase(std::string(key));
    save(lock, changed, taken);
}

void FileUserDefaults::remove(std::string_view key) {
    std::unique_lock lock(mutex_);
    const Before taken = takeIn();
    auto found = values_.find(key);
    if (found == values_.end()) {
        tell(lock, taken);
        return;
    }
    values_.erase(found);
    save(lock, true, taken);
}

std::vector<std::string> FileUserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> all;
    all.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        all.push_back(key);
    }
    return all;
}

}  // namespace orvanta
