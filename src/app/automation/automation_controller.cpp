#include "app/automation/automation_controller.h"

#include <fmt/format.h>
#include <algorithm>

#include "app/automation/automation_exports.h"
#include "app/automation/automation_intents.h"
#include "app/automation/automation_layers.h"
#include "app/automation/document_opener.h"
#include "app/shell/settings_slot.h"
#include "app/shell/window_hosting.h"
#include "core/automation/key_name.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& automationControllerLog() {
    static const Logger logger(LogCategory::automation);
    return logger;
}

}  // namespace

// MARK: the small parts

bool BriefShowPolicy::isShown(bool personVisible) {
    if (briefShow_)
        return true;
    auto inner = inner_.lock();
    return inner ? inner->isShown(personVisible) : personVisible;
}

bool BriefShowPolicy::personToggled(bool personVisible) {
    return toggled(personVisible, false);
}

bool BriefShowPolicy::askedToggled(bool personVisible) {
    return toggled(personVisible, true);
}

bool BriefShowPolicy::standsAside(bool personVisible) {
    auto inner = inner_.lock();
    return inner && inner->standsAside(personVisible);
}

bool BriefShowPolicy::toggled(bool personVisible, bool asked) {
    auto inner = inner_.lock();
    if (briefShow_) {
        briefShow_ = false;
        // Without the brief showing the overlay would be hidden: the toggle only ends the showing.
        if (!(inner ? inner->isShown(personVisible) : personVisible))
            return personVisible;
    }
    if (!inner)
        return !personVisible;
    return asked ? inner->askedToggled(personVisible) : inner->personToggled(personVisible);
}

std::optional<AutomationApps::App> AutomationApps::app(const std::string& identifier) {
    if (auto found = apps_.find(identifier); found != apps_.end()) {
        order_.remove(identifier);
        order_.push_back(identifier);
        return found->second;
    }
    std::optional<App> answer = lookup_ ? lookup_(identifier) : std::nullopt;
    const bool full = order_.size() >= capacity;
    apps_.emplace(identifier, answer);
    order_.push_back(identifier);
    if (full) {
        apps_.erase(order_.front());
        order_.pop_front();
    }
    return answer;
}

std::optional<std::string> AutomationApps::name(const std::string& identifier) {
    auto found = app(identifier);
    if (!found)
        return std::nullopt;
    return found->name;
}

// MARK: the executor

AutomationController::AutomationController(Parts parts) : parts_(std::move(parts)), apps_(parts_.appLookup) {
    if (!parts_.overlay)
        return;
    std::weak_ptr<AutomationController*> weak = self_;
    parts_.overlay->setTemporaryLayerApps([weak](const std::string& identifier) {
        auto self = weak.lock();
        return self && *self && (*self)->apps_.app(identifier).has_value();
    });
    parts_.overlay->observeShown([weak](bool shown) {
        if (auto self = weak.lock(); self && *self)
            (*self)->overlayShownChanged(shown);
    });
}

AutomationController::~AutomationController() {
    *self_ = nullptr;
    if (parts_.scheduler && briefShowing_)
        parts_.scheduler->cancel();
}

std::string_view AutomationController::roadName(AutomationSource source) {
    switch (source) {
        case AutomationSource::url:
            return "A link";
        case AutomationSource::notification:
            return "A notification";
        case AutomationSource::commandLine:
            return "The command-line tool";
        case AutomationSource::intent:
            return "A session-bus intent";
    }
    return "";
}

const std::string& AutomationController::overlayNotThere() {
    static const std::string text = "The overlay is not there yet. Try again in a moment.";
    return text;
}

std::string_view AutomationController::clickToTypeNotAsAsked(bool on) {
    if (on)
        return "Click to Type could not be turned on: it works only while the board is on screen, where "
               "Orvanta may type.";
    return "Click to Type could not be turned off. Try again in a moment.";
}

const std::string& AutomationController::notAnOrvantaFile() {
    static const std::string text =
        fmt::format("file must end in .{}, .{} or .{}.", Brand::layer.fileExtension,
                    Brand::theme.fileExtension, Brand::sheet.fileExtension);
    return text;
}

void AutomationController::logLine(std::string_view line) const {
    if (parts_.log)
        parts_.log(std::string(line));
}

AutomationOutcome AutomationController::ignore(std::string_view verb, std::string reason,
                                               AutomationSource source) {
    logLine(fmt::format("{} asked for {}: {}", roadName(source), verb, reason));
    return AutomationOutcome::ignoring(std::move(reason));
}

