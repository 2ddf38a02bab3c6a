#include "app/studio/studio_model.h"

#include <algorithm>
#include <random>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/key_label.h"
#include "core/studio/key_group.h"
#include "core/studio/studio_palettes.h"
#include "core/theme/theme_file.h"
#include "core/theme/theme_limits.h"
#include "render/legends/legend_metrics.h"

namespace orvanta {

namespace {

constexpr std::array<std::string_view, 5> studioFileNoticeKindNames{"failedSave", "folderUnreadable",
                                                                    "couldNotOpen", "keptCopy", "keptAside"};

// The system's generator for Surprise: a fresh sequence on every run.
class StudioSystemRandom final : public UniformRandom {
public:
    StudioSystemRandom() : engine_(std::random_device{}()) {}
    int below(int n) override { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(engine_); }

private:
    std::mt19937 engine_;
};

bool isUntouched(const StudioDraft& draft) {
    return draft.edits.isEmpty() && draft.keyColours.empty() && draft.clearedKeys.empty() &&
           draft.name == draft.startingName && !draft.clearsUnknownKeyColours;
}

std::string studioPlainKeyName(KeyID key) {
    std::string_view name = rawValue(key);
    if (name.starts_with("Key"))
        name.remove_prefix(3);
    else if (name.starts_with("Digit"))
        name.remove_prefix(5);
    return std::string(name);
}

}  // namespace

std::string_view rawValue(StudioFileNotice::Kind kind) {
    return studioFileNoticeKindNames[static_cast<std::size_t>(kind)];
}

std::optional<StudioFileNotice::Kind> studioFileNoticeKindFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < studioFileNoticeKindNames.size(); ++i)
        if (studioFileNoticeKindNames[i] == text)
            return static_cast<StudioFileNotice::Kind>(i);
    return std::nullopt;
}

std::string StudioFileNotice::id() const {
    return std::string(rawValue(kind)) + "|" + text;
}

std::shared_ptr<StudioModel> StudioModel::make(StudioModelParts parts) {
    auto model = std::make_shared<StudioModel>(std::move(parts));
    model->chainLibrary();
    return model;
}

StudioModel::StudioModel(StudioModelParts parts)
    : library_(std::move(parts.library)),
      apply_(std::move(parts.apply)),
      themeOnShow_(std::move(parts.themeOnShow)),
      geometry_(std::move(parts.geometry)),
      legends_(std::move(parts.legends)),
      profilesUsing_(std::move(parts.profilesUsing)),
      autosave_(*parts.autosave),
      host_(*parts.host),
      thumbnails_(std::move(parts.thumbnails)),
      fonts_(std::move(parts.fonts)),
      familyInstalled_(std::move(parts.familyInstalled)),
      random_(std::move(parts.random)) {
    if (!familyInstalled_)
        familyInstalled_ = [](const std::string& family) { return LegendMetrics::isInstalled(family); };
    if (!random_)
        random_ = std::make_shared<StudioSystemRandom>();
    if (!themeOnShow_)
        themeOnShow_ = [] { return std::string(BuiltInThemes::defaultID); };
    if (!geometry_)
        geometry_ = [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); };
    if (!legends_)
        legends_ = [] { return LegendSet{}; };
    if (!profilesUsing_)
        profilesUsing_ = [](const std::string&) { return std::vector<std::string>{}; };
}

void StudioModel::chainLibrary() {
    // The library's earlier listeners keep working and run first.
    std::weak_ptr<StudioModel> weak = weak_from_this();
    library_->onChange = [previous = std::move(library_->onChange), weak] {
        if (previous)
            previous();
        if (auto self = weak.lock()) {
            if (self->isOpen)
                self->requestThumbnails();
            self->announce();
        }
    };
    library_->onSaveFailed = [previous = std::move(library_->onSaveFailed), weak](const std::string& id,
                                                                                  const std::string& name) {
        if (previous)
            previous(id, name);
        if (auto self = weak.lock())
            self->saveFailed(id, name);
    };
}

// ---- Published state ----

const StudioDraft& StudioModel::draft() {
    if (!current_) {
        StudioDraft first = draftOnShow(themeOnShow_(), *library_);
        built_.reset();
        builtWarnings_.reset();
        storedHistory_.emplace(first, historyLimit);
        sessionIDs_ = {first.id};
        current_ = std::move(first);
    }
    return *current_;
}

