#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/shortcuts/sheet_overrides.h"

namespace orvanta {

// Why a sheet file was refused as a whole. The codec words nothing; its callers say it their way.
struct SheetError {
    enum class Kind : uint8_t {
        unsupportedVersion,  // "version" is below 1; `version` carries it
        notJSON,             // not JSON, or the top level is not an object
        missingApp,          // no usable "app" object with a plausible "bundleID"
        tooLarge,            // more than SheetCodec::maxFileBytes; tested before anything else
    };
    Kind kind = Kind::notJSON;
    int64_t version = 0;

    static SheetError unsupportedVersion(int64_t version) { return {Kind::unsupportedVersion, version}; }
    static SheetError notJSON() { return {Kind::notJSON, 0}; }
    static SheetError missingApp() { return {Kind::missingApp, 0}; }
    static SheetError tooLarge() { return {Kind::tooLarge, 0}; }

    bool operator==(const SheetError&) const = default;
};

// "unsupportedVersion", "notJSON", "missingApp", "tooLarge".
std::string_view caseName(SheetError::Kind kind);

// {"keys": canonical key text, "name": ..., "group": ...} over the entry's extras. Reading needs a
// readable key text and a name that is not blank; names and groups are cleaned and cut as a sheet
// keeps them, and a missing, wrongly typed or blank group is the default group.
JSONValue toJSON(const AddedShortcut& shortcut);
std::expected<AddedShortcut, DecodeError> addedShortcutFromJSON(const JSONValue& json);

// The sheet file: a UTF-8 JSON object with "version", "app", "rename", "hide" and "add". Pure: no
// file access and no state.
namespace SheetCodec {

// Readers of sheet files refuse a larger file before decoding it.
inline constexpr std::size_t maxFileBytes = JSONValue::maxDocumentBytes;

// Entries that do not read never fail the file: they go to `unparsed` or `extras`. A higher version
// is read like version 1 and kept.
std::expected<SheetOverrides, SheetError> decode(std::string_view data);
// Pretty-printed, keys sorted, "/" unescaped. Fails only when the value holds a number JSON cannot
// write (an infinite or NaN number among the carried values).
std::expected<std::string, JSONError> encode(const SheetOverrides& sheet);

}  // namespace SheetCodec
}  // namespace orvanta
