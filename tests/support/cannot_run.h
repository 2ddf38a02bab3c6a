#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace orvanta::testing {

// Whether the tests run in continuous integration (CI=true), where every test must run: a machine that
// lacks what a test needs there is a fault of its set-up, not a reason to skip.
inline bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace orvanta::testing

// Ends a test this machine cannot run: skipped on a person's machine, failed under CI.
#define ORVANTA_CANNOT_RUN_HERE(reason)                              \
    do {                                                             \
        if (::orvanta::testing::inContinuousIntegration()) {         \
            FAIL() << "under CI every test runs, but: " << (reason); \
        }                                                            \
        GTEST_SKIP() << (reason);                                    \
    } while (false)