const Theme& StudioModel::theme() {
    if (!built_)
        built_ = draft().build();
    return *built_;
}

void StudioModel::announce() {
    ++revision_;
    if (onChange)
        onChange();
}

void StudioModel::setPreview(StudioPreview preview) {
    if (preview == preview_)
        return;
    preview_ = preview;
    if (onChange)
        onChange();
}

void StudioModel::setBackground(StudioBackground background) {
    if (background == background_)
        return;
    background_ = background;
    if (onChange)
        onChange();
}

void StudioModel::setStartFromFamily(std::optional<std::string> family) {
    startFromFamily_ = std::move(family);
    if (isOpen)
        requestThumbnails();
}

ThemeHistory<StudioDraft>& StudioModel::history() {
    const StudioDraft& current = draft();
    if (!storedHistory_)
        storedHistory_.emplace(current, historyLimit);
    return *storedHistory_;
}

bool StudioModel::canUndo() {
    return history().canUndo();
}

bool StudioModel::canRedo() {
    return history().canRedo();
}

std::string StudioModel::selectedLibraryID() {
    const StudioDraft& d = draft();
    if (library_->theme(d.id))
        return d.id;
    return d.base().id;
}

std::vector<Theme> StudioModel::startFromThemes() const {
    if (startFromFamily_)
        return BuiltInThemes::themes(*startFromFamily_);
    return BuiltInThemes::all();
}

bool StudioModel::needsSave() {
    const StudioDraft& d = draft();
    const std::optional<Theme> saved = library_->theme(d.id);
    if (!saved && isUntouched(d))
        return false;
    return !saved || !(*saved == theme());
}

const std::vector<LegibilityWarning>& StudioModel::warnings() {
    if (!builtWarnings_) {
        const KeyboardGeometry board = geometry_();
        const LegendSet legends = legends_();
        builtWarnings_ =
            Legibility::warnings(theme(), [&](KeyID key) { return keyTitle(key, board, legends); });
    }
    return *builtWarnings_;
}

StudioModel::StatusLine StudioModel::statusLine() {
    const auto& found = warnings();
    if (!found.empty())
        return {StudioCopy::statusWarning(found.front().text, static_cast<long long>(found.size()) - 1),
                true};
    return {draft().status(), false};
}

bool StudioModel::isInUse() {
    const std::string& id = draft().id;
    if (themeOnShow_() != id)
        return false;
    const std::optional<Theme> saved = library_->theme(id);
    return saved && *saved == theme();
}

std::string StudioModel::useTitle() {
    return std::string(isInUse() ? StudioCopy::inUse : StudioCopy::useTheme);
}

std::vector<StudioFileNotice> StudioModel::notices() {
    using Kind = StudioFileNotice::Kind;
    std::vector<StudioFileNotice> all;
    const std::filesystem::path folder = library_->store().directory();
    if (failedSave_) {
        const bool tooLarge = failedSave_->error == ThemeStoreError::tooLarge;
        all.push_back({Kind::failedSave,
                       tooLarge ? StudioCopy::tooLargeToSave(failedSave_->name)
                                : StudioCopy::couldNotSave(failedSave_->name),
                       std::nullopt, false});
    }
    if (library_->folderUnreadable())
        all.push_back({Kind::folderUnreadable, StudioCopy::folderUnreadable(), folder, true});
    if (const auto& files = library_->couldNotOpen(); !files.empty())
        all.push_back({Kind::couldNotOpen, StudioCopy::couldNotOpen(files), folder / files.front(), true});
    if (const auto& copies = library_->keptCopies(); !copies.empty())
        all.push_back({Kind::keptCopy, StudioCopy::keptCopies(copies), folder / copies.front().keptAs, true});
    if (const auto& files = library_->keptAside(); !files.empty())
        all.push_back({Kind::keptAside, StudioCopy::keptAside(files), folder / files.front(), true});
    std::erase_if(all, [&](const StudioFileNotice& n) { return closedNotices_.contains(n.id()); });
    return all;
}

std::optional<std::string> StudioModel::notice() {
    auto all = notices();
    if (all.empty())
        return std::nullopt;
    return all.front().text;
}

bool StudioModel::isInstalled(const std::string& family) {
    if (auto found = installedFamilies_.find(family); found != installedFamilies_.end())
        return found->second;
    const bool answer = familyInstalled_(family);
    installedFamilies_[family] = answer;
    return answer;
}

