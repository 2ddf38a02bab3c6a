// The signature library's functions the updater calls, each opening the library the first time one
// is called (see LateLibrary): update feeds are checked long after the board is on screen. Its header
// gives every definition here the real function's type.
#include <sodium.h>

#include "system/libraries/late_library.h"

namespace {

const orvanta::LateLibrary& sodium() {
    static const orvanta::LateLibrary library("libsodium.so.23");
    return library;
}

}  // namespace

extern "C" {

int sodium_init(void) {
    return ORVANTA_LATE_CALL(sodium(), sodium_init);
}
int crypto_core_ed25519_is_valid_point(const unsigned char* p) {
    return ORVANTA_LATE_CALL(sodium(), crypto_core_ed25519_is_valid_point, p);
}
int crypto_sign_verify_detached(const unsigned char* sig, const unsigned char* m, unsigned long long mlen,
                                const unsigned char* pk) {
    return ORVANTA_LATE_CALL(sodium(), crypto_sign_verify_detached, sig, m, mlen, pk);
}
size_t sodium_base64_encoded_len(const size_t bin_len, const int variant) {
    return ORVANTA_LATE_CALL(sodium(), sodium_base64_encoded_len, bin_len, variant);
}
char* sodium_bin2base64(char* const b64, const size_t b64_maxlen, const unsigned char* const bin,
                        const size_t bin_len, const int variant) {
    return ORVANTA_LATE_CALL(sodium(), sodium_bin2base64, b64, b64_maxlen, bin, bin_len, variant);
}
int sodium_base642bin(unsigned char* const bin, const size_t bin_maxlen, const char* const b64,
                      const size_t b64_len, const char* const ignore, size_t* const bin_len,
                      const char** const b64_end, const int variant) {
    return ORVANTA_LATE_CALL(sodium(), sodium_base642bin, bin, bin_maxlen, b64, b64_len, ignore, bin_len,
                             b64_end, variant);
}

}  // extern "C"
