#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "shortcuts/packs/pack.h"

namespace orvanta {

// The pack file: a UTF-8 JSON object with "version", "app", "bundleIDs", optional "bundleIDPrefixes",
// "source", "reviewed" and "groups". Pure: no file access and no state.
namespace PackCodec {

// Stops at the first fault, in reading order, and returns nothing partial. Members the reader never
// looks up are kept in each object's extras. There is no size limit: packs are our own resources.
std::expected<Pack, PackError> decode(std::string_view data);
// Pretty-printed, keys sorted, "/" unescaped. Fails only when an extra holds a number JSON cannot write.
std::expected<std::string, JSONError> encode(const Pack& pack);

}  // namespace PackCodec
}  // namespace orvanta
