#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updates/web_address.h"

namespace orvanta {

// One published version in the update feed.
struct AppcastItem {
    std::string title;
    int64_t build = 0;         // the only number compared with the running build
    std::string shortVersion;  // never empty: the build's decimal text when the feed gives none
    WebAddress url;
    std::string edSignature;  // base64 of the package's Ed25519 signature; "" when the feed gives none
    int64_t length = 0;       // the package's exact size in bytes; 0 when not given as an integer
    std::optional<std::string> minimumSystemVersion;

    bool operator==(const AppcastItem&) const = default;
};

enum class AppcastError : uint8_t {
    malformedFeed,  // not well-formed XML, or it declares entities
    noItems,        // well-formed, but without one usable item
};

// Reads the update feed: every "item" with an "enclosure" whose address and build number read. Element
// and attribute names are matched as written ("sparkle:version"), without namespace processing.
namespace AppcastParser {
std::expected<std::vector<AppcastItem>, AppcastError> parse(std::string_view data);
// A base-10 integer: an optional sign then ASCII digits only, within 64 bits.
std::optional<int64_t> integer(std::string_view text);
}  // namespace AppcastParser

// The Ed25519 check of a downloaded package against the program's update key.
namespace AppcastSignature {

using PublicKey = std::array<unsigned char, 32>;

// The update key: the base64 text of our Ed25519 public key. It is a build setting
// (ORVANTA_UPDATE_PUBLIC_KEY) whose default is the key the published packages are signed with; the
// private half lives with the publishing side only.
extern const std::string_view publicKeyBase64;

// Surrounding white space is trimmed; anything that is not standard base64 of 32 bytes forming a usable
// Ed25519 point gives none.
std::optional<PublicKey> publicKey(std::string_view base64);
// The same on publicKeyBase64.
std::optional<PublicKey> publicKey();

// False at the first failing step: no key, a signature that is not strict base64 of exactly 64 bytes,
// an archive whose size is not the item's length, an Ed25519 signature that does not hold.
bool verify(std::string_view archive, const AppcastItem& item, const std::optional<PublicKey>& key);

// Standard base64 (RFC 4648) with padding; nothing else is tolerated, white space included.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace AppcastSignature

}  // namespace orvanta
