#include "app/studio/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/text/name_order.h"

namespace orvanta {

InstalledFonts::InstalledFonts(std::shared_ptr<TaskQueue> queue, std::shared_ptr<MainThreadQueue> main,
                               std::function<Families()> read)
    : queue_(std::move(queue)), main_(std::move(main)), read_(std::move(read)) {}

void InstalledFonts::families(Done done) {
    bool startRead = false;
    std::optional<Families> ready;
    {
        std::lock_guard guard(lock_);
        if (std::holds_alternative<Unread>(state_)) {
            state_ = Reading{{std::move(done)}};
            startRead = true;
        } else if (auto* reading = std::get_if<Reading>(&state_)) {
            reading->waiters.push_back(std::move(done));
        } else {
            ready = std::get<Read>(state_).list;
        }
    }
    if (ready) {
        main_->post([done = std::move(done), list = std::move(*ready)] { done(list); });
        return;
    }
    if (!startRead)
        return;
    std::weak_ptr<InstalledFonts> weak = weak_from_this();
    queue_->async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        Families list = shown(self->read_ ? self->read_() : Families{});
        std::vector<Done> waiters;
        {
            std::lock_guard guard(self->lock_);
            if (auto* reading = std::get_if<Reading>(&self->state_))
                waiters = std::move(reading->waiters);
            self->state_ = Read{list};
        }
        self->main_->post([waiters = std::move(waiters), list = std::move(list)] {
            for (const Done& waiter : waiters)
                waiter(list);
        });
    });
}

InstalledFonts::Families InstalledFonts::shown(Families names) {
    std::erase_if(names, [](const std::string& name) { return name.empty() || name.front() == '.'; });
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return unicode::compareAsFileBrowser(a, b) < 0;
    });
    return names;
}

InstalledFonts::Families InstalledFonts::liveFamilies() {
    Families kept;
    // A private configuration: the process's shared one belongs to the toolkit on the main thread.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    if (!config)
        return kept;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_SYMBOL, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return kept;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(config.get(), pattern.get(), objects.get()), FcFontSetDestroy);
    if (!fonts)
        return kept;
    // A family counts when any of its faces covers every capital letter and is not a symbol font.
    std::vector<std::string> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        const std::string name(reinterpret_cast<const char*>(family));
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        FcBool symbol = FcFalse;
        if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol)
            continue;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
            continue;
        bool letters = true;
        for (FcChar32 c = 'A'; c <= 'Z' && letters; ++c)
            letters = FcCharSetHasChar(charset, c);
        if (!letters)
            continue;
        seen.push_back(name);
        kept.push_back(name);
    }
    return kept;
}

}  // namespace orvanta
