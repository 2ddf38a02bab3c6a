// orvanta: the command-line tool. It reads its arguments with the automation grammar, lists and exports
// the person's files itself, and hands every other command to the running program as a link.
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/automation/automation_listings.h"
#include "core/automation/automation_parser.h"
#include "core/automation/command_line_interface.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/json/json_value.h"
#include "core/layers/layer_codec.h"
#include "core/settings/overlay_settings.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/text/unicode.h"
#include "core/theme/theme_codec.h"
#include "main/app_hand_over.h"
#include "shortcuts/sheets/sheet_store.h"
#include "system/bundle/app_bundle.h"
#include "system/defaults/file_user_defaults.h"
#include "system/desktop/desktop_entries.h"
#include "system/files/export_writer.h"
#include "system/files/regular_file.h"

namespace {

using namespace orvanta;
namespace CLI = CommandLineInterface;
using Exit = CLI::Exit;

// The largest layers file the program itself reads.
constexpr std::size_t maxLayersBytes = 16'777'216;

int finish(Exit exit) {
    return static_cast<int>(exit);
}

int say(std::string_view text, Exit exit) {
    std::FILE* stream = exit == Exit::done ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    return finish(exit);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
}

// A name the person typed for an application, against the desktop entries' names, case ignored.
AppMatch resolveApp(const std::string& name) {
    static const DesktopEntries entries = DesktopEntries::load(applicationFolders());
    const std::string wanted = unicode::lowercased(name);
    std::optional<std::string> found;
    for (const DesktopEntry& entry : entries.all()) {
        if (unicode::lowercased(entry.name) != wanted)
            continue;
        if (found && *found != entry.id)
            return AppMatch::several();
        found = entry.id;
    }
    return found ? AppMatch::one(*found) : AppMatch::none();
}

// The layers file: none when it is missing (no layers yet), an error when it is there but unreadable.
std::expected<std::vector<Layer>, int> readLayers() {
    const auto path = Brand::supportFolder() / "Layers.json";
    auto bytes = readRegularFile(path, maxLayersBytes);
    if (!bytes) {
        if (bytes.error().code == ENOENT)
            return std::vector<Layer>{};
        return std::unexpected(say(CLI::layersUnreadable, Exit::fileProblem));
    }
    auto file = LayerCodec::decodeFile(*bytes);
    if (!file)
        return std::unexpected(say(CLI::layersUnreadable, Exit::fileProblem));
    return std::move(file->layers);
}

std::vector<Theme> ownThemes() {
    std::vector<std::string> files;
    std::error_code error;
    const auto folder = Brand::supportFolder() / "Themes";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == "." + std::string(Brand::theme.fileExtension) ||
            extension == "." + std::string(LegacyNames::theme.fileExtension))
            paths.push_back(entry.path());
    }
    std::ranges::sort(paths);
    for (const auto& path : paths)
        if (auto bytes = readRegularFile(path, AutomationListings::maxThemeFileBytes))
            files.push_back(std::move(*bytes));
    return AutomationListings::mineThemes(files);
}

std::string themeInUse() {
    auto defaults = FileUserDefaults::open(FileUserDefaults::fileFor(Brand::bundleIdentifier),
                                           FileUserDefaults::Access::readOnly);
    if (auto data = defaults->data(OverlaySettings::defaultsKey))
        if (auto json = JSONValue::parse(data->bytes, FileUserDefaults::maxFileBytes))
            if (auto settings = overlaySettingsFromJSON(*json))
                return settings->themeID;
    return std::string(OverlaySettings::defaultThemeID);
}

ExportPath::Places places() {
    return {AppBundle::main().root().string(), Brand::supportFolder().string(), homeFolder()};
}

int written(const std::expected<std::string, ExportRefusal>& result, ExportKind kind, bool named) {
    if (!result)
        return say(CLI::message(result.error(), kind, named), Exit::fileProblem);
    return finish(Exit::done);
}

int listLayers(bool json) {
    auto layers = readLayers();
    if (!layers)
        return layers.error();
    const auto rows = AutomationListings::rows(*layers);
    return say(json ? AutomationListings::json(rows) : AutomationListings::text(rows), Exit::done);
}

int listThemes(bool json) {
    const auto rows = AutomationListings::themes(BuiltInThemes::all(), ownThemes(), themeInUse());
    return say(json ? AutomationListings::json(rows) : AutomationListings::text(rows), Exit::done);
}

int listSheets(bool json) {
    const SheetStore store(SheetStore::standardDirectory());
    std::vector<AutomationListings::SheetRow> rows;
    for (const std::string& id : store.savedBundleIDs()) {
        // A file that cannot be read is not a sheet without changes.
        if (store.isUnreadable(id))
            return say(CLI::sheetUnreadable(id), Exit::fileProblem);
        if (auto sheet = store.overrides(id); sheet && !sheet->isEmpty())
            rows.push_back({id, sheet->appName.empty() ? id : sheet->appName,
                            static_cast<int64_t>(sheet->renamed.size()),
                            static_cast<int64_t>(sheet->hidden.size()),
                            static_cast<int64_t>(sheet->added.size())});
    }
    return say(json ? AutomationListings::json(rows) : AutomationListings::text(rows), Exit::done);
}

int exportLayers(const CommandLineAction::ExportLayers& request) {
    auto layers = readLayers();
    if (!layers)
        return layers.error();
    const auto picked = AutomationListings::layers(*layers, request.name);
    if (picked.empty())
        return written(std::unexpected(ExportRefusal::nothingToExport), ExportKind::layers,
                       request.name.has_value());
    auto bytes = LayerCodec::encode(std::span<const Layer>(picked));
    if (!bytes)
        return written(std::unexpected(ExportRefusal::couldNotWrite), ExportKind::layers,
                       request.name.has_value());
    return written(ExportWriter::writeNew(request.file, ExportKind::layers, places(), *bytes),
                   ExportKind::layers, request.name.has_value());
}

