#pragma once
#include <string_view>

namespace orvanta {

// The product's identity constants.
namespace Brand {
inline constexpr std::string_view bundleIdentifier = "com.brindlewick.orvanta";
}  // namespace Brand

}  // namespace orvanta
