#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// A user-defaults domain kept in one JSON file, each value with its kind:
//   {"key": {"text": "..."}, "overlay.v1": {"json": {"unit": 64}}, "other": {"number": 1.5}, ...}
// with the kinds "json" (data that is JSON text, kept as the tree itself and read back as compact
// text), "data" (any other bytes, base64), "text", "number" (non-finite ones as "nan", "inf", "-inf"),
// "truth" and "date" (seconds since 1970). A file that keeps JSON text as base64 data, as earlier
// releases wrote it, is read and rewritten once in this form. Every change rewrites the file
// atomically, laid out for a person to read, or compact when that would be larger than the file may be;
// setting a value that is already held writes nothing.
//
// What a person changed in the file meanwhile is taken in before each write (and whenever its owner
// calls takeInOutsideChanges), and `onOutsideChange` names the entries taken in, so that their owners
// read them again. A value set again as it was held before such an edit is a copy from before it: the
// file's stays. A JSON object changed both in the file and by the program keeps the file's members
// and takes only those the program changed.
//
// An entry of an unexpected form is kept in the file as it is and left out of the values, so one bad
// entry costs nothing else, until its key is set; one nested deeper than any tree is read is kept as its
// very text. A file that exists but cannot be read (not a regular file, larger than maxFileBytes, checked
// before it is read) or is not a JSON object is moved aside with a time stamp, never overwritten, and the
// domain starts empty; while even that fails the domain keeps its changes in memory only, so the file is
// still there for a person to rescue, and every save fails and says so until the file can be moved. A
// file larger than the reader takes is never written: an entry that alone makes it so is set aside in a
// file of its own beside it, and the rest is written.
class FileUserDefaults final : public UserDefaults {
public:
    enum class Access {
        readWrite,
        // Nothing is ever written or moved: for a domain that must stay as it is (the former product's).
        readOnly,
    };

    // Reads the file at `path` (a missing file is an empty domain).
    static std::unique_ptr<FileUserDefaults> open(std::filesystem::path path,
                                                  Access access = Access::readWrite);

    // Where a domain's file lives: $XDG_CONFIG_HOME/orvanta/<domain>.json, and the former product's
    // own domain under $XDG_CONFIG_HOME/fennick/.
    static std::filesystem::path fileFor(std::string_view domain);
    // The application's own domain.
    static std::unique_ptr<FileUserDefaults> standard();
    // The former product's domain, read only.
    static std::unique_ptr<FileUserDefaults> former();

    std::optional<DefaultsValue> value(std::string_view key) const override;
    void set(std::string_view key, DefaultsValue value) override;
    void remove(std::string_view key) override;
    std::vector<std::string> keys() const override;
    bool holdsEveryChange() const override;

    std::uint64_t failedSaves() const override;
    std::optional<SaveProblem> saveProblem() const override;
    bool writePending() override;

    // Reads the file again and takes in what a person changed there; answers the keys taken in, which
    // `onOutsideChange` hears as well.
    std::vector<std::string> takeInOutsideChanges();
    // Told, on the thread that took them in and outside the lock, the keys whose values changed in the file.
    std::function<void(const std::vector<std::string>& keys)> onOutsideChange;

    const std::filesystem::path& path() const { return path_; }
    // False when changes stay in memory (read only, or a file that could not be moved aside yet).
    bool writesToFile() const;
    // Where a file that could not be read was moved when the domain was opened.
    const std::optional<std::filesystem::path>& keptAside() const { return keptAside_; }
    // Told, on the thread of the change, of every changed value that could not be saved (true), and once
    // when saving works again (false). Set it before the domain is shared.
    std::function<void(bool failing)> onSaveProblem;

    // A domain holds a few stored values, each at most a document's size; a file larger than this is
    // refused before it is read, like any document.
    static constexpr std::size_t maxFileBytes = 4 * JSONValue::maxDocumentBytes;

    // Entries kept as their text, for those too deeply nested to be read as a tree.
    using KeptTexts = std::map<std::string, std::string, std::less<>>;

    // The file's text for a set of values and the entries kept as they were, and back; decoding fails
    // on anything but a JSON object, and puts each entry that is not one value of a known kind into
    // `kept`, or its text into `keptTexts` when it nests too deeply to be read as a tree.
    static std::optional<std::string> encode(const std::map<std::string, DefaultsValue, std::less<>>& values,
                                             const JSONObject& kept = {}, const KeptTexts& keptTexts = {},
                                             JSONStyle style = JSONStyle::pretty);
    // `earlierForm` is set when JSON text is kept as base64 data.
    static std::optional<std::map<std::string, DefaultsValue, std::less<>>> decode(
        std::string_view text, bool* earlierForm = nullptr, JSONObject* kept = nullptr,
        KeptTexts* keptTexts = nullptr);

private:
    using Values = std::map<std::string, DefaultsValue, std::less<>>;
    // What the domain held under each key taken in from the file, before it was.
    using Before = std::map<std::string, std::optional<DefaultsValue>, std::less<>>;

    FileUserDefaults(std::filesystem::path path, bool readOnly);
    void load();
    // False when the file could not be written; tells onSaveProblem when a changed value was not saved
    // (`changed` false is a retry of the same values) and when saving works again, and onOutsideChange
    // the keys in `taken`.
    bool save(std::unique_lock<std::mutex>& lock, bool changed, const Before& taken);
    // `settingAside`: a file that is no JSON object is moved aside (before a write), else left alone.
    Before takeIn(bool settingAside = true);
    // Lets go of the lock and tells onOutsideChange the keys taken in.
    std::vector<std::string> tell(std::unique_lock<std::mutex>& lock, const Before& taken);
    std::optional<DefaultsValue> held(std::string_view key) const;
    std::expected<void, SaveProblem> write(Before& taken);
    std::optional<std::string> encodeHeld(JSONStyle style);
    // Moves an unreadable file that is in the way aside, once that can be done.
    std::expected<void, SaveProblem> clearTheWay();
    // Puts the largest entry into a file of its own beside the domain's, and leaves it out.
    std::expected<void, SaveProblem> setAsideLargest(Before& taken);

    std::filesystem::path path_;
    bool readOnly_;
    // The file could not be read nor moved aside: nothing is written over it.
    bool blocked_ = false;
    std::optional<SaveProblem> blockedBy_;
    std::uint64_t failures_ = 0;
    // Each value's text in the file as last written, while the value stays.
    struct Encoded {
        DefaultsValue value;
        std::optional<std::string> pretty;
        std::optional<std::string> compact;
    };
    std::map<std::string, Encoded, std::less<>> encoded_;
    std::optional<SaveProblem> problem_;
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue, std::less<>> values_;
    // Entries of the file that are not values of a known kind, written back as they were.
    JSONObject kept_;
    KeptTexts keptTexts_;
    // The file's text as last read or written, to tell what changed in it meanwhile.
    std::optional<std::string> diskText_;
    std::optional<std::filesystem::path> keptAside_;
    // The last save failed: the file lacks a change the values hold.
    bool unsaved_ = false;
};

}  // namespace orvanta