std::optional<std::string> StudioModel::fontNote() {
    const LegendStyle& style = theme().legends;
    if (!style.family || isInstalled(*style.family))
        return std::nullopt;
    const std::string family = *style.family;
    return StudioCopy::fontNote(family, StudioCopy::faceTitle(theme().legends.font));
}

// ---- Sessions ----

StudioDraft StudioModel::draftOnShow(const std::string& onShow, const ThemeLibrary& library) {
    if (ThemeLimits::isMineID(onShow)) {
        if (auto mine = library.theme(onShow))
            return StudioDraft::reopening(*mine);
    }
    const Theme base = library.theme(onShow).value_or(BuiltInThemes::spaceBlack());
    // Without a fresh id (a random source that is stuck) the copy has none: the library refuses to save
    // it, and the person is told so, rather than it taking another theme's id.
    const std::string id = library.newID().value_or(std::string());
    return StudioDraft(base, id, library.uniqueName(base.name + " copy"));
}

void StudioModel::startSession(StudioDraft next) {
    setSelection(std::nullopt);
    storedHistory_.emplace(next, historyLimit);
    sessionIDs_ = {next.id};
    current_ = std::move(next);
    built_.reset();
    builtWarnings_.reset();
    if (isOpen)
        requestThumbnails();
    announce();
}

void StudioModel::openOnThemeOnShow() {
    if (willSwitchDraft)
        willSwitchDraft();
    flush();
    startSession(draftOnShow(themeOnShow_(), *library_));
}

void StudioModel::switchTo(StudioDraft next) {
    sessionIDs_.insert(next.id);
    auto& h = history();
    h.apply(next);
    landed();
}

void StudioModel::open(const Theme& mine) {
    if (mine.id == draft().id)
        return;
    if (willSwitchDraft)
        willSwitchDraft();
    setSelection(std::nullopt);
    flush();
    endGesture();
    switchTo(StudioDraft::reopening(mine));
}

void StudioModel::start(const Theme& from) {
    const StudioDraft& d = draft();
    if (isUntouched(d) && d.base().id == from.id && !library_->theme(d.id))
        return;
    if (willSwitchDraft)
        willSwitchDraft();
    setSelection(std::nullopt);
    flush();
    endGesture();
    const auto id = library_->newID();
    if (!id)
        return;
    switchTo(StudioDraft(from, *id, library_->uniqueName(from.name + " copy")));
}

void StudioModel::requestThumbnails() {
    std::vector<Theme> list;
    for (const Theme& own : library_->mine())
        if (own.id != draft().id)
            list.push_back(own);
    for (Theme& builtIn : startFromThemes())
        list.push_back(std::move(builtIn));
    thumbnails_->request(list);
}

void StudioModel::themeOnShowChanged() {
    announce();
}

// ---- History and saving ----

void StudioModel::landed() {
    draft();
    auto& h = history();
    const std::string before = current_->id;
    if (!(h.state() == *current_)) {
        current_ = h.state();
        built_.reset();
        builtWarnings_.reset();
    }
    if (isOpen && current_->id != before)
        requestThumbnails();
    if (needsSave()) {
        std::weak_ptr<StudioModel> weak = weak_from_this();
        autosave_.schedule(autosaveDelay, [weak] {
            if (auto self = weak.lock(); self && self->needsSave())
                self->saveNow();
        });
    } else {
        autosave_.cancel();
    }
    announce();
}

void StudioModel::undo() {
    if (willSwitchDraft)
        willSwitchDraft();
    setSelection(std::nullopt);
    endRunningColourDrag();
    endGesture();
    auto& h = history();
    h.undo();
    landed();
}

void StudioModel::redo() {
    if (willSwitchDraft)
        willSwitchDraft();
    setSelection(std::nullopt);
    endRunningColourDrag();
    endGesture();
    auto& h = history();
    h.redo();
    landed();
}

void StudioModel::endGesture() {
    sliding_.reset();
    auto& h = history();
    h.endGesture();
}

void StudioModel::flush() {
    if (!autosave_.isArmed())
        return;
    autosave_.cancel();
    if (needsSave())
        saveNow();
}

void StudioModel::saveWhenNeeded() {
    // Also after a failed write of this draft: the library may hold it in memory while its file is
    // still the old one, and the person's edits must get another attempt before they are gone.
    const bool failedHere = failedSave_ && failedSave_->id == draft().id;
    if (needsSave() || failedHere)
        saveNow();
}

