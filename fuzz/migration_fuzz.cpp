// The situation `migration plan` is asked about comes from standard input: whatever reads gives a plan
// or none, and a plan never copies the folder when there is none to copy.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/migration/codename_migration.h"
#include "migration_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto situation = orvanta::probe::readMigrationSituation(text);
    if (!situation) {
        return 0;
    }
    const auto plan =
        orvanta::CodenameMigration::plan(situation->oldKeys, situation->done, situation->failedFolderAttempts,
                                         situation->oldFolderExists, situation->newFolderExists);
    if (plan && plan->copiesFolder && !situation->oldFolderExists) {
        __builtin_trap();
    }
    return 0;
}
