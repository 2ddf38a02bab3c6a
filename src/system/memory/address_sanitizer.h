#pragma once

// ORVANTA_UNDER_ASAN is 1 in a build with AddressSanitizer, whose allocator replaces glibc's heap: the
// heap tuning here does nothing there, and its checks have nothing to measure. g++ announces the
// sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANTA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANTA_UNDER_ASAN 1
#endif
#endif
#ifndef ORVANTA_UNDER_ASAN
#define ORVANTA_UNDER_ASAN 0
#endif