void StudioModel::windowWillClose() {
    if (willSwitchDraft)
        willSwitchDraft();
    acceptsColourTicks = false;
    clearSelection();
    endGesture();
    autosave_.cancel();
    saveWhenNeeded();
    isOpen = false;
    thumbnails_->release();
    if (onClosed)
        onClosed();
    host_.windowClosed();
}

void StudioModel::applicationWillQuit() {
    if (isOpen && willSwitchDraft)
        willSwitchDraft();
    autosave_.cancel();
    if (current_)
        saveWhenNeeded();
}

void StudioModel::saveNow() {
    const StudioDraft& d = draft();
    if (failedSave_ && failedSave_->id == d.id)
        failedSave_.reset();
    lastSavedID_ = d.id;
    library_->save(theme());
}

void StudioModel::saveFailed(const std::string& id, const std::string& name) {
    // The theme that failed, which may be another than the draft (an imported one): a draft it was
    // pinned on would be saved at the quit as if the person had edited it.
    failedSave_ = FailedSave{id, name, library_->lastSaveError()};
    announce();
}

// ---- The edit path ----

void StudioModel::endRunningColourDrag() {
    if (!colourDrag_ && !trayWellDrag_)
        return;
    colourDrag_.reset();
    trayWellDrag_.reset();
    endGesture();
}

void StudioModel::change(const std::function<void(StudioDraft&)>& mutation) {
    endRunningColourDrag();
    StudioDraft next = draft();
    mutation(next);
    auto& h = history();
    h.apply(next);
    landed();
}

void StudioModel::beginGesture() {
    endRunningColourDrag();
    auto& h = history();
    h.beginGesture();
}

void StudioModel::changeDuringGesture(const std::function<void(StudioDraft&)>& mutation) {
    StudioDraft next = draft();
    mutation(next);
    auto& h = history();
    h.update(next);
    landed();
}

void StudioModel::rename(const std::string& name) {
    std::string cleaned = ThemeLimits::cleanName(name, ThemeLimits::maxNameLength);
    if (cleaned.empty())
        cleaned = std::string(StudioCopy::untitled);
    change([&](StudioDraft& d) { d.name = cleaned; });
}

void StudioModel::surprise() {
    if (willSwitchDraft)
        willSwitchDraft();
    endRunningColourDrag();
    StudioDraft next = draft();
    next.surprise(*random_);
    auto& h = history();
    h.apply(next);
    landed();
}

void StudioModel::useTheme() {
    if (autosave_.isArmed()) {
        autosave_.cancel();
        if (needsSave())
            saveNow();
    }
    const std::string id = draft().id;
    const std::optional<Theme> saved = library_->theme(id);
    if (!saved || !(*saved == theme()))
        saveNow();
    if (apply_)
        apply_(id);
    announce();
}

void StudioModel::exportTheme() {
    const Theme built = theme();
    std::weak_ptr<StudioModel> weak = weak_from_this();
    std::weak_ptr<ThemeLibrary> library = library_;
    StudioHost* host = &host_;
    host_.chooseExportDestination(
        window, ThemeFile::exportName(built.name),
        [weak, library, host, built](std::optional<std::filesystem::path> chosen) {
            auto lib = library.lock();
            if (!chosen || !lib)
                return;
            const std::string file = chosen->filename().string();
            // The panel has asked before a file already there is replaced.
            lib->exportTheme(built, *chosen, [weak, host, file](ThemeStore::Result result) {
                if (result)
                    return;
                auto self = weak.lock();
                host->tell(StudioNotice::couldNotExport(file), self ? self->window : nullptr);
            });
        });
}

void StudioModel::importTheme() {
    std::weak_ptr<StudioModel> weak = weak_from_this();
    host_.chooseThemeToImport(
        {Brand::theme, LegacyNames::theme}, window, [weak](std::optional<std::filesystem::path> chosen) {
            auto self = weak.lock();
            if (!self || !chosen)
                return;
            const std::string stem = chosen->stem().string();
            self->library_->importTheme(
                *chosen, [weak, stem](std::expected<Theme, ThemeImportFailure> result) {
                    auto model = weak.lock();
                    if (!model)
                        return;
                    if (result) {
                        model->open(*result);
                        return;
                    }
                    switch (result.error().error) {
                        case ThemeStoreError::tooLarge:
                            model->tell(StudioNotice::tooLarge());
                            break;
                        case ThemeStoreError::notATheme:
                            model->tell(StudioNotice::notATheme());
                            break;
                        case ThemeStoreError::couldNotSave:
                            // Named as the library shows it, once the file was read.
                            model->tell(StudioNotice::couldNotSave(
                                result.error().themeName.empty() ? stem : result.error().themeName));
                            break;
                    }
                });
        });
}