AutomationOutcome AutomationController::failFile(std::string_view verb, std::string reason,
                                                 AutomationSource source) {
    logLine(fmt::format("{} asked for {}: {}", roadName(source), verb, reason));
    return AutomationOutcome::fileFailure(std::move(reason));
}

AutomationOutcome AutomationController::answeredByWrites(std::string_view verb, AutomationSource source,
                                                         const std::function<AutomationOutcome()>& command,
                                                         const bool* keepsASetting) {
    UserDefaults* settings = parts_.settings ? parts_.settings() : nullptr;
    const std::uint64_t failedBefore = settings ? settings->failedSaves() : 0;
    AutomationOutcome outcome = [&] {
        const WindowHosting::ScriptScope script;
        return command();
    }();
    if (!outcome.isDone() || !settings)
        return outcome;
    // Whatever the command changed is in effect for this run either way; a script hears whether it was kept:
    // one of the settings saves it made failed, so it is not answered as done. A choice that was made
    // already may still be held only in memory: it is written now, and answered by that write.
    const bool failed =
        settings->failedSaves() > failedBefore ||
        (keepsASetting && *keepsASetting && !settings->holdsEveryChange() && !settings->writePending());
    if (failed)
        return failFile(verb, settingsNotSaved(settings->saveProblem().value_or(SaveProblem::other)), source);
    return outcome;
}

bool AutomationController::keepsASetting(const AutomationCommand& command) const {
    return std::visit(
        [this](const auto& request) {
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, AutomationCommand::Hide> ||
                          std::is_same_v<Request, AutomationCommand::Profile> ||
                          std::is_same_v<Request, AutomationCommand::Theme>) {
                return true;
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Show> ||
                                 std::is_same_v<Request, AutomationCommand::LayerShow>) {
                // A timed showing leaves the person's choice as it is.
                return !request.options.hideAfterMS;
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Toggle>) {
                return !request.options.hideAfterMS ||
                       (parts_.overlay && parts_.overlay->isThere() && parts_.overlay->countsShown());
            } else {
                return false;
            }
        },
        command.value);
}

AutomationOutcome AutomationController::refuse(const AutomationError& error, AutomationSource source) {
    std::string sentence = error.message();
    logLine(fmt::format("{} was not done: {}", roadName(source), sentence));
    return AutomationOutcome::ignoring(std::move(sentence));
}

AutomationOutcome AutomationController::refuseNotification(std::string_view verb, std::string_view reason) {
    logLine(fmt::format("A notification for {} was not done: {}", verb, reason));
    return AutomationOutcome::ignoring(std::string(reason));
}

CommandKeyMap AutomationController::keyMap() const {
    return parts_.keyMap ? parts_.keyMap() : CommandKeyMap::us();
}

AutomationOutcome AutomationController::perform(const AutomationCommand& command, AutomationSource source) {
    return performing(command, source, nullptr);
}

void AutomationController::perform(const AutomationCommand& command, AutomationSource source, Answer answer) {
    // An import is answered once its document has landed, an export once its file is written.
    const bool later = (std::holds_alternative<AutomationCommand::ImportFile>(command.value) ||
                        std::holds_alternative<AutomationCommand::Export>(command.value)) &&
                       answer;
    const AutomationOutcome outcome = performing(command, source, later ? answer : nullptr);
    if (answer && (!later || !outcome.isDone()))
        answer(outcome);
}

AutomationOutcome AutomationController::performing(const AutomationCommand& command, AutomationSource source,
                                                   Answer landed) {
    bool keeps = false;
    return answeredByWrites(
        command.verb(), source,
        [&] {
            // Asked before: a toggle keeps the choice when it hides.
            keeps = keepsASetting(command);
            AutomationOutcome outcome = dispatching(command, source, std::move(landed));
            if (std::holds_alternative<AutomationCommand::ClickToType>(command.value))
                keeps = clickToTypeAsAsked_;
            return outcome;
        },
        &keeps);
}

