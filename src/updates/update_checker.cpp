#include "updates/update_checker.h"

#include "core/brand.h"

namespace orvanta::UpdateChecker {
namespace {

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

bool isTrusted(const WebAddress& url) {
    return lowered(url.scheme) == "https" && !url.host.empty() && lowered(url.host) == Brand::updateHost &&
           !url.user && !url.password && (!url.port || *url.port == 443);
}

bool isTrusted(std::string_view url) {
    auto address = WebAddress::parse(url);
    return address && isTrusted(*address);
}

}  // namespace orvanta::UpdateChecker