void StudioModel::deleteMine(const std::string& id) {
    const auto& mine = library_->mine();
    const auto found = std::find_if(mine.begin(), mine.end(), [&](const Theme& t) { return t.id == id; });
    if (found == mine.end())
        return;
    const std::string name = found->name;
    std::weak_ptr<StudioModel> weak = weak_from_this();
    host_.ask(StudioQuestion::deleting(name, profilesUsing_(id), themeOnShow_() == id), window,
              [weak, id, name](bool confirmed) {
                  auto self = weak.lock();
                  if (!self || !confirmed)
                      return;
                  const bool wasDraft = self->draft().id == id;
                  if (wasDraft)
                      self->autosave_.cancel();
                  if (auto deleted = self->library_->deleteTheme(id); !deleted) {
                      if (wasDraft)
                          self->landed();
                      self->tell(StudioNotice::couldNotDelete(name));
                      return;
                  }
                  self->thumbnails_->invalidate(id);
                  if (self->sessionIDs_.contains(id))
                      self->startSession(wasDraft ? draftOnShow(self->themeOnShow_(), *self->library_)
                                                  : self->draft());
              });
}

void StudioModel::close(const StudioFileNotice& notice) {
    if (!notice.closable)
        return;
    closedNotices_.insert(notice.id());
    announce();
}

void StudioModel::reveal(const StudioFileNotice& notice) {
    if (notice.reveal)
        host_.reveal(*notice.reveal);
}

void StudioModel::tell(const StudioNotice& notice) {
    host_.tell(notice, window);
}

// ---- Selection and per-key colours ----

std::string StudioModel::keyTitle(KeyID key, const KeyboardGeometry& geometry, const LegendSet& legends) {
    if (key == KeyID::space)
        return std::string(StudioCopy::spaceBar);
    if (key == KeyID::touchID)
        return std::string(StudioCopy::touchID);
    if (auto found = legends.legends.find(key); found != legends.legends.end()) {
        const std::string& text = found->second.dual ? found->second.dual->bottom : found->second.display;
        if (!text.empty())
            return StudioCopy::keyTitle(text);
    }
    const KeyCap* cap = geometry.cap(key);
    const std::optional<KeyLabel>* label = cap && cap->fixedLabel ? &cap->fixedLabel : nullptr;
    if (label && (*label)->word)
        return StudioCopy::keyTitle(*(*label)->word);
    static const std::map<KeyID, std::string_view> unprinted{{KeyID::arrowLeft, "left arrow"},
                                                             {KeyID::arrowRight, "right arrow"},
                                                             {KeyID::arrowUp, "up arrow"},
                                                             {KeyID::arrowDown, "down arrow"},
                                                             {KeyID::lockKey, "lock"}};
    if (auto found = unprinted.find(key); found != unprinted.end())
        return StudioCopy::keyTitle(found->second);
    if (label && (*label)->glyph) {
        const bool keypad = rawValue(key).starts_with("Numpad");
        return StudioCopy::keyTitle((keypad ? "keypad " : "") + *(*label)->glyph);
    }
    return StudioCopy::keyTitle(studioPlainKeyName(key));
}

void StudioModel::paint(StudioDraft& draft, const std::vector<KeyID>& keys, const ThemeColor& colour,
                        KeyColourPart part) {
    for (KeyID key : keys) {
        ColourOverride& entry = draft.keyColours[key];
        if (part == KeyColourPart::keycap)
            entry.cap = colour;
        else
            entry.legend = colour;
    }
}

void StudioModel::setSelection(std::optional<StudioSelection> selection) {
    if (selection == selection_)
        return;
    selection_ = std::move(selection);
    endRunningColourDrag();
    if (onChange)
        onChange();
}

void StudioModel::select(KeyID key) {
    setSelection(StudioSelection{{key}, keyTitle(key, geometry_(), legends_()), std::nullopt});
}

