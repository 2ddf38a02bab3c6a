#include "app/settings/cheatsheets/cheatsheets_pane_model.h"

#include <set>

#include "core/brand.h"

namespace orvanta {

std::shared_ptr<CheatsheetsPaneModel> CheatsheetsPaneModel::make(Parts parts) {
    return std::shared_ptr<CheatsheetsPaneModel>(new CheatsheetsPaneModel(std::move(parts)));
}

CheatsheetsPaneModel::CheatsheetsPaneModel(Parts parts) : parts_(std::move(parts)) {}

KeyboardGeometry CheatsheetsPaneModel::geometry() const {
    return parts_.geometry ? parts_.geometry()
                           : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
}

int CheatsheetsPaneModel::observe(std::function<void()> changed) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void CheatsheetsPaneModel::forget(int token) {
    observers_.erase(token);
}

void CheatsheetsPaneModel::announce() {
    std::vector<int> tokens;
    for (const auto& [token, changed] : observers_)
        tokens.push_back(token);
    for (int token : tokens)
        if (auto found = observers_.find(token); found != observers_.end() && found->second)
            found->second();
}

void CheatsheetsPaneModel::edit(const AppCandidate& app) {
    if (editor_) {
        editor_->select(app);
        return;
    }
    editor_ = std::make_unique<SheetEditorModel>(*parts_.book, app, parts_.legends, parts_.isRunning);
    std::weak_ptr<CheatsheetsPaneModel> weak = weak_from_this();
    editor_->onSaveFailed = [weak] {
        if (auto self = weak.lock(); self && self->editor_)
            self->parts_.host->tell(SettingsNotice::couldNotSave(self->editor_->app().name), self->window_);
    };
    editor_->onChange = [weak] {
        if (auto self = weak.lock())
            self->announce();
    };
    announce();
}

void CheatsheetsPaneModel::editDefaultIfNone() {
    if (editor_)
        return;
    std::optional<AppCandidate> app = parts_.defaultApp ? parts_.defaultApp() : std::nullopt;
    if (!app && !parts_.picker->runningApps().empty())
        app = parts_.picker->runningApps().front();
    if (app)
        edit(*app);
}

std::optional<std::string> CheatsheetsPaneModel::installedName(const std::string& bundleID) const {
    if (parts_.installedName)
        return parts_.installedName(bundleID);
    if (auto found = parts_.picker->app(bundleID, true))
        return found->name;
    return std::nullopt;
}

bool CheatsheetsPaneModel::importSheet(const std::optional<SheetOverrides>& sheet, bool askFirst) {
    if (!editor_ && sheet)
        edit(AppCandidate{sheet->bundleID, installedName(sheet->bundleID).value_or(sheet->appName),
                          std::nullopt, std::nullopt});
    if (!editor_ || !sheet) {
        parts_.host->tell(SettingsNotice::notASheet(), window_);
        return true;
    }
    if (askFirst) {
        ask(*sheet, sheet->bundleID);
        return true;
    }
    const SheetEditorModel::ImportOutcome outcome = editor_->importSheet(*sheet);
    switch (outcome.kind) {
        case SheetEditorModel::ImportOutcome::Kind::applied:
            break;
        case SheetEditorModel::ImportOutcome::Kind::notASheet:
            parts_.host->tell(SettingsNotice::notASheet(), window_);
            break;
        case SheetEditorModel::ImportOutcome::Kind::couldNotSave:
            parts_.host->tell(SettingsNotice::couldNotSave(editor_->app().name), window_);
            return false;
        case SheetEditorModel::ImportOutcome::Kind::otherApp:
            ask(*sheet, outcome.bundleID);
            break;
    }
    return true;
}

bool CheatsheetsPaneModel::storeImported(const SheetOverrides& sheet) {
    std::string name = SheetEditorModel::cleaned(sheet.appName);
    if (name.empty())
        name = installedName(sheet.bundleID).value_or(sheet.bundleID);
    if (!editor_)
        edit(AppCandidate{sheet.bundleID, name, std::nullopt, std::nullopt});
    return editor_ && editor_->applyImported(sheet, name).has_value();
}

void CheatsheetsPaneModel::ask(const SheetOverrides& sheet, const std::string& bundleID) {
    const std::string name = installedName(bundleID).value_or(bundleID);
    std::weak_ptr<CheatsheetsPaneModel> weak = weak_from_this();
    parts_.host->ask(SettingsQuestion::applyOtherApp(name), window_, [weak, sheet, name](bool confirmed) {
        auto self = weak.lock();
        if (!self || !confirmed || !self->editor_)
            return;
        if (auto applied = self->editor_->applyImported(sheet, name); !applied) {
            const bool unreadable = applied.error().kind == SheetBookError::Kind::unreadable;
            self->parts_.host->tell(
                unreadable ? SettingsNotice::notASheet() : SettingsNotice::couldNotSave(name), self->window_);
        }
    });
}

void CheatsheetsPaneModel::importSheet() {
    std::weak_ptr<CheatsheetsPaneModel> weak = weak_from_this();
    parts_.host->chooseFileToImport({Brand::sheet, LegacyNames::sheet}, window_,
                                    [weak](std::optional<std::filesystem::path> file) {
                                        if (auto self = weak.lock(); self && file)
                                            self->importSheet(*file, false);
                                    });
}

void CheatsheetsPaneModel::importSheet(const std::filesystem::path& file, bool askFirst) {
    std::optional<SheetOverrides> sheet;
    if (auto read = parts_.book->importSheet(file))
        sheet = std::move(*read);
    importSheet(sheet, askFirst);
}

std::string CheatsheetsPaneModel::exportName(const std::string& appName) {
    std::string name = appName;
    for (char& c : name)
        if (c == '/' || c == ':')
            c = '-';
    if (name.empty())
        name = "Cheatsheet";
    return name + "." + std::string(Brand::sheet.fileExtension);
}

void CheatsheetsPaneModel::exportSheet() {
    if (!editor_)
        return;
    std::weak_ptr<CheatsheetsPaneModel> weak = weak_from_this();
    parts_.host->chooseExportDestination(
        window_, exportName(editor_->app().name), [weak](std::optional<std::filesystem::path> file) {
            auto self = weak.lock();
            if (!self || !file || !self->editor_)
                return;
            if (!self->editor_->exportSheet(*file))
                self->parts_.host->tell(SettingsNotice::couldNotExport(file->filename().string()),
                                        self->window_);
        });
}

void CheatsheetsPaneModel::resetApp() {
    if (!editor_)
        return;
    const std::string name = editor_->app().name;
    std::weak_ptr<CheatsheetsPaneModel> weak = weak_from_this();
    parts_.host->ask(SettingsQuestion::reset(name), window_, [weak, name](bool confirmed) {
        auto self = weak.lock();
        if (!self || !confirmed || !self->editor_)
            return;
        if (!self->editor_->resetApp())
            self->parts_.host->tell(SettingsNotice::couldNotReset(name), self->window_);
    });
}

void CheatsheetsPaneModel::otherAppsChanged(const std::vector<std::string>& bundleIDs) {
    if (editor_ && std::ranges::find(bundleIDs, editor_->app().bundleID) != bundleIDs.end())
        editor_->reload();
}

void CheatsheetsPaneModel::shortcutsChanged() {
    if (editor_)
        editor_->reload();
}

std::vector<CheatsheetsPaneModel::BoardKey> CheatsheetsPaneModel::boardKeys() const {
    const LegendSet current = legends();
    std::vector<BoardKey> keys;
    std::set<KeyID> seen;
    for (const KeyCap& cap : geometry().caps) {
        const KeyKind what = kind(cap.id);
        if (what == KeyKind::modifier || what == KeyKind::inert || !macKeyCode(cap.id) ||
            !seen.insert(cap.id).second)
            continue;
        std::string title = Combo::glyph(cap.id, current).string();
        if (isKeypad(cap.id))
            title = SettingsCopy::keypad(title);
        keys.push_back({cap.id, title});
    }
    return keys;
}

void CheatsheetsPaneModel::paneAppeared() {
    editDefaultIfNone();
}

void CheatsheetsPaneModel::opening(const std::optional<AppCandidate>& app) {
    parts_.picker->refresh();
    if (app)
        edit(*app);
    else
        editDefaultIfNone();
}

void CheatsheetsPaneModel::windowOpening() {
    parts_.picker->refresh();
    if (editor_)
        editor_->reload();
}

}  // namespace orvanta
