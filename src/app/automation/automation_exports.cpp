#include "app/automation/automation_exports.h"

#include "core/automation/automation_listings.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layer_codec.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/theme/theme_codec.h"

namespace orvanta {

AutomationExports::AutomationExports(Parts parts) : parts_(std::move(parts)) {}

AutomationExports::~AutomationExports() = default;

std::optional<std::string> AutomationExports::data(ExportKind kind, const std::optional<std::string>& name,
                                                   const std::optional<std::string>& app) const {
    switch (kind) {
        case ExportKind::layers: {
            auto all = parts_.layers ? parts_.layers() : std::nullopt;
            if (!all)
                return std::nullopt;
            const std::vector<Layer> picked = AutomationListings::layers(*all, name);
            if (picked.empty())
                return std::nullopt;
            auto encoded = LayerCodec::encode(picked);
            return encoded ? std::optional(std::move(*encoded)) : std::nullopt;
        }
        case ExportKind::theme: {
            auto mine = parts_.ownThemes ? parts_.ownThemes() : std::nullopt;
            std::optional<std::string> id;
            if (!name || !mine) {
                id = parts_.themeInUse ? parts_.themeInUse() : std::nullopt;
            } else {
                std::vector<AutomationListings::Candidate> candidates;
                for (const Theme& theme : BuiltInThemes::all())
                    candidates.push_back({theme.id, theme.name});
                for (const Theme& theme : *mine)
                    candidates.push_back({theme.id, theme.name});
                id = AutomationListings::match(*name, candidates);
            }
            if (!id || !mine)
                return std::nullopt;
            std::optional<Theme> theme;
            if (const Theme* builtIn = BuiltInThemes::theme(*id))
                theme = *builtIn;
            for (const Theme& own : *mine)
                if (!theme && own.id == *id)
                    theme = own;
            if (!theme)
                return std::nullopt;
            auto encoded = ThemeCodec::encode(*theme);
            return encoded ? std::optional(std::move(*encoded)) : std::nullopt;
        }
        case ExportKind::sheet: {
            if (!app || !parts_.sheet)
                return std::nullopt;
            auto sheet = parts_.sheet(*app);
            if (!sheet)
                return std::nullopt;
            auto encoded = SheetCodec::encode(*sheet);
            return encoded ? std::optional(std::move(*encoded)) : std::nullopt;
        }
    }
    return std::nullopt;
}

AutomationExports::Written AutomationExports::exportFile(ExportKind kind, const std::string& path,
                                                         const std::optional<std::string>& name,
                                                         const std::optional<std::string>& app,
                                                         std::function<void(Written)> done) {
    // The form alone first: no disk is asked on the main thread.
    const ExportPath::Disk assumed{[](const std::string&) { return false; },
                                   [](const std::string&) { return true; },
                                   [](const std::string& each) { return each; },
                                   [](const std::string&) { return std::vector<FileIdentity>{}; }, nullptr};
    auto target = ExportPath::check(path, kind, parts_.places, assumed);
    if (!target)
        return target;
    auto bytes = data(kind, name, app);
    if (!bytes)
        return std::unexpected(ExportRefusal::nothingToExport);
    if (!parts_.queue || !parts_.mainQueue || !parts_.write)
        return std::unexpected(ExportRefusal::couldNotWrite);
    parts_.queue->async([path, kind, places = parts_.places, bytes = std::move(*bytes), write = parts_.write,
                         mainQueue = parts_.mainQueue, done = std::move(done)]() mutable {
        Written written = write(path, kind, places, bytes);
        mainQueue->post([written = std::move(written), done = std::move(done)] {
            if (done)
                done(written);
        });
    });
    return target;
}

}  // namespace orvanta