void StudioModel::select(KeyGroup group) {
    if (selection_ && selection_->group == group) {
        clearSelection();
        return;
    }
    setSelection(StudioSelection{members(group, geometry_()), std::string(title(group)), group});
}

void StudioModel::clearSelection() {
    endRunningColourDrag();
    setSelection(std::nullopt);
}

void StudioModel::boardChanged() {
    if (!selection_ || !selection_->group)
        return;
    std::vector<KeyID> keys = members(*selection_->group, geometry_());
    if (keys != selection_->keys)
        setSelection(StudioSelection{std::move(keys), selection_->title, selection_->group});
}

std::vector<KeyID> StudioModel::paintedKeys() const {
    if (!selection_)
        return {};
    // A group's colour reaches its keys on every board, so it holds after a change of keyboard.
    if (selection_->group) {
        const std::set<KeyID>& all = members(*selection_->group);
        return {all.begin(), all.end()};
    }
    return selection_->keys;
}

void StudioModel::setKeyColour(const ThemeColor& colour, KeyColourPart part) {
    if (!selection_)
        return;
    const std::vector<KeyID> keys = paintedKeys();
    change([&](StudioDraft& d) { paint(d, keys, colour, part); });
}

void StudioModel::setCapColour(const ThemeColor& colour) {
    setKeyColour(colour, KeyColourPart::keycap);
}

void StudioModel::setLegendColour(const ThemeColor& colour) {
    setKeyColour(colour, KeyColourPart::legend);
}

void StudioModel::dragColour(const ThemeColor& colour, KeyColourPart part) {
    if (!acceptsColourTicks || !selection_)
        return;
    if (colourDrag_ != part) {
        endRunningColourDrag();
        beginGesture();
        colourDrag_ = part;
    }
    const std::vector<KeyID> keys = paintedKeys();
    changeDuringGesture([&](StudioDraft& d) { paint(d, keys, colour, part); });
}

void StudioModel::endColourDrag() {
    endRunningColourDrag();
}

void StudioModel::resetSelectionToTheme() {
    if (!selection_)
        return;
    const std::vector<KeyID> keys = paintedKeys();
    change([&](StudioDraft& d) {
        for (KeyID key : keys) {
            d.keyColours.erase(key);
            if (d.base().overrides.contains(key))
                d.clearedKeys.insert(key);
        }
    });
}

// ---- The tray ----

FontChoice StudioModel::chosenFont() {
    const LegendStyle& style = theme().legends;
    if (style.family) {
        const std::string family = *style.family;
        if (isInstalled(family))
            return FontChoice::installed(family);
    }
    return FontChoice::named(theme().legends.font);
}

std::optional<CaseChoice> StudioModel::chosenCase() {
    if (const auto& edit = draft().edits.caseChoice())
        return *edit;
    const PlateStyle& plate = theme().plate;
    if (plate.material == PlateMaterial::none)
        return CaseChoice::noCase;
    for (CaseChoice c : allCaseChoices()) {
        const PlateStyle studio = StudioPalettes::plate(c);
        if (studio.fill == plate.fill && studio.material == plate.material)
            return c;
    }
    return std::nullopt;
}

bool StudioModel::isChosen(const TrayTile& tile) {
    struct Visitor {
        StudioModel& model;
        bool operator()(CapProfile p) const { return model.theme().caps.profile == p; }
        bool operator()(const Palette& q) const {
            return model.draft().pickedColours() ==
                   StudioDraft::PickedColours{q.letters, q.modifiers, q.accent};
        }
        bool operator()(const FontChoice& f) const { return model.chosenFont() == f; }
        bool operator()(TrayTile::OtherFont) const { return !model.chosenFont().namedFont().has_value(); }
        bool operator()(LegendPlacement p) const { return model.theme().legends.placement == p; }
        bool operator()(PressChoice c) const { return rawValue(model.theme().press.effect) == rawValue(c); }
        bool operator()(BacklightMode m) const { return model.theme().backlight.mode == m; }
        bool operator()(const NamedColour& s) const { return model.theme().backlight.colour == s.colour; }
        bool operator()(CaseChoice c) const { return model.chosenCase() == c; }
        bool operator()(PillStyle s) const { return model.theme().pill == s; }
        bool operator()(const TrayTile::Sound& s) const { return model.theme().sound == s.id; }
    };
    return std::visit(Visitor{*this}, tile.value);
}

