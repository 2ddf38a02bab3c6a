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
#include "core/brand.h"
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

std::string themeImportNotice(ThemeStoreError error, const std::string& name) {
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
    destinations.placeLayers = weakly([](AppWiring& self, const std::optional<LayerFile>& file) {
        self.settingsWindow_->show(SettingsPane::layers);
        if (file) {
            self.layerEditor_->importLayers(*file);
            // An import is written at once: whoever imported may read the layers file next.
            self.layerEditor_->saveNow();
            return;
        }
        QWidget* window = self.settingsWindow_->isBuilt() ? &self.settingsWindow_->window() : nullptr;
        self.settingsHost_->tell(SettingsNotice::notALayerFile(), window);
    });
    destinations.placeSheet = weakly([](AppWiring& self, const std::optional<SheetOverrides>& sheet) {
        self.settingsWindow_->show(SettingsPane::cheatsheets);
        self.sheetEditing_->pane()->importSheet(sheet, true);
    });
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
    destinations.importTheme = [library, coordinator, openTheme](const std::filesystem::path& file,
                                                                 const std::string& name,
                                                                 std::function<void()> done) {
        auto held = library.lock();
        if (!held) {
            if (done)
                done();
            return;
        }
        held->importTheme(file, [coordinator, name, openTheme,
                                 done = std::move(done)](std::expected<Theme, ThemeStoreError> imported) {
            if (imported)
                openTheme(*imported);
            else if (auto board = coordinator.lock())
                board->showNotice(themeImportNotice(imported.error(), name));
            if (done)
                done();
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
    sources.clickToType = weakly([](AppWiring& self, bool on) {
        if (self.parts_.overlay->isClickToTypeOn() != on)
            self.clickToTypeRequested();
    });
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