AutomationOutcome AutomationController::dispatching(const AutomationCommand& command, AutomationSource source,
                                                    Answer landed) {
    const std::string_view verb = command.verb();
    if (!command.isAllowed(source))
        return ignore(verb, AutomationError::notAllowed(std::string(verb)).message(), source);
    if (command.appsNamed().size() > AutomationCommand::maxApps)
        return ignore(verb, AutomationCommand::tooManyApps(), source);
    if (!parts_.overlay || !parts_.overlay->isThere())
        return ignore(verb, overlayNotThere(), source);

    return std::visit(
        [&](const auto& request) -> AutomationOutcome {
            (void)request;
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, AutomationCommand::Show>) {
                std::optional<Layer> layer;
                if (request.layer)
                    layer = temporaryLayer(*request.layer, request.options.fill);
                return showing(request.options, std::move(layer), verb, source);
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Hide>) {
                hiding(request.fadeOutMS);
                return AutomationOutcome::done();
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Toggle>) {
                if (parts_.overlay->countsShown()) {
                    hiding(request.options.fadeOutMS);
                    return AutomationOutcome::done();
                }
                std::optional<Layer> layer;
                if (request.layer)
                    layer = temporaryLayer(*request.layer, request.options.fill);
                return showing(request.options, std::move(layer), verb, source);
            } else if constexpr (std::is_same_v<Request, AutomationCommand::LayerShow>) {
                return showing(request.options, temporaryLayer(request.layer, request.options.fill), verb,
                               source);
            } else if constexpr (std::is_same_v<Request, AutomationCommand::LayerReset>) {
                endOverrides();
                return AutomationOutcome::done();
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Profile>) {
                return pickProfile(request.name, verb, source);
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Theme>) {
                return pickTheme(request.name, verb, source);
            } else if constexpr (std::is_same_v<Request, AutomationCommand::Export>) {
                return exportRoad(request, source, std::move(landed));
            } else if constexpr (std::is_same_v<Request, AutomationCommand::ImportFile>) {
                return importRoad(request, source, std::move(landed));
            } else if constexpr (std::is_same_v<Request, AutomationCommand::ClickToType>) {
                clickToTypeAsAsked_ = parts_.clickToType && parts_.clickToType(request.on);
                // It turns on only where the board is on screen and the program may type.
                if (!clickToTypeAsAsked_)
                    return ignore(verb, std::string(clickToTypeNotAsAsked(request.on)), source);
                return AutomationOutcome::done();
            } else {
                return layerRoad(command, source);
            }
        },
        command.value);
}

// MARK: showing and hiding

std::vector<AutomationListings::Candidate> AutomationController::themeCandidates() const {
    std::vector<AutomationListings::Candidate> candidates;
    for (const Theme& theme : BuiltInThemes::all())
        candidates.push_back({theme.id, theme.name});
    if (parts_.ownThemes)
        if (auto mine = parts_.ownThemes())
            for (const Theme& theme : *mine)
                candidates.push_back({theme.id, theme.name});
    return candidates;
}

std::optional<Theme> AutomationController::themeWithID(const std::string& id) const {
    if (parts_.ownThemes)
        if (auto mine = parts_.ownThemes())
            for (const Theme& theme : *mine)
                if (theme.id == id)
                    return theme;
    if (const Theme* builtIn = BuiltInThemes::theme(id))
        return *builtIn;
    return std::nullopt;
}

AutomationOutcome AutomationController::showing(const ShowOptions& options, std::optional<Layer> layer,
                                                std::string_view verb, AutomationSource source) {
    AutomationOverlay& overlay = *parts_.overlay;
    if (!overlay.isThere())
        return ignore(verb, overlayNotThere(), source);
    std::optional<Theme> theme;
    if (options.theme) {
        const auto candidates = themeCandidates();
        if (auto id = AutomationListings::match(*options.theme, candidates))
            theme = themeWithID(*id);
        if (!theme)
            return ignore(verb, AutomationError::badValue("theme").message(), source);
    }
    if (auto override = placement(options)) {
        placed_ = true;
        if (parts_.setPlacement)
            parts_.setPlacement(override);
    }
    if (theme) {
        drawnTheme_ = theme;
        overlay.setTemporaryTheme(theme);
    }
    if (layer)
        overlay.setTemporaryLayer(layer);
    if (!options.hideAfterMS) {
        if (briefShowing_)
            stopBriefShowing();
        overlay.showIfHidden();
    } else {
        briefShowing_ = true;
        briefFade_ = options.fadeOutMS ? static_cast<double>(*options.fadeOutMS) / 1000 : defaultBriefFade;
        if (parts_.visibility)
            parts_.visibility->setBriefShow(true);
        overlay.visibilityPolicyChanged();
        if (parts_.scheduler) {
            std::weak_ptr<AutomationController*> weak = self_;
            parts_.scheduler->schedule(static_cast<double>(*options.hideAfterMS) / 1000, [weak] {
                if (auto self = weak.lock(); self && *self)
                    (*self)->briefShowingEnded();
            });
        }
    }
    if (!overlay.countsShown())
        endOverrides();
    return AutomationOutcome::done();
}

