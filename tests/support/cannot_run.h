#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The only ways a test ends without running to its end. tests/tools/include_rules.sh refuses a plain
// GTEST_SKIP anywhere else, so that a test that lacks something cannot pass unnoticed under CI.

namespace orvanta::testing {

// Whether the tests run in continuous integration (CI=true), where every test must run: a machine that
// lacks what a test needs there is a fault of its set-up, not a reason to skip.
inline bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Writes the running case down as "PROGRAM:Suite.Case" in the file ORVANTA_UNPRIVILEGED_RERUNS names,
// for scripts/test to run it again as an unprivileged user; false where no file is named.
inline bool noteUnprivilegedRerun() {
    const char* file = std::getenv("ORVANTA_UNPRIVILEGED_RERUNS");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (file == nullptr || *file == '\0' || test == nullptr)
        return false;
    std::error_code unknown;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", unknown).filename().string();
    const std::string line = program + ":" + test->test_suite_name() + "." + test->name() + "\n";
    // One append of a whole line: test programs run side by side write to the same file.
    std::FILE* out = std::fopen(file, "a");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace orvanta::testing

// Ends a test this machine cannot run (a display, a tool, a locale it lacks): skipped on a person's
// machine, failed under CI.
#define ORVANTA_CANNOT_RUN_HERE(reason)                              \
    do {                                                             \
        if (::orvanta::testing::inContinuousIntegration()) {         \
            FAIL() << "under CI every test runs, but: " << (reason); \
        }                                                            \
        GTEST_SKIP() << (reason);                                    \
    } while (false)

// Ends a test of what file permissions forbid where they do not bind: as root (whom they never bind) it
// is skipped, and written down for scripts/test to run again as an unprivileged user, which under CI must
// happen; as anyone else this machine cannot run it (a file system that ignores permissions).
#define ORVANTA_PERMISSIONS_DO_NOT_BIND(reason)                                                              \
    do {                                                                                                     \
        if (::geteuid() != 0)                                                                                \
            ORVANTA_CANNOT_RUN_HERE(reason);                                                                 \
        if (!::orvanta::testing::noteUnprivilegedRerun() && ::orvanta::testing::inContinuousIntegration()) { \
            FAIL() << "under CI every test runs, but as root: " << (reason)                                  \
                   << " (scripts/test runs such a test again as an unprivileged user)";                      \
        }                                                                                                    \
        GTEST_SKIP() << (reason) << "; to be run again as an unprivileged user";                             \
    } while (false)

// Ends a test that this build cannot run, whatever the machine: the sanitizers' allocator stands in for
// glibc's, whose behaviour the test checks. It runs in a build without the sanitizers.
#define ORVANTA_NOT_IN_THIS_BUILD(reason) GTEST_SKIP() << (reason)
