// The transfer library's functions the updater calls, each opening the library the first time one is
// called (see LateLibrary): updates are checked long after the board is on screen, and the library
// brings its TLS stack with it. Its header gives every definition here the real function's type.
// The type-checking macros would wrap our own definitions of the two variadic functions.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#undef curl_easy_setopt
#undef curl_easy_getinfo

#include <cstdarg>

#include "system/libraries/late_library.h"

namespace {

const orvanta::LateLibrary& transfer() {
    static const orvanta::LateLibrary library("libcurl.so.4");
    return library;
}

}  // namespace

extern "C" {

CURL* curl_easy_init(void) {
    return ORVANTA_LATE_CALL(transfer(), curl_easy_init);
}
CURLcode curl_easy_perform(CURL* curl) {
    return ORVANTA_LATE_CALL(transfer(), curl_easy_perform, curl);
}
void curl_easy_cleanup(CURL* curl) {
    ORVANTA_LATE_CALL(transfer(), curl_easy_cleanup, curl);
}
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    return ORVANTA_LATE_CALL(transfer(), curl_slist_append, list, text);
}
void curl_slist_free_all(struct curl_slist* list) {
    ORVANTA_LATE_CALL(transfer(), curl_slist_free_all, list);
}
CURLM* curl_multi_init(void) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_init);
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_add_handle, multi, curl);
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_remove_handle, multi, curl);
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_perform, multi, running);
}
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_poll, multi, extra, count, timeoutMs, ready);
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_info_read, multi, queued);
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
    return ORVANTA_LATE_CALL(transfer(), curl_multi_cleanup, multi);
}

// The two variadic functions take one argument after the option, whose kind the option's number
// range names; it is read as that kind and passed on as that kind. Their last named parameter is the
// library's own enumeration, as the library itself declares and reads it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static const auto real =
        reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(transfer().symbol("curl_easy_setopt"));
    va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = real(curl, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = real(curl, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        code = real(curl, option, va_arg(arguments, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = real(curl, option, va_arg(arguments, curl_off_t));
    } else {
        code = real(curl, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return code;
}
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static const auto real =
        reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(transfer().symbol("curl_easy_getinfo"));
    va_list arguments;
    va_start(arguments, info);
    const CURLcode code = real(curl, info, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