void StudioModel::pick(const TrayTile& tile) {
    if (std::holds_alternative<TrayTile::OtherFont>(tile.value))
        return;
    struct Mutation {
        const TrayTile& tile;
        void operator()(StudioDraft& d) const {
            StudioEdits& e = d.edits;
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, CapProfile>) {
                        e.setProfile(v);
                        e.setCorners(std::nullopt);
                        e.setDepth(std::nullopt);
                    } else if constexpr (std::is_same_v<V, Palette>) {
                        e.setLetters(v.letters);
                        e.setModifiers(v.modifiers);
                        e.setAccent(v.accent);
                        e.setLegend(v.legend);
                    } else if constexpr (std::is_same_v<V, FontChoice>) {
                        e.setFont(v);
                    } else if constexpr (std::is_same_v<V, LegendPlacement>) {
                        e.setPlacement(v);
                    } else if constexpr (std::is_same_v<V, PressChoice>) {
                        e.setPress(v);
                    } else if constexpr (std::is_same_v<V, BacklightMode>) {
                        e.setLight(v);
                    } else if constexpr (std::is_same_v<V, NamedColour>) {
                        e.setLightColour(v.colour);
                    } else if constexpr (std::is_same_v<V, CaseChoice>) {
                        e.setCaseChoice(v);
                    } else if constexpr (std::is_same_v<V, PillStyle>) {
                        e.setPill(v);
                    } else if constexpr (std::is_same_v<V, TrayTile::Sound>) {
                        e.setSound(StudioEdits::SoundChoice(v.id));
                    }
                },
                tile.value);
        }
    };
    const Mutation mutation{tile};
    StudioDraft trial = draft();
    mutation(trial);
    // A pick that changes nothing visible records no step.
    if (!(trial.build() == theme()))
        change(mutation);
    if (const auto* sound = std::get_if<TrayTile::Sound>(&tile.value); sound && onSoundPicked)
        onSoundPicked(sound->id);
}

std::vector<std::string> StudioModel::notes(StudioTab tab) {
    switch (tab) {
        case StudioTab::colours: {
            std::vector<std::string> texts;
            for (const LegibilityWarning& w : warnings())
                texts.push_back(w.text);
            return texts;
        }
        case StudioTab::legends:
            if (auto note = fontNote())
                return {*note};
            return {};
        case StudioTab::press:
            return {std::string(StudioCopy::fadeNote)};
        case StudioTab::light:
            return {std::string(StudioCopy::waveNote)};
        case StudioTab::pill:
            return {std::string(StudioCopy::pillNote)};
        case StudioTab::sound:
            return {soundNote()};
        case StudioTab::caps:
        case StudioTab::plate:
            return {};
    }
    return {};
}

std::string StudioModel::soundNote() const {
    return onSoundPicked ? std::string(StudioCopy::soundNoteWithPreview) : StudioCopy::soundNote();
}

double StudioModel::value(TraySlider slider) {
    return sliderValue(slider, theme());
}

void StudioModel::beginSlide(TraySlider slider) {
    beginGesture();
    sliding_ = slider;
}

void StudioModel::slide(TraySlider slider, double to) {
    // A value that is not finite has no place on the slider's grid: it is ignored.
    const std::optional<double> s = snapped(slider, to);
    if (!s || *s == value(slider))
        return;
    const auto mutation = [slider, v = *s](StudioDraft& d) { setSlider(d.edits, slider, v); };
    if (sliding_ == slider)
        changeDuringGesture(mutation);
    else
        change(mutation);
}

void StudioModel::endSlide() {
    if (sliding_)
        endGesture();
}

ThemeColor StudioModel::colour(TrayWell well) {
    const StudioDraft::PickedColours picked = draft().pickedColours();
    switch (well) {
        case TrayWell::letters:
            return picked.letters;
        case TrayWell::modifiers:
            return picked.modifiers;
        case TrayWell::accent:
            return picked.accent;
        case TrayWell::legend:
            return draft().edits.legend().value_or(draft().base().legends.alpha);
        case TrayWell::light:
            return theme().backlight.colour;
    }
    return {};
}

void StudioModel::dragColour(const ThemeColor& colour, TrayWell well) {
    if (!acceptsColourTicks)
        return;
    if (trayWellDrag_ != well) {
        endRunningColourDrag();
        beginGesture();
        trayWellDrag_ = well;
    }
    changeDuringGesture([&](StudioDraft& d) { setWell(d.edits, well, colour); });
}

}  // namespace orvanta
