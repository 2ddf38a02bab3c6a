#include "core/json/document_limits.h"

#include "core/log/log.h"

namespace orvanta::DocumentLimits {

void logDropped(std::string_view what, std::size_t count) {
    static const Logger log(LogCategory::documents);
    log.notice("dropped {} entries of {} over the limit of what a document keeps", count, what);
}

}  // namespace orvanta::DocumentLimits
