#include "app/wiring/write_leftovers.h"

#include <string>

#include "app/layers/layer_store.h"
#include "app/shell/login_item.h"
#include "app/studio/theme_store.h"
#include "core/brand.h"
#include "core/log/log.h"
#include "core/shortcuts/sheet_overrides.h"
#include "core/theme/theme_file.h"
#include "shortcuts/sheets/sheet_store.h"
#include "system/defaults/file_user_defaults.h"
#include "system/files/atomic_file.h"
#include "updates/update_checker.h"

namespace orvanta {

std::vector<AtomicWritePlace> atomicWritePlaces() {
    const std::filesystem::path settings = FileUserDefaults::fileFor(Brand::bundleIdentifier);
    const std::filesystem::path layers = LayerStore::standardFile();
    const std::filesystem::path entry = MainAppLoginItem::live().entryPath();
    const auto named = [](std::string name) {
        return [name](std::string_view each) { return each == name; };
    };
    return {
        {settings.parent_path(),
         [name = settings.filename().string()](std::string_view each) {
             return each == name || each.starts_with(name + ".");
         }},
        {layers.parent_path(), named(layers.filename().string())},
        {ThemeStore::standardDirectory(),
         [](std::string_view each) { return ThemeFile::isThemeFileName(each); }},
        {SheetStore::standardDirectory(),
         [](std::string_view each) {
             return each.ends_with("." + std::string(SheetOverrides::fileExtension)) ||
                    each.ends_with("." + std::string(LegacyNames::sheet.fileExtension));
         }},
        {UpdateChecker::liveStagingDirectory(),
         [](std::string_view each) { return UpdateChecker::stagedVersion(each).has_value(); }},
        {entry.parent_path(), named(entry.filename().string())},
    };
}

std::size_t sweepAtomicWriteLeftovers(const std::vector<AtomicWritePlace>& places) {
    static const Logger log(LogCategory::app);
    std::size_t removed = 0;
    for (const AtomicWritePlace& place : places)
        for (const std::filesystem::path& file : sweepWriteLeftovers(place.folder, place.names)) {
            log.notice("removed {}, the temporary file of a write that did not finish", priv(file.string()));
            ++removed;
        }
    return removed;
}

}  // namespace orvanta
