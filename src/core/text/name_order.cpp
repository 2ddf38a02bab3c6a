#include "core/text/name_order.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include "core/text/search_fold.h"

namespace orvanta::unicode {

namespace {

// ICU collators are not safe for concurrent use; each thread keeps its own.
icu::Collator* fileBrowserCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::Collator>();
        made->setStrength(icu::Collator::SECONDARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return made;
    }();
    return collator.get();
}

}  // namespace

bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b) {
    return searchFolded(a) == searchFolded(b);
}

bool containsIgnoringCaseAndDiacritics(std::string_view text, std::string_view part) {
    return searchFolded(text).find(searchFolded(part)) != std::string::npos;
}

int compareAsFileBrowser(std::string_view a, std::string_view b) {
    icu::Collator* collator = fileBrowserCollator();
    if (collator == nullptr)
        return a < b ? -1 : (a == b ? 0 : 1);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a < b ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

}  // namespace orvanta::unicode
