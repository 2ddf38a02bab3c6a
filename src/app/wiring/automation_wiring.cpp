#include "app/wiring/automation_wiring.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include "app/overlay/screen_space.h"
#include "app/profiles/profile_controller.h"
#include "app/settings/automation/automation_copy.h"
#include "app/settings/automation/automation_pane.h"
#include "app/settings/frame/settings_copy.h"
#include "app/settings/frame/settings_host.h"
#include "app/wiring/app_wiring.h"
#include "core/automation/command_line_interface.h"
#include "core/automation/export_path.h"
#include "core/brand.h"
#include "core/layers/layers_copy.h"
#include "system/bundle/app_bundle.h"
#include "system/desktop/desktop_entries.h"
#include "system/files/regular_file.h"

namespace orvanta {

std::vector<AutomationListings::Candidate> LiveAutomationProfiles::profiles() const {
    std::vector<AutomationListings::Candidate> candidates;
    for (const Profile& profile : controller_.set().profiles)
        candidates.push_back({profile.id.string(), profile.name});
    return candidates;
}

void LiveAutomationProfiles::choose(const UUID& id) {
    controller_.choose(id);
}

std::string themeImportNotice(ThemeStoreError error, const std::string& fileName,
                              const std::string& themeName) {
    // The theme is named as the library and the Studio show it, once it was read.
    const std::string& name = themeName.empty() ? fileName : themeName;
    switch (error) {
        case ThemeStoreError::tooLarge:
            return "This theme file is too large.";
        case ThemeStoreError::notATheme:
            return std::string(Brand::name) + " could not read this theme.";
        case ThemeStoreError::couldNotSave:
            return std::string(Brand::name) + " could not save \u201C" + name + "\u201D.";
    }
    return {};
}

AutomationController::Screens liveAutomationScreens() {
    AutomationController::Screens screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const std::string id = ScreenSpace::displayID(*all[i]).value_or("screen-" + std::to_string(i));
        screens.names.emplace(id, all[i]->name().toStdString());
        screens.numbers.emplace(id, static_cast<uint32_t>(i + 1));
    }
    return screens;
}

std::optional<AutomationApps::App> automationApp(AppLookup& lookup, const std::string& identifier) {
    const auto entry = lookup.url(identifier);
    if (!entry)
        return std::nullopt;
    AutomationApps::App app{*entry, identifier};
    if (auto text = readRegularFile(*entry, 1'048'576)) {
        DesktopEntry parsed;
        if (DesktopEntries::parse(*text, identifier, parsed) && !parsed.name.empty())
            app.name = parsed.name;
    }
    return app;
}

