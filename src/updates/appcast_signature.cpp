#include <sodium.h>

#include <algorithm>

#include "updates/appcast.h"

#ifndef ORVANTA_UPDATE_PUBLIC_KEY
#error "ORVANTA_UPDATE_PUBLIC_KEY must be set by the build"
#endif

namespace orvanta::AppcastSignature {
namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string_view trimmed(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

const std::string_view publicKeyBase64 = ORVANTA_UPDATE_PUBLIC_KEY;

std::optional<std::string> decodeBase64(std::string_view text) {
    if (!sodiumReady())
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    if (end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string encodeBase64(std::string_view bytes) {
    if (!sodiumReady())
        return {};
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<PublicKey> publicKey(std::string_view base64) {
    auto bytes = decodeBase64(trimmed(base64));
    if (!bytes || bytes->size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    PublicKey key;
    std::ranges::copy(*bytes, key.begin());
    // A point off the curve or of small order would let forged signatures through.
    if (crypto_core_ed25519_is_valid_point(key.data()) != 1)
        return std::nullopt;
    return key;
}

std::optional<PublicKey> publicKey() {
    return publicKey(publicKeyBase64);
}

bool verify(std::string_view archive, const AppcastItem& item, const std::optional<PublicKey>& key) {
    if (!key)
        return false;
    auto signature = decodeBase64(item.edSignature);
    if (!signature || signature->size() != crypto_sign_BYTES)
        return false;
    if (item.length < 0 || archive.size() != static_cast<uint64_t>(item.length))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                       reinterpret_cast<const unsigned char*>(archive.data()), archive.size(),
                                       key->data()) == 0;
}

}  // namespace orvanta::AppcastSignature