void AutomationController::stopBriefShowing() {
    briefShowing_ = false;
    if (parts_.scheduler)
        parts_.scheduler->cancel();
    if (parts_.visibility)
        parts_.visibility->setBriefShow(false);
}

void AutomationController::briefShowingEnded() {
    if (!briefShowing_ || !parts_.overlay || !parts_.overlay->isThere())
        return;
    briefShowing_ = false;
    parts_.overlay->setNextHideFade(briefFade_);
    if (parts_.visibility)
        parts_.visibility->setBriefShow(false);
    parts_.overlay->visibilityPolicyChanged();
    parts_.overlay->setNextHideFade(std::nullopt);
    endOverrides();
    automationControllerLog().trace("the timed showing ended: the overlay {}",
                                    parts_.overlay->countsShown() ? "stays" : "hides");
}

void AutomationController::hiding(std::optional<int64_t> fadeOutMS) {
    AutomationOverlay& overlay = *parts_.overlay;
    if (!overlay.isThere())
        return;
    if (briefShowing_) {
        briefShowing_ = false;
        if (parts_.scheduler)
            parts_.scheduler->cancel();
    }
    overlay.setNextHideFade(fadeOutMS ? static_cast<double>(*fadeOutMS) / 1000 : defaultBriefFade);
    if (overlay.countsShown())
        overlay.toggleVisible();
    overlay.setNextHideFade(std::nullopt);
    endOverrides();
}

void AutomationController::endOverrides() {
    if (placed_) {
        placed_ = false;
        if (parts_.setPlacement)
            parts_.setPlacement(std::nullopt);
    }
    if (drawnTheme_) {
        const Theme drawn = std::exchange(drawnTheme_, std::nullopt).value();
        // A temporary theme somebody else put on meanwhile stays.
        if (parts_.overlay && parts_.overlay->temporaryTheme() == drawn)
            parts_.overlay->setTemporaryTheme(std::nullopt);
    }
    if (parts_.overlay && parts_.overlay->isThere() && parts_.overlay->temporaryLayer())
        parts_.overlay->setTemporaryLayer(std::nullopt);
}

void AutomationController::overlayShownChanged(bool shown) {
    if (shown)
        return;
    if (briefShowing_) {
        briefShowing_ = false;
        if (parts_.scheduler)
            parts_.scheduler->cancel();
    }
    if (parts_.visibility)
        parts_.visibility->setBriefShow(false);
    endOverrides();
}

std::optional<PlacementOverride> AutomationController::placement(const ShowOptions& options) const {
    if (!options.position && !options.screen && !options.width)
        return std::nullopt;
    const auto frame = parts_.overlay->boardFrame();
    if (!frame)
        return std::nullopt;
    const std::vector<DisplayInfo> displays =
        parts_.displays ? parts_.displays() : std::vector<DisplayInfo>{};
    const Screens screens = parts_.screens ? parts_.screens() : Screens{};
    PlacementResolver::Screens resolver{displays, screens.names, screens.numbers, std::nullopt};
    if (auto current = OverlayPlacement::displayContainingMostOf(*frame, displays))
        resolver.current = current->id;
    return PlacementResolver::override(options, ScreenSize{frame->width, frame->height},
                                       parts_.overlay->drawnUnit(), resolver);
}

Layer AutomationController::temporaryLayer(const TemporaryLayerSpec& spec, std::optional<FillMode> fill) {
    const CommandKeyMap map = keyMap();
    std::map<KeyID, LayerKey> keys;
    // The requested names are ordered: where two names give one key, the first in text order wins.
    for (const auto& [name, assignment] : spec.keys) {
        const auto key = KeyName::key(name, map);
        if (!key || keys.contains(*key))
            continue;
        keys.emplace(*key, assignment.layerKey([this](const std::string& id) { return apps_.name(id); }));
    }
    return Layer(UUID::random(), spec.name.value_or(""), false, LayerKind::custom, LayerTrigger{},
                 std::nullopt, std::nullopt, fill, std::move(keys));
}

