#include "app/layers/dock_apps.h"

#include <gio/gio.h>

#include <filesystem>
#include <set>

namespace orvanta::DockApps {

std::vector<AppCandidate> fromFavourites(const std::vector<std::string>& desktopFiles,
                                         const DesktopEntries& entries,
                                         const std::vector<std::string>& folders) {
    std::vector<AppCandidate> apps;
    std::set<std::string> seen;
    constexpr std::string_view suffix = ".desktop";
    for (const std::string& file : desktopFiles) {
        if (file.size() <= suffix.size() || !file.ends_with(suffix))
            continue;
        const std::string id = file.substr(0, file.size() - suffix.size());
        if (!seen.insert(id).second)
            continue;
        AppCandidate app{id, id, std::nullopt, std::nullopt};
        if (const DesktopEntry* entry = entries.byID(id)) {
            if (!entry->name.empty())
                app.name = entry->name;
            if (auto path = DesktopEntries::file(
                    id, std::vector<std::filesystem::path>(folders.begin(), folders.end())))
                app.path = path->string();
        }
        apps.push_back(std::move(app));
    }
    return apps;
}

std::optional<std::vector<std::string>> gnomeFavourites() {
    constexpr const char* schemaID = "org.gnome.shell";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return std::nullopt;
    // Asking GSettings for a schema that is not installed aborts the process: look it up first.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaID, TRUE);
    if (schema == nullptr)
        return std::nullopt;
    const bool hasKey = g_settings_schema_has_key(schema, "favorite-apps");
    g_settings_schema_unref(schema);
    if (!hasKey)
        return std::nullopt;
    GSettings* settings = g_settings_new(schemaID);
    gchar** values = g_settings_get_strv(settings, "favorite-apps");
    std::vector<std::string> files;
    for (gchar** value = values; value != nullptr && *value != nullptr; ++value)
        files.emplace_back(*value);
    g_strfreev(values);
    g_object_unref(settings);
    return files;
}

std::optional<std::vector<AppCandidate>> current() {
    const auto favourites = gnomeFavourites();
    if (!favourites)
        return std::nullopt;
    const std::vector<std::string> folders = applicationFolders();
    return fromFavourites(*favourites, DesktopEntries::load(folders), folders);
}

}  // namespace orvanta::DockApps
