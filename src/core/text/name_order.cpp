#include "core/text/name_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>

#include "core/text/search_fold.h"

namespace orvanta::unicode {

namespace {

// One collator per thread: a collator is not safe to share across threads, and making one costs far
// more than a comparison. It follows the locale the process had when the thread first compared.
const icu::Collator* fileBrowserCollator() {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        // The C locale's collation orders by code point, capitals before every small letter; a
        // process without a language of its own gets the root order instead.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX")
            locale = icu::Locale::getRoot();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !made) {
            status = U_ZERO_ERROR;
            made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status))
                made.reset();
        }
        if (made) {
            UErrorCode ignored = U_ZERO_ERROR;
            made->setStrength(icu::Collator::SECONDARY);
            made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, ignored);
        }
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
    if (const icu::Collator* collator = fileBrowserCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace orvanta::unicode