void AppWiring::buildAutomation() {
    if (!product_)
        return;
    if (layerEditor_)
        automationLayers_ = std::make_unique<LiveAutomationLayers>(*layerEditor_);
    if (profileController_)
        automationProfiles_ = std::make_unique<LiveAutomationProfiles>(*profileController_);

    std::weak_ptr<ThemeLibrary> library = parts_.themeLibrary;
    std::weak_ptr<Coordinator> coordinator = coordinator_;
    LiveDocumentDestinations::Parts destinations;
    destinations.canTake = weaklyAnsweringKind();
    // A document that is not what its name says is refused with a sentence, said on the board and answered
    // to whoever opened it; no dialog waits for an answer, so that a script's links never stack windows
    // nor wait on a person.
    const auto refuse = [coordinator](ExportKind kind) -> std::optional<std::string> {
        std::string sentence = CommandLineInterface::notReadable(kind);
        if (auto board = coordinator.lock())
            board->showNotice(sentence);
        return sentence;
    };
    destinations.placeLayers = [weak = std::weak_ptr<AppWiring*>(self_),
                                refuse](const std::optional<LayerFile>& file) -> std::optional<std::string> {
        auto held = weak.lock();
        if (!held || !*held)
            return DocumentOpener::quitting();
        AppWiring& self = **held;
        if (!file)
            return refuse(ExportKind::layers);
        self.settingsWindow_->show(SettingsPane::layers);
        // None added: the pane's note says why (no usable layer, or a file that would grow too large).
        if (self.layerEditor_->importLayers(*file) == 0)
            return self.layerEditor_->importNote().value_or(LayersCopy::importNote(0, 0, 0));
        // An import is written at once: whoever imported may read the layers file next. One that could
        // not be written is kept, as a change of a layer is, and the same file imported again finds it.
        if (!self.layerEditor_->saveNow())
            return LayersCopy::importNotWritten();
        return std::nullopt;
    };
    destinations.placeSheet = [weak = std::weak_ptr<AppWiring*>(self_), refuse, coordinator](
                                  const std::optional<SheetOverrides>& sheet) -> std::optional<std::string> {
        auto held = weak.lock();
        if (!held || !*held)
            return DocumentOpener::quitting();
        AppWiring& self = **held;
        if (!sheet)
            return refuse(ExportKind::sheet);
        // Stored at once under the application the file names, whichever the editor shows, and answered once
        // it is on disk; nothing is asked first. The pane opens on a stored sheet; one that could not be
        // stored is not kept, so nothing opens for it, and the board says why.
        if (!self.sheetEditing_->pane()->storeImported(*sheet)) {
            std::string sentence(message(ExportRefusal::couldNotWrite));
            if (auto board = coordinator.lock())
                board->showNotice(sentence);
            return sentence;
        }
        self.settingsWindow_->show(SettingsPane::cheatsheets);
        return std::nullopt;
    };
    destinations.ownThemes = [library]() -> std::optional<std::vector<Theme>> {
        auto held = library.lock();
        if (!held)
            return std::nullopt;
        return held->mine();
    };
    // An opened theme opens in the Theme Studio, or goes on the board in a program without one.
    auto openTheme = [coordinator, weak = std::weak_ptr<AppWiring*>(self_)](const Theme& mine) {
        if (auto self = weak.lock(); self && *self && (*self)->studio_) {
            (*self)->studio_->show();
            if ((*self)->studio_->isOpen())
                (*self)->studioModel_->open(mine);
            return;
        }
        if (auto held = coordinator.lock())
            held->select(mine.id);
    };
    destinations.openTheme = openTheme;
    destinations.keepTheme = [library, coordinator](const Theme& mine, DocumentDestinations::Imported done) {
        auto held = library.lock();
        if (!held) {
            if (done)
                done(DocumentOpener::quitting());
            return;
        }
        held->keep(mine, [coordinator, mine, done = std::move(done)](ThemeStore::Result kept) {
            std::optional<std::string> failure;
            if (!kept) {
                failure = themeImportNotice(kept.error(), mine.name, mine.name);
                if (auto board = coordinator.lock())
                    board->showNotice(*failure);
            }
            if (done)
                done(std::move(failure));
        });
    };
    destinations.importTheme = [library, coordinator, openTheme](const std::filesystem::path& file,
                                                                 const std::string& name,
                                                                 DocumentDestinations::Imported done) {
        auto held = library.lock();
        if (!held) {
            if (done)
                done(DocumentOpener::quitting());
            return;
        }
        held->importTheme(file, [coordinator, name, openTheme,
                                 done = std::move(done)](std::expected<Theme, ThemeImportFailure> imported) {
            std::optional<std::string> failure;
            if (imported) {
                openTheme(*imported);
            } else {
                failure = themeImportNotice(imported.error().error, name, imported.error().themeName);
                if (auto board = coordinator.lock())
                    board->showNotice(*failure);
            }
            if (done)
                done(std::move(failure));
        });
    };
    documentDestinations_ = std::make_unique<LiveDocumentDestinations>(std::move(destinations));

    AutomationSources sources;
    sources.layers = [weak = std::weak_ptr<AppWiring*>(self_)]() -> AutomationLayerEditing* {
        auto self = weak.lock();
        return self && *self ? (*self)->automationLayers_.get() : nullptr;
    };
    sources.profiles = [weak = std::weak_ptr<AppWiring*>(self_)]() -> AutomationProfiles* {
        auto self = weak.lock();
        return self && *self ? (*self)->automationProfiles_.get() : nullptr;
    };
    sources.keyMap = [keyMaps = parts_.commandKeyMaps] {
        return keyMaps ? keyMaps().first : CommandKeyMap::us();
    };
    sources.clickToType = [weak = std::weak_ptr<AppWiring*>(self_)](bool on) {
        auto self = weak.lock();
        if (!self || !*self)
            return false;
        AppWiring& wiring = **self;
        if (wiring.parts_.overlay->isClickToTypeOn() != on)
            wiring.clickToTypeRequested();
        return wiring.parts_.overlay->isClickToTypeOn() == on;
    };
    sources.documents = documentDestinations_.get();
    if (parts_.shortcuts && parts_.shortcuts->sheets)
        sources.sheet = [sheets = std::weak_ptr<SheetStore>(parts_.shortcuts->sheets)](
                            const std::string& bundleID) -> std::optional<SheetOverrides> {
            auto held = sheets.lock();
            return held ? held->overrides(bundleID) : std::nullopt;
        };
    sources.themeInUse = [coordinator]() -> std::optional<std::string> {
        auto held = coordinator.lock();
        if (!held)
            return std::nullopt;
        return held->savedThemeID();
    };
    if (parts_.layers && parts_.layers->appLookup)
        sources.appLookup = [lookup = std::weak_ptr<AppLookup>(parts_.layers->appLookup)](
                                const std::string& identifier) -> std::optional<AutomationApps::App> {
            auto held = lookup.lock();
            return held ? automationApp(*held, identifier) : std::nullopt;
        };
    sources.settings = parts_.defaults;
    sources.displays = [] { return ScreenSpace::liveDisplays(); };
    sources.screens = [] { return liveAutomationScreens(); };
    product_->setAutomationSources(std::move(sources));

    AutomationPaneModel::Parts pane{
        CommandLineInstaller(CommandLineInstaller::liveBinFolder(), AppBundle::main().commandLineTool()),
        [](const std::string& text) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(QString::fromStdString(text));
        },
        {}};
    if (auto resources = AppBundle::main().resources())
        pane.helper.source = *resources / AutomationCopy::helperName();
    pane.helper.chooseDestination =
        [weak = std::weak_ptr<AppWiring*>(self_)](
            const std::string& suggested) -> std::optional<std::filesystem::path> {
        auto self = weak.lock();
        QWidget* window = self && *self && (*self)->settingsWindow_->isBuilt()
                              ? &(*self)->settingsWindow_->window()
                              : nullptr;
        const QString chosen = QFileDialog::getSaveFileName(
            window, QString(), QDir::home().filePath(QString::fromStdString(suggested)));
        if (chosen.isEmpty())
            return std::nullopt;
        return std::filesystem::path(QFile::encodeName(chosen).toStdString());
    };
    settingsModel_->attach(SettingsPane::automation, std::make_shared<AutomationPaneModel>(std::move(pane)));
}

std::function<bool(DocumentDestinations::Kind)> AppWiring::weaklyAnsweringKind() {
    return [weak = std::weak_ptr<AppWiring*>(self_)](DocumentDestinations::Kind kind) {
        auto self = weak.lock();
        if (!self || !*self)
            return false;
        AppWiring& wiring = **self;
        switch (kind) {
            case DocumentDestinations::Kind::layers:
                return wiring.layerEditor_ != nullptr && wiring.settingsWindow_ != nullptr;
            case DocumentDestinations::Kind::sheet:
                return wiring.sheetEditing_ != nullptr && wiring.settingsWindow_ != nullptr;
            case DocumentDestinations::Kind::theme:
                return wiring.parts_.themeLibrary != nullptr;
        }
        return false;
    };
}

}  // namespace orvanta
