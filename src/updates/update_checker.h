#pragma once
#include <string_view>

#include "updates/web_address.h"

namespace orvanta {

// What the update check trusts. Every address the updater fetches, redirects included, must pass.
namespace UpdateChecker {

// https (any letter case) on the update host exactly (any letter case), without a user name or a
// password, on no port or port 443.
bool isTrusted(const WebAddress& url);
bool isTrusted(std::string_view url);

}  // namespace UpdateChecker
}  // namespace orvanta