// MARK: profiles and themes

AutomationOutcome AutomationController::pickProfile(const std::string& name, std::string_view verb,
                                                    AutomationSource source) {
    AutomationProfiles* profiles = parts_.profiles ? parts_.profiles() : nullptr;
    if (!profiles)
        return ignore(verb, "There are no profiles to pick from.", source);
    const auto candidates = profiles->profiles();
    const auto id = AutomationListings::match(name, candidates);
    const auto uuid = id ? UUID::parse(*id) : std::nullopt;
    if (!uuid)
        return ignore(
            verb,
            "name must name one profile, by its id or its name. No profile has it, or more than one "
            "does.",
            source);
    profiles->choose(*uuid);
    return AutomationOutcome::done();
}

AutomationOutcome AutomationController::pickTheme(const std::string& name, std::string_view verb,
                                                  AutomationSource source) {
    const auto candidates = themeCandidates();
    const auto id = AutomationListings::match(name, candidates);
    if (!id)
        return ignore(
            verb, "name must name one theme, by its id or its name. No theme has it, or more than one does.",
            source);
    drawnTheme_.reset();
    parts_.overlay->select(*id);
    return AutomationOutcome::done();
}

std::vector<AutomationChoice> AutomationController::themeChoices() const {
    std::vector<AutomationChoice> choices;
    for (const Theme& theme : BuiltInThemes::all())
        choices.push_back({theme.id, theme.name, theme.family});
    if (parts_.ownThemes)
        if (auto mine = parts_.ownThemes())
            for (const Theme& theme : *mine)
                choices.push_back({theme.id, theme.name, "Mine"});
    return choices;
}

std::vector<AutomationChoice> AutomationController::profileChoices() const {
    std::vector<AutomationChoice> choices;
    if (AutomationProfiles* profiles = parts_.profiles ? parts_.profiles() : nullptr)
        for (auto& candidate : profiles->profiles())
            choices.push_back({candidate.id, candidate.name, std::nullopt});
    return choices;
}

std::vector<AutomationChoice> AutomationController::layerChoices() const {
    std::vector<AutomationChoice> choices;
    if (AutomationLayerEditing* layers = parts_.layers ? parts_.layers() : nullptr)
        for (const Layer& layer : layers->layers()) {
            if (layer.name.empty())
                choices.push_back({layer.id.string(), layer.trigger.title(), std::nullopt});
            else
                choices.push_back({layer.id.string(), layer.name, layer.trigger.title()});
        }
    return choices;
}

// MARK: layers, files and saved layers

AutomationOutcome AutomationController::layerRoad(const AutomationCommand& command, AutomationSource source) {
    const std::string_view verb = command.verb();
    AutomationLayerEditing* editor = parts_.layers ? parts_.layers() : nullptr;
    if (!editor)
        return ignore(verb, "There are no layers in this build.", source);
    AutomationLayers layers(*editor, keyMap(), [this](const std::string& id) { return apps_.name(id); });
    std::optional<std::string> refusal;
    if (const auto* store = std::get_if<AutomationCommand::LayerStore>(&command.value))
        refusal = layers.store(store->layer);
    else if (const auto* edit = std::get_if<AutomationCommand::LayerEdit>(&command.value))
        refusal = layers.edit(edit->selector, edit->changes);
    else if (const auto* remove = std::get_if<AutomationCommand::LayerRemove>(&command.value))
        refusal = layers.remove(remove->selector);
    if (refusal && *refusal == AutomationLayers::couldNotTrash())
        return failFile(verb, std::move(*refusal), source);
    if (refusal)
        return ignore(verb, std::move(*refusal), source);
    // A script that changed a layer may read the layers file next: the change is written before it is
    // answered, and one that could not be written is not answered as done (it stays to be written).
    if (!editor->saveNow())
        return failFile(verb, std::string(message(ExportRefusal::couldNotWrite)), source);
    return AutomationOutcome::done();
}

