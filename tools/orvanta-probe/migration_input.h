#pragma once
#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>

// The situation `migration plan` reads.
namespace orvanta::probe {

struct MigrationSituation {
    std::set<std::string> oldKeys;
    bool done = false;
    std::int64_t failedFolderAttempts = 0;
    bool oldFolderExists = false;
    bool newFolderExists = false;
};

// Why a situation was refused: "malformed", "notAnObject", "unknownMember" or "badMember", the last
// two with the member's name. Of several faults the one under the first name in sorted order counts.
struct MigrationRefusal {
    std::string why;
    std::string member;
};

std::expected<MigrationSituation, MigrationRefusal> readMigrationSituation(std::string_view text);

}  // namespace orvanta::probe
