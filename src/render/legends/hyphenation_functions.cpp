// The hyphenation library's functions, each opening the library the first time one is called (see
// LateLibrary): labels are hyphenated only when a long one must wrap. Its header gives every definition
// here the real function's type.
#include <hyphen.h>

#include "system/libraries/late_library.h"

namespace {

const orvanta::LateLibrary& hyphen() {
    static const orvanta::LateLibrary library("libhyphen.so.0");
    return library;
}

}  // namespace

extern "C" {

HyphenDict* hnj_hyphen_load(const char* fn) {
    return ORVANTA_LATE_CALL(hyphen(), hnj_hyphen_load, fn);
}
void hnj_hyphen_free(HyphenDict* dict) {
    ORVANTA_LATE_CALL(hyphen(), hnj_hyphen_free, dict);
}
int hnj_hyphen_hyphenate2(HyphenDict* dict, const char* word, int word_size, char* hyphens,
                          char* hyphenated_word, char*** rep, int** pos, int** cut) {
    return ORVANTA_LATE_CALL(hyphen(), hnj_hyphen_hyphenate2, dict, word, word_size, hyphens, hyphenated_word,
                             rep, pos, cut);
}

}  // extern "C"
