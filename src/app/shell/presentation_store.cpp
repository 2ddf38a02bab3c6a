#include "app/shell/presentation_store.h"

namespace orvanta {

PresentationStore::PresentationStore(UserDefaults& defaults, Encode encode, WallClock clock)
    : slot_(defaults, key, std::move(clock)),
      encode_(encode ? std::move(encode) : Encode([](const PresentationSettings& value) {
          return encodeSettings(toJSON(value));
      })),
      log_(LogCategory::settings) {
    if (auto tree = slot_.read()) {
        // The reader takes anything and falls back field by field; a stored value that is not even an
        // object is no settings value at all.
        if (tree->asObject())
            current_ = presentationSettingsFromJSON(*tree);
        else
            slot_.rejectRead();
    }
}

void PresentationStore::reload() {
    PresentationSettings fresh;
    if (auto tree = slot_.read()) {
        if (!tree->asObject()) {
            slot_.rejectRead();
            return;
        }
        fresh = presentationSettingsFromJSON(*tree);
    }
    if (fresh == current_)
        return;
    current_ = std::move(fresh);
    if (onChange)
        onChange(current_);
}

bool PresentationStore::setValue(PresentationSettings value) {
    auto bytes = encode_(value);
    if (!bytes) {
        log_.error("presentation settings could not be saved; the change was not taken");
        return false;
    }
    current_ = std::move(value);
    slot_.write(std::move(*bytes));
    if (onChange)
        onChange(current_);
    return true;
}

}  // namespace orvanta