int exportTheme(const CommandLineAction::ExportTheme& request) {
    std::vector<Theme> all = BuiltInThemes::all();
    for (Theme& theme : AutomationListings::mine(ownThemes()))
        all.push_back(std::move(theme));
    std::vector<AutomationListings::Candidate> candidates;
    for (const Theme& theme : all)
        candidates.push_back({theme.id, theme.name});
    const std::optional<std::string> id =
        request.name ? AutomationListings::match(*request.name, candidates) : std::optional(themeInUse());
    const auto found = std::ranges::find_if(all, [&](const Theme& theme) { return id && theme.id == *id; });
    if (found == all.end())
        return written(std::unexpected(ExportRefusal::nothingToExport), ExportKind::theme,
                       request.name.has_value());
    auto bytes = ThemeCodec::encode(*found);
    if (!bytes)
        return written(std::unexpected(ExportRefusal::couldNotWrite), ExportKind::theme,
                       request.name.has_value());
    return written(ExportWriter::writeNew(request.file, ExportKind::theme, places(), *bytes),
                   ExportKind::theme, request.name.has_value());
}

int exportSheet(const CommandLineAction::ExportSheet& request) {
    const SheetStore store(SheetStore::standardDirectory());
    if (store.isUnreadable(request.app))
        return say(CLI::sheetUnreadable(request.app), Exit::fileProblem);
    const auto sheet = store.overrides(request.app);
    if (!sheet || sheet->isEmpty())
        return written(std::unexpected(ExportRefusal::nothingToExport), ExportKind::sheet, true);
    auto bytes = SheetCodec::encode(*sheet);
    if (!bytes)
        return written(std::unexpected(ExportRefusal::couldNotWrite), ExportKind::sheet, true);
    return written(ExportWriter::writeNew(request.file, ExportKind::sheet, places(), *bytes),
                   ExportKind::sheet, true);
}

int send(const AutomationCommand& command) {
    if (const auto* import = std::get_if<AutomationCommand::ImportFile>(&command.value)) {
        // Only a readable document of its kind is handed over, so a mistake is told here, where it was made.
        auto bytes = readRegularFile(import->file, maxLayersBytes);
        if (!bytes)
            return say(CLI::unreadableFile, Exit::fileProblem);
        if (const auto kind = CLI::importKind(import->file)) {
            const bool readable = *kind == ExportKind::layers  ? LayerCodec::decodeFile(*bytes).has_value()
                                  : *kind == ExportKind::theme ? ThemeCodec::decode(*bytes).has_value()
                                                               : SheetCodec::decode(*bytes).has_value();
            if (!readable)
                return say(CLI::notReadable(*kind), Exit::fileProblem);
        }
    }
    const AppBundle bundle = AppBundle::main();
    const AppHandOver handOver(bundle.application(), CLI::handOverSeconds);
    const AppHandOver::Answer answer = handOver.hand(AutomationParser::link(command));
    switch (answer.outcome) {
        case AppHandOver::Outcome::taken:
            return finish(Exit::done);
        case AppHandOver::Outcome::refused:
            // What was asked cannot be done (no such theme or profile...): a bad argument, like the
            // tool's own refusals.
            return say(answer.sentence, Exit::badArguments);
        case AppHandOver::Outcome::fileProblem:
            return say(answer.sentence, Exit::fileProblem);
        case AppHandOver::Outcome::notInstalled:
            return say(CLI::notInstalled(), Exit::notInstalled);
        case AppHandOver::Outcome::droppedInBurst:
            return say(CLI::droppedInBurst, Exit::notDelivered);
        case AppHandOver::Outcome::notDelivered:
            return say(CLI::notDelivered, Exit::notDelivered);
        case AppHandOver::Outcome::noDisplay:
            return say(CLI::noDisplay, Exit::notDelivered);
        case AppHandOver::Outcome::noSessionBus:
            return say(CLI::noSessionBus, Exit::notDelivered);
    }
    return finish(Exit::notDelivered);
}

}  // namespace

int main(int argc, char** argv) {
    // The bus needs an application object; nothing of a window is made.
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    const std::string directory = std::filesystem::current_path(error).string();
    const CLI::Context context{directory, homeFolder(), resolveApp};
    auto action = CLI::parse(arguments, context);
    if (!action)
        return say(CLI::message(action.error()), Exit::badArguments);
    return std::visit(
        [](const auto& request) -> int {
            using T = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<T, CommandLineAction::Help>) {
                return say(CLI::help(request.topic), Exit::done);
            } else if constexpr (std::is_same_v<T, CommandLineAction::Version>) {
                const JSONObject info = AppBundle::main().info();
                const std::string shortVersion = AppBundle::string(info, "CFBundleShortVersionString");
                const std::string build = AppBundle::string(info, "CFBundleVersion");
                return say(CLI::versionLine(shortVersion.empty() ? std::nullopt : std::optional(shortVersion),
                                            build.empty() ? std::nullopt : std::optional(build)),
                           Exit::done);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ListLayers>) {
                return listLayers(request.json);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ListThemes>) {
                return listThemes(request.json);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ListSheets>) {
                return listSheets(request.json);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ExportLayers>) {
                return exportLayers(request);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ExportTheme>) {
                return exportTheme(request);
            } else if constexpr (std::is_same_v<T, CommandLineAction::ExportSheet>) {
                return exportSheet(request);
            } else {
                return send(request.command);
            }
        },
        action->value);
}
