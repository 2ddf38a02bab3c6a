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

std::optional<std::string> FileUserDefaults::encode(
    const std::map<std::string, DefaultsValue, std::less<>>& values, const JSONObject& kept,
    const KeptTexts& keptTexts) {
    JSONObject object = kept;
    for (const auto& [key, value] : values) {
        object.insert_or_assign(key, toJSON(value));
    }
    // Each entry's text on its own, as the writer lays out an object, so that an entry kept as text
    // goes back in its place among them in name order.
    std::map<std::string_view, std::string, std::less<>> entries;
    for (const auto& [key, entry] : object) {
        auto text = entry.write(JSONStyle::pretty);
        if (!text) {
            return std::nullopt;
        }
        std::string indented;
        indented.reserve(text->size());
        for (const char c : *text) {
            indented += c;
            // JSON strings never hold a raw line break: every one here is the layout's.
            if (c == '\n') {
                indented += "  ";
            }
        }
        entries.emplace(key, std::move(indented));
    }
    for (const auto& [key, text] : keptTexts) {
        if (!object.contains(key)) {
            entries.emplace(key, text);
        }
    }
    if (entries.empty()) {
        return "{}\n";
    }
    std::string file = "{";
    bool first = true;
    for (const auto& [key, text] : entries) {
        file += first ? "\n  " : ",\n  ";
        first = false;
        file += *JSONValue(key).write(JSONStyle::compact);
        file += ": ";
        file += text;
    }
    file += "\n}\n";
    return file;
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

FileUserDefaults::FileUserDefaults(std::filesystem::path path, bool writable)
    : path_(std::move(path)), writable_(writable) {}

std::unique_ptr<FileUserDefaults> FileUserDefaults::open(std::filesystem::path path, Access access) {
    std::unique_ptr<FileUserDefaults> domain(
        new FileUserDefaults(std::move(path), access == Access::readWrite));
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

void FileUserDefaults::load() {
    // Whatever stands at the path: a pipe or a device is not waited on nor read, and a file over the
    // limit is not read past it.
    auto text = readRegularFile(path_, maxFileBytes);
    if (!text && text.error().kind == FileErrorKind::notFound) {
        return;
    }
    std::optional<std::map<std::string, DefaultsValue, std::less<>>> values;
    if (text && text->size() > maxFileBytes) {
        logger().error("user defaults file is larger than {} bytes ({})", maxFileBytes, priv(path_));
    } else if (text) {
        bool earlierForm = false;
        JSONObject kept;
        KeptTexts keptTexts;
        values = decode(*text, &earlierForm, &kept, &keptTexts);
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
            if (earlierForm && writable_) {
                logger().notice("user defaults file rewritten with its values as plain JSON ({})",
                                priv(path_));
                unsaved_ = !write();
            }
            return;
        }
        logger().error("user defaults file could not be decoded ({})", priv(path_));
    } else {
        logger().error("user defaults file could not be read ({})", priv(message(text.error())));
    }
    if (!writable_) {
        return;
    }
    auto aside = moveAside(path_);
    if (aside) {
        keptAside_ = *aside;
        logger().notice("user defaults file moved aside to {}, starting empty", aside->filename().string());
        return;
    }
    // Writing now would overwrite what could not be read.
    writable_ = false;
    logger().error("user defaults file could not be moved aside ({}); changes are kept in memory only",
                   priv(message(aside.error())));
}

bool FileUserDefaults::write() {
    const auto text = encode(values_, kept_, keptTexts_);
    if (!text) {
        logger().error("user defaults could not be encoded, the file keeps its previous values ({})",
                       priv(path_));
        return false;
    }
    // A file the next start would refuse would cost every setting: the previous one stays instead.
    if (text->size() > maxFileBytes) {
        logger().error("user defaults would be larger than {} bytes, the file keeps its previous values ({})",
                       maxFileBytes, priv(path_));
        return false;
    }
    if (auto written = writeFileAtomically(path_, *text); !written) {
        logger().error("user defaults could not be saved ({})", priv(message(written.error())));
        return false;
    }
    diskText_ = *text;
    return true;
}

void FileUserDefaults::takeInOutsideChanges(std::string_view changing) {
    auto text = readRegularFile(path_, maxFileBytes);
    // Gone or unreadable: written as held.
    if (!text || text->size() > maxFileBytes || (diskText_ && *text == *diskText_)) {
        return;
    }
    if (!JSONValue::objectMembers(*text, maxFileBytes)) {
        // A hand edit that is not JSON (yet) is not overwritten: it is kept aside, as at the start.
        if (auto aside = moveAside(path_)) {
            logger().notice("user defaults file changed on disk and could not be read; moved aside to {}",
                            aside->filename().string());
        }
        return;
    }
    // What a person changed in the file since it was last read or written is kept, unless the program
    // is changing that very entry now.
    const EntryTexts before = diskText_ ? entryTexts(*diskText_) : EntryTexts();
    const auto after = entryTexts(*text);
    for (const auto& [key, entry] : after) {
        if (key == changing) {
            continue;
        }
        if (auto was = before.find(key); was != before.end() && was->second == entry) {
            continue;
        }
        takeEntry(key, entry, values_, &kept_, &keptTexts_, nullptr);
    }
    for (const auto& [key, entry] : before) {
        if (key != changing && !after.contains(key)) {
            values_.erase(key);
            kept_.erase(key);
            keptTexts_.erase(key);
        }
    }
    logger().notice("user defaults file changed on disk; its changes are kept ({})", priv(path_));
}

bool FileUserDefaults::save(std::unique_lock<std::mutex>& lock, std::string_view changing, bool changed) {
    if (!writable_) {
        return true;
    }
    takeInOutsideChanges(changing);
    const bool wasFailing = unsaved_;
    unsaved_ = !write();
    const bool failing = unsaved_;
    // Each change that is lost is told, not only the first of a run of failures: the person who makes it
    // has to hear that it was not kept.
    if ((failing ? changed || !wasFailing : wasFailing) && onSaveProblem) {
        // Told outside the lock: whoever hears it may read the domain.
        lock.unlock();
        onSaveProblem(failing);
    }
    return !failing;
}

bool FileUserDefaults::holdsEveryChange() const {
    std::lock_guard lock(mutex_);
    return !unsaved_;
}

std::optional<DefaultsValue> FileUserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FileUserDefaults::set(std::string_view key, DefaultsValue value) {
    // Held as it reads back from the file, so that the same value set again is seen as held.
    value = canonical(std::move(value));
    std::unique_lock lock(mutex_);
    // Stores write their whole value at every start and stop; one that did not change leaves the file
    // alone (a rewrite costs a flush to the disk), unless the file missed an earlier change.
    const auto held = values_.find(key);
    const bool changed = held == values_.end() || !(held->second == value);
    if (!changed && !unsaved_) {
        return;
    }
    values_.insert_or_assign(std::string(key), std::move(value));
    kept_.erase(std::string(key));
    keptTexts_.erase(std::string(key));
    save(lock, key, changed);
}

void FileUserDefaults::remove(std::string_view key) {
    std::unique_lock lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return;
    }
    values_.erase(found);
    save(lock, key, true);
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