AutomationOutcome AutomationController::exportRoad(const AutomationCommand::Export& request,
                                                   AutomationSource source, Answer written) {
    AutomationExports* exports = parts_.exports ? parts_.exports() : nullptr;
    if (!exports)
        return ignore("export", "This build has no files to read or write.", source);
    std::weak_ptr<AutomationController*> weak = self_;
    auto answer = exports->exportFile(
        request.kind, request.file, request.name, request.app,
        [weak, source, written](std::expected<std::string, ExportRefusal> result) {
            auto self = weak.lock();
            AutomationOutcome outcome = AutomationOutcome::done();
            if (!result)
                outcome = self && *self
                              ? (*self)->failFile("export", std::string(message(result.error())), source)
                              : AutomationOutcome::fileFailure(std::string(message(result.error())));
            if (written)
                written(outcome);
        });
    if (!answer)
        return failFile("export", std::string(message(answer.error())), source);
    return AutomationOutcome::done();
}

AutomationOutcome AutomationController::importRoad(const AutomationCommand::ImportFile& request,
                                                   AutomationSource source, Answer landed) {
    DocumentOpener* documents = parts_.documents ? parts_.documents() : nullptr;
    if (!documents)
        return ignore("import", "This build has no files to read or write.", source);
    const std::filesystem::path path(request.file);
    if (!DocumentOpener::kind(path))
        return ignore("import", notAnOrvantaFile(), source);
    std::weak_ptr<AutomationController*> weak = self_;
    const auto refused = [weak, source, landed] {
        static const std::string sentence = "file names no file that can be read. Name a file that is there.";
        if (auto self = weak.lock(); self && *self)
            (*self)->ignore("import", sentence, source);
        if (landed)
            landed(AutomationOutcome::ignoring(sentence));
    };
    const bool taken =
        documents->open(path, refused, [weak, source, landed](std::optional<std::string> failure) {
            AutomationOutcome outcome = AutomationOutcome::done();
            if (failure) {
                auto self = weak.lock();
                outcome = self && *self ? (*self)->failFile("import", std::move(*failure), source)
                                        : AutomationOutcome::fileFailure(std::move(*failure));
            }
            if (landed)
                landed(outcome);
        });
    if (!taken)
        return ignore("import", "This build has no files to read or write.", source);
    return AutomationOutcome::done();
}

Layer AutomationController::showOnlyCopy(const Layer& layer, const LegendSet& legends) {
    std::map<KeyID, LayerKey> keys;
    const InstalledTest noneInstalled = [](const std::string&) { return false; };
    for (const auto& [key, original] : layer.keys) {
        if (!Layer::canTake(key))
            continue;
        const bool onlyShows = std::holds_alternative<LayerAction::OpenApp>(original.action.value) ||
                               std::holds_alternative<LayerAction::ShowSymbol>(original.action.value);
        if (onlyShows) {
            keys.emplace(key, LayerKey(original.action, original.display, original.caption));
            continue;
        }
        const CapFace face = original.face(legends, noneInstalled);
        std::optional<std::string> caption = original.caption;
        if (!caption)
            if (const auto* text = std::get_if<CapFace::Text>(&face.value))
                caption = text->text;
        keys.emplace(
            key, LayerKey(LayerAction{LayerAction::ShowSymbol{"keyboard", caption}}, face, original.caption));
    }
    return Layer(UUID::random(), layer.name, false, LayerKind::custom, LayerTrigger{}, std::nullopt,
                 std::nullopt, layer.fill(), std::move(keys));
}

AutomationOutcome AutomationController::showSavedLayer(const UUID& id, int seconds, AutomationSource source) {
    return answeredByWrites("layer/show", source, [&] { return showingSavedLayer(id, seconds, source); });
}

AutomationOutcome AutomationController::showingSavedLayer(const UUID& id, int seconds,
                                                          AutomationSource source) {
    const AutomationCommand probe{AutomationCommand::LayerShow{}};
    if (!probe.isAllowed(source))
        return ignore("layer/show", AutomationError::notAllowed("layer/show").message(), source);
    if (!parts_.overlay || !parts_.overlay->isThere())
        return ignore("layer/show", overlayNotThere(), source);
    AutomationLayerEditing* editor = parts_.layers ? parts_.layers() : nullptr;
    std::optional<Layer> saved;
    if (editor)
        for (const Layer& layer : editor->layers())
            if (layer.id == id)
                saved = layer;
    if (!saved)
        return ignore("layer/show", IntentsCopy::layerGone(), source);
    ShowOptions options;
    options.hideAfterMS =
        static_cast<int64_t>(std::clamp(seconds, minSavedLayerSeconds, maxSavedLayerSeconds)) * 1000;
    return showing(options, showOnlyCopy(*saved, parts_.overlay->legends()), "layer/show", source);
}

}  // namespace orvanta
