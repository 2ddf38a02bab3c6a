#include "app/layers/layer_editor_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/brand.h"
#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/keys/text_limits.h"
#include "core/layers/apps_layer_builder.h"
#include "core/layers/layer_codec.h"
#include "core/layers/layer_document_name.h"
#include "core/layers/layers_copy.h"
#include "core/layers/symbol_catalog.h"
#include "core/text/unicode.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"

namespace orvanta {

namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view text, bool lineBreaksToo = true) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    const auto blank = [lineBreaksToo](char32_t c) {
        if (!unicode::isWhiteSpace(c))
            return false;
        const bool lineBreak = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
        return lineBreaksToo || !lineBreak;
    };
    std::size_t start = 0, end = scalars.size();
    while (start < end && blank(scalars[start]))
        ++start;
    while (end > start && blank(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

bool sameScope(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a == b;
}

bool madeByAutomation(const Layer& layer) {
    const auto found = layer.extras.find("madeBy");
    if (found == layer.extras.end())
        return false;
    const std::string* text = found->second.asString();
    return text && *text == "automation";
}

}  // namespace

std::optional<std::string> LayerEditorModel::TriggerCheck::message(const LayerTrigger& trigger) const {
    switch (kind) {
        case Kind::ok:
        case Kind::needsReview:
            return std::nullopt;
        case Kind::catchesTyping:
            return std::string(LayersCopy::catchesTyping);
        case Kind::empty:
            return std::string(LayersCopy::emptyTrigger);
        case Kind::usedBy:
            return LayersCopy::usedBy(holder, trigger.title());
    }
    return std::nullopt;
}

const std::vector<double>& LayerEditorModel::delayChoices() {
    static const std::vector<double> choices{0, 0.2, 0.4, 0.6};
    return choices;
}

const LayerTrigger& LayerEditorModel::newLayerTrigger() {
    static const LayerTrigger trigger({TriggerPart(TriggerModifier::shift, TriggerPart::Side::right),
                                       TriggerPart(TriggerModifier::command, TriggerPart::Side::right)});
    return trigger;
}

const std::set<KeyID>& LayerEditorModel::mediaTopRow() {
    static const std::set<KeyID> keys{KeyID::f1, KeyID::f2,  KeyID::f7,  KeyID::f8,
                                      KeyID::f9, KeyID::f10, KeyID::f11, KeyID::f12};
    return keys;
}

LayerFileKind LayerEditorModel::fileKind() {
    return {std::string(Brand::name) + " layers", {std::string(LayerCodec::fileExtension)}};
}

std::vector<LayerFileKind> LayerEditorModel::readableKinds() {
    return {fileKind(), {"Fennick layers", {"fennicklayer"}}};
}

LayerEditorModel::LayerEditorModel(LayerController& controller, LayerStore& store, LayerApplications& apps,
                                   Providers providers)
    : controller_(controller),
      store_(store),
      apps_(apps),
      providers_(std::move(providers)),
      layers_(store.layers()) {
    store_.onSaveProblemChanged = [weak = std::weak_ptr<LayerEditorModel*>(self_)] {
        if (auto self = weak.lock(); self && *self)
            Q_EMIT(*self)->changed();
    };
}

LayerEditorModel::~LayerEditorModel() {
    *self_ = nullptr;
    store_.onSaveProblemChanged = nullptr;
}

// Selection.

void LayerEditorModel::setSelectedLayer(const std::optional<UUID>& id) {
    if (id == selectedLayer_)
        return;
    selectedLayer_ = id;
    setSelectedKey(std::nullopt);
    triggerProblem_.reset();
    appsNote_.reset();
    importNote_.reset();
    Q_EMIT changed();
}

void LayerEditorModel::setSelectedKey(const std::optional<KeyID>& key) {
    if (key == selectedKey_)
        return;
    selectedKey_ = key;
    editingKind_.reset();
    Q_EMIT changed();
}

void LayerEditorModel::setEditingKind(const std::optional<ActionKind>& kind) {
    if (kind == editingKind_)
        return;
    editingKind_ = kind;
    Q_EMIT changed();
}

const Layer* LayerEditorModel::layer(const UUID& id) const {
    for (const Layer& layer : layers_)
        if (layer.id == id)
            return &layer;
    return nullptr;
}

const Layer* LayerEditorModel::layer() const {
    return selectedLayer_ ? layer(*selectedLayer_) : nullptr;
}

const LayerKey* LayerEditorModel::entry() const {
    const Layer* selected = layer();
    if (!selected || !selectedKey_)
        return nullptr;
    const auto found = selected->keys.find(*selectedKey_);
    return found == selected->keys.end() ? nullptr : &found->second;
}

LayerEditorModel::ActionKind LayerEditorModel::actionKind() const {
    if (editingKind_)
        return *editingKind_;
    const LayerKey* key = entry();
    return key ? kindOf(key->action) : ActionKind::none;
}

std::optional<std::string> LayerEditorModel::problem() const {
    if (store_.saveProblem())
        return store_.saveProblem();
    return store_.loadProblem();
}

std::unordered_set<UUID> LayerEditorModel::imported() const {
    std::unordered_set<UUID> ids;
    for (const Layer& layer : layers_)
        if (layer.needsReview)
            ids.insert(layer.id);
    return ids;
}

void LayerEditorModel::reload() {
    layers_ = store_.layers();
    if (selectedLayer_ && !layer(*selectedLayer_))
        setSelectedLayer(std::nullopt);
    followTrigger();
    if (!selectedLayer_) {
        for (const Layer& layer : layers_) {
            if (layer.needsReview) {
                setSelectedLayer(layer.id);
                break;
            }
        }
    }
    apps_.refresh();
    Q_EMIT changed();
}

bool LayerEditorModel::saveNow() {
    const bool saved = store_.saveNow();
    // An import not yet written when a write it waits for fails is refused: asked again, it is found.
    if (!saved && lastImport_ && store_.writes() == lastImport_->writes)
        lastImport_->refused = true;
    return saved;
}

// Commits.

bool LayerEditorModel::commit(std::vector<Layer> list) {
    // A file larger than the reader takes would be set aside at the next launch, and every layer with it.
    if (!store_.fits(list)) {
        importNote_ = LayersCopy::importWouldOverfill();
        Q_EMIT changed();
        return false;
    }
    store_.setLayers(std::move(list));
    layers_ = store_.layers();
    followTrigger();
    controller_.layersChanged();
    Q_EMIT changed();
    return true;
}

bool LayerEditorModel::update(const UUID& id, const std::function<void(Layer&)>& change) {
    std::vector<Layer> list = layers_;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Layer& l) { return l.id == id; });
    if (found == list.end())
        return false;
    change(*found);
    return commit(std::move(list));
}

// Words.

std::string LayerEditorModel::title(ActionKind kind) {
    switch (kind) {
        case ActionKind::none:
            return "None";
        case ActionKind::openApp:
            return "Open App";
        case ActionKind::typeText:
            return "Type Text";
        case ActionKind::sendShortcut:
            return "Send Shortcut";
        case ActionKind::showSymbol:
            return "Show Symbol";
    }
    return "None";
}

std::string LayerEditorModel::title(DisplayKind kind) {
    switch (kind) {
        case DisplayKind::automatic:
            return "Automatic";
        case DisplayKind::icon:
            return "App Icon";
        case DisplayKind::symbol:
            return "Symbol";
        case DisplayKind::text:
            return "Text";
    }
    return "Automatic";
}

LayerEditorModel::ActionKind LayerEditorModel::kindOf(const std::optional<LayerAction>& action) {
    if (!action)
        return ActionKind::none;
    switch (action->value.index()) {
        case 0:
            return ActionKind::openApp;
        case 1:
            return ActionKind::typeText;
        case 2:
            return ActionKind::sendShortcut;
        default:
            return ActionKind::showSymbol;
    }
}

LayerEditorModel::DisplayKind LayerEditorModel::kindOf(const std::optional<CapFace>& display) {
    if (!display)
        return DisplayKind::automatic;
    if (std::holds_alternative<CapFace::Text>(display->value))
        return DisplayKind::text;
    if (std::holds_alternative<CapFace::Symbol>(display->value) ||
        std::holds_alternative<CapFace::SymbolCaption>(display->value))
        return DisplayKind::symbol;
    if (std::holds_alternative<CapFace::AppIcon>(display->value))
        return DisplayKind::icon;
    return DisplayKind::automatic;
}

bool LayerEditorModel::isInstalled(const std::string& bundleID) const {
    return providers_.appURL && providers_.appURL(bundleID).has_value();
}

LayerFace LayerEditorModel::face(const Layer& layer) const {
    return layer.face(providers_.legends(), [this](const std::string& id) { return isInstalled(id); });
}

std::string LayerEditorModel::title(KeyID key, const LegendSet& legends) {
    const std::string text = Combo::glyph(key, legends).string();
    const std::string_view code = rawValue(key);
    if (code.starts_with("Numpad") || code == "NumLock")
        return "Keypad " + text;
    return text;
}

std::vector<LayerEditorModel::BoardKey> LayerEditorModel::boardKeys() const {
    const LegendSet legends = providers_.legends();
    const KeyboardGeometry geometry = providers_.geometry();
    std::vector<BoardKey> keys;
    std::set<KeyID> seen;
    for (const KeyCap& cap : geometry.caps) {
        if (!Layer::canTake(cap.id) || !seen.insert(cap.id).second)
            continue;
        keys.push_back({cap.id, title(cap.id, legends)});
    }
    return keys;
}

std::vector<LayerEditorModel::KeyChoice> LayerEditorModel::keyChoices(const Layer& layer) const {
    std::vector<KeyChoice> choices;
    for (const BoardKey& key : boardKeys()) {
        const auto found = layer.keys.find(key.key);
        const std::string what =
            found == layer.keys.end() ? std::string(LayersCopy::noAction) : summary(found->second.action);
        choices.push_back({key.key, key.title, key.title + ", " + what});
    }
    return choices;
}

std::optional<std::string> LayerEditorModel::appName(const std::string& bundleID) const {
    if (auto name = apps_.name(bundleID))
        return name;
    if (providers_.appURL)
        if (auto url = providers_.appURL(bundleID))
            return url->stem().string();
    return std::nullopt;
}

std::string LayerEditorModel::summary(const LayerAction& action) const {
    if (const auto* app = std::get_if<LayerAction::OpenApp>(&action.value)) {
        if (!isInstalled(app->bundleID))
            return LayersCopy::opensMissing(app->bundleID);
        return LayersCopy::opens(appName(app->bundleID).value_or(app->bundleID), app->bundleID);
    }
    if (const auto* typed = std::get_if<LayerAction::TypeText>(&action.value)) {
        std::string shown;
        for (const std::string& character : unicode::graphemeClusters(typed->text)) {
            const char32_t first = unicode::decodeUTF8(character).front();
            if ((first >= 0x0A && first <= 0x0D) || first == 0x85 || first == 0x2028 || first == 0x2029)
                shown += "↩";
            else if (first == U'\t')
                shown += "⇥";
            else
                shown += character;
        }
        return LayersCopy::types(shown);
    }
    if (const auto* shortcut = std::get_if<LayerAction::SendShortcut>(&action.value)) {
        std::vector<std::string> names;
        for (const KeyCapText& cap : shortcut->combo.keycaps(providers_.legends()))
            names.push_back(cap.isSymbol() ? SymbolWords::keyName(cap.string()) : cap.string());
        return LayersCopy::sends(joinKeyNames(names));
    }
    const auto& symbol = std::get<LayerAction::ShowSymbol>(action.value);
    return LayersCopy::shows(symbol.name, symbol.caption);
}

std::string LayerEditorModel::look(const LayerKey& key, const LegendSet& legends) const {
    const CapFace face = key.face(legends, [this](const std::string& id) { return isInstalled(id); });
    if (const auto* label = std::get_if<CapFace::Label>(&face.value))
        return LayersCopy::showsText(label->text);
    if (const auto* text = std::get_if<CapFace::Text>(&face.value))
        return LayersCopy::showsText(text->text);
    if (const auto* symbol = std::get_if<CapFace::Symbol>(&face.value))
        return "Shows " + SymbolWords::phrase(symbol->name);
    if (const auto* captioned = std::get_if<CapFace::SymbolCaption>(&face.value)) {
        const auto* app = std::get_if<LayerAction::OpenApp>(&key.action.value);
        if (captioned->symbol == LayerKey::missingAppSymbol && app)
            return LayersCopy::showsMissingApp(app->name);
        return LayersCopy::shows(captioned->symbol, captioned->caption);
    }
    const auto& icon = std::get<CapFace::AppIcon>(face.value);
    return LayersCopy::showsIcon(appName(icon.bundleID).value_or(icon.bundleID));
}

std::string LayerEditorModel::pillWords(const LayerKey& key) const {
    const bool noCaption = !key.caption || key.caption->empty();
    if (std::holds_alternative<LayerAction::SendShortcut>(key.action.value) && noCaption)
        return std::string(LayersCopy::pillNamesShortcut);
    return LayersCopy::pillSays(caption(
        key, [](const Combo&) { return std::optional<std::string>(); },
        [](const std::string&) { return true; }));
}

std::vector<LayerEditorModel::ReviewRow> LayerEditorModel::review(const Layer& layer) const {
    std::map<KeyID, int> order;
    const KeyboardGeometry geometry = providers_.geometry();
    for (std::size_t i = 0; i < geometry.caps.size(); ++i)
        order.emplace(geometry.caps[i].id, static_cast<int>(i));
    const LegendSet legends = providers_.legends();
    std::vector<KeyID> keys;
    for (const auto& [key, entry] : layer.keys)
        keys.push_back(key);
    const auto place = [&](KeyID key) {
        const auto found = order.find(key);
        return found == order.end() ? INT_MAX : found->second;
    };
    std::sort(keys.begin(), keys.end(), [&](KeyID a, KeyID b) {
        if (place(a) != place(b))
            return place(a) < place(b);
        return rawValue(a) < rawValue(b);
    });
    std::vector<ReviewRow> rows;
    for (KeyID key : keys) {
        const LayerKey& entry = layer.keys.at(key);
        ReviewRow row{key, title(key, legends), summary(entry.action),
                      LayersCopy::look(look(entry, legends), pillWords(entry)), std::nullopt};
        if (const auto* app = std::get_if<LayerAction::OpenApp>(&entry.action.value))
            if (providers_.appURL)
                if (auto url = providers_.appURL(app->bundleID))
                    row.detail = LayersCopy::appLocation(app->bundleID, url->string());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string LayerEditorModel::reviewIntro(const Layer& layer) const {
    return std::string(madeByAutomation(layer) ? LayersCopy::reviewIntroAutomation : LayersCopy::reviewIntro);
}

std::optional<std::string> LayerEditorModel::sharedTriggerNote(const Layer& layer) const {
    if (layer.enabled())
        return std::nullopt;
    for (const Layer& other : layers_) {
        if (other.id != layer.id && other.enabled() && sameScope(other.appScope, layer.appScope) &&
            other.trigger == layer.trigger)
            return LayersCopy::alsoUsedBy(other.name, layer.trigger.title());
    }
    return std::nullopt;
}

std::string LayerEditorModel::scopeTitle(const Layer& layer) const {
    if (!layer.appScope)
        return std::string(LayersCopy::allApps);
    return apps_.name(*layer.appScope).value_or(*layer.appScope);
}

std::optional<std::string> LayerEditorModel::mediaKeyNote(KeyID key) const {
    if (!mediaTopRow().contains(key))
        return std::nullopt;
    const KeyboardGeometry geometry = providers_.geometry();
    const KeyCap* f1 = geometry.cap(KeyID::f1);
    if (!f1 || !f1->fixedLabel || !f1->fixedLabel->symbol)
        return std::nullopt;
    if (providers_.fnKeysAreStandard && providers_.fnKeysAreStandard())
        return std::nullopt;
    return std::string(LayersCopy::mediaKey);
}

// Whole layers.

UUID LayerEditorModel::newLayer() {
    std::set<std::string> names;
    for (const Layer& layer : layers_)
        names.insert(layer.name);
    std::string name;
    for (int n = 1;; ++n) {
        name = std::string(LayersCopy::newLayerName) + " " + std::to_string(n);
        if (!names.contains(name))
            break;
    }
    Layer made(UUID::random(), name, true, LayerKind::custom, newLayerTrigger());
    const TriggerCheck result = check(made.trigger, std::nullopt, std::nullopt);
    made.setEnabled(result.isOK());
    std::vector<Layer> list = layers_;
    list.push_back(made);
    if (!commit(std::move(list)))
        return made.id;
    setSelectedLayer(made.id);
    if (!result.isOK()) {
        triggerProblem_ = result.message(made.trigger);
        Q_EMIT changed();
    }
    return made.id;
}

void LayerEditorModel::remove(const UUID& id) {
    const Layer* found = layer(id);
    if (!found)
        return;
    const std::string name = found->name;
    if (auto removed = removeQuietly(id); !removed && host)
        host->tell({std::string(Brand::name) + " could not move \u201C" + name + "\u201D to the Trash.",
                    "The layer is kept. Check that your disk has space, then try again."});
}

std::expected<void, FileError> LayerEditorModel::removeQuietly(const UUID& id) {
    const Layer* found = layer(id);
    if (!found)
        return {};
    if (auto trashed = store_.trash(*found); !trashed)
        return trashed;
    std::vector<Layer> list;
    for (const Layer& layer : layers_)
        if (layer.id != id)
            list.push_back(layer);
    // Taking layers away never makes the file larger; this commit cannot be refused.
    commit(std::move(list));
    if (selectedLayer_ == id)
        setSelectedLayer(std::nullopt);
    return {};
}

bool LayerEditorModel::put(const Layer& layer) {
    std::vector<Layer> list = layers_;
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Layer& l) { return l.id == layer.id; });
    if (found != list.end())
        *found = layer;
    else
        list.push_back(layer);
    return commit(std::move(list));
}

bool LayerEditorModel::menuToggle(const UUID& id) {
    const Layer* found = layer(id);
    if (!found)
        return true;
    return setEnabled(id, !found->enabled()).isOK();
}

void LayerEditorModel::tellNotALayerFile() {
    if (host)
        host->tell({"This file is not an " + std::string(Brand::name) + " layers file.",
                    "Choose a file that ends in ." + std::string(LayerCodec::fileExtension) + "."});
}

// The Apps layer.

std::vector<AppCandidate> LayerEditorModel::candidates(const std::vector<AppCandidate>& apps) const {
    std::vector<AppCandidate> kept;
    for (const AppCandidate& app : apps)
        if (app.bundleID != providers_.ownBundleID && isInstalled(app.bundleID))
            kept.push_back(app);
    return kept;
}

LayerEditorModel::AppsNote LayerEditorModel::notesFor(const Layer& layer,
                                                      const std::vector<AppCandidate>& unplaced) const {
    std::vector<std::string> names;
    for (const AppCandidate& app : unplaced)
        names.push_back(app.name);
    return {LayersCopy::appsHint(layer.trigger.title()), LayersCopy::noFreeKey(names)};
}

void LayerEditorModel::followTrigger() {
    // The note tells which keys to hold: a trigger changed since it was written is named anew.
    if (!appsNote_ || !selectedLayer_)
        return;
    if (const Layer* shown = layer(*selectedLayer_))
        appsNote_->hint = LayersCopy::appsHint(shown->trigger.title());
}

std::pair<UUID, std::vector<std::string>> LayerEditorModel::addAppsLayer() {
    const auto dock = candidates(providers_.dockApps ? providers_.dockApps() : std::vector<AppCandidate>{});
    const auto running =
        candidates(providers_.runningApps ? providers_.runningApps() : std::vector<AppCandidate>{});
    const auto letters = AppsLayerBuilder::letterKeys(providers_.keyMap());
    auto bundleName = [this](const std::string& id) { return apps_.bundleName(id); };
    auto made = AppsLayerBuilder::makeLayer(dock, running, letters, UUID::random(), bundleName);
    std::set<std::string> names;
    for (const Layer& layer : layers_)
        names.insert(layer.name);
    made.layer.name = uniqueName(made.layer.name, names);
    const TriggerCheck result = check(made.layer.trigger, std::nullopt, std::nullopt);
    made.layer.setEnabled(result.isOK());
    std::vector<Layer> list = layers_;
    list.push_back(made.layer);
    if (!commit(std::move(list)))
        return {made.layer.id, {}};
    setSelectedLayer(made.layer.id);
    appsNote_ = notesFor(made.layer, made.unplaced);
    if (!result.isOK())
        triggerProblem_ = result.message(made.layer.trigger);
    Q_EMIT changed();
    std::vector<std::string> unplaced;
    for (const AppCandidate& app : made.unplaced)
        unplaced.push_back(app.name);
    return {made.layer.id, unplaced};
}

std::vector<std::string> LayerEditorModel::refreshAppsLayer(const UUID& id) {
    const Layer* found = layer(id);
    if (!found)
        return {};
    std::map<KeyID, LayerKey> kept;
    std::set<KeyID> taken;
    for (const auto& [key, entry] : found->keys) {
        if (std::holds_alternative<LayerAction::OpenApp>(entry.action.value))
            continue;
        kept.emplace(key, entry);
        taken.insert(key);
    }
    const auto dock = candidates(providers_.dockApps ? providers_.dockApps() : std::vector<AppCandidate>{});
    const auto running =
        candidates(providers_.runningApps ? providers_.runningApps() : std::vector<AppCandidate>{});
    auto placed =
        AppsLayerBuilder::build(dock, running, AppsLayerBuilder::letterKeys(providers_.keyMap()), taken,
                                [this](const std::string& bundleID) { return apps_.bundleName(bundleID); });
    std::map<KeyID, LayerKey> keys = kept;
    for (auto& [key, entry] : placed.keys) {
        const auto former = found->keys.find(key);
        if (former != found->keys.end() && former->second.action == entry.action)
            keys.emplace(key, former->second);
        else
            keys.emplace(key, entry);
    }
    update(id, [&](Layer& layer) { layer.keys = keys; });
    if (const Layer* shown = layer(id); shown && selectedLayer_ == id) {
        appsNote_ = notesFor(*shown, placed.unplaced);
        Q_EMIT changed();
    }
    std::vector<std::string> unplaced;
    for (const AppCandidate& app : placed.unplaced)
        unplaced.push_back(app.name);
    return unplaced;
}

// Turning on and settings.

const Layer* LayerEditorModel::holder(const LayerTrigger& trigger, const std::optional<std::string>& scope,
                                      const std::optional<UUID>& excluding) const {
    for (const Layer& layer : layers_) {
        if (excluding && layer.id == *excluding)
            continue;
        if (layer.enabled() && sameScope(layer.appScope, scope) && layer.trigger == trigger)
            return &layer;
    }
    return nullptr;
}

LayerEditorModel::TriggerCheck LayerEditorModel::check(const LayerTrigger& trigger,
                                                       const std::optional<std::string>& scope,
                                                       const std::optional<UUID>& excluding) const {
    if (trigger.parts().empty())
        return {TriggerCheck::Kind::empty, {}};
    if (trigger.catchesTyping())
        return {TriggerCheck::Kind::catchesTyping, {}};
    if (const Layer* other = holder(trigger, scope, excluding))
        return TriggerCheck::usedBy(other->name);
    return TriggerCheck::ok();
}

LayerEditorModel::TriggerCheck LayerEditorModel::turnOn(const Layer& layer) {
    const Layer target = layer;
    const TriggerCheck result = check(target.trigger, target.appScope, target.id);
    if (!result.isOK()) {
        setSelectedLayer(target.id);
        triggerProblem_ = result.message(target.trigger);
        Q_EMIT changed();
        return result;
    }
    update(target.id, [](Layer& l) {
        l.needsReview = false;
        l.removedCharacters = 0;
        l.leftOutKeys = 0;
        l.setEnabled(true);
    });
    if (selectedLayer_ == target.id && triggerProblem_) {
        triggerProblem_.reset();
        Q_EMIT changed();
    }
    return result;
}

LayerEditorModel::TriggerCheck LayerEditorModel::setEnabled(const UUID& id, bool on) {
    const Layer* found = layer(id);
    if (!found)
        return TriggerCheck::ok();
    if (on && found->needsReview) {
        setSelectedLayer(id);
        return {TriggerCheck::Kind::needsReview, {}};
    }
    if (on)
        return turnOn(*found);
    update(id, [](Layer& l) { l.setEnabled(false); });
    return TriggerCheck::ok();
}

LayerEditorModel::TriggerCheck LayerEditorModel::confirmReview(const UUID& id) {
    const Layer* found = layer(id);
    if (!found)
        return TriggerCheck::ok();
    return turnOn(*found);
}

LayerEditorModel::TriggerCheck LayerEditorModel::setTrigger(const LayerTrigger& trigger) {
    const Layer* selected = layer();
    if (!selected)
        return TriggerCheck::ok();
    TriggerCheck result = TriggerCheck::ok();
    if (trigger.parts().empty())
        result = {TriggerCheck::Kind::empty, {}};
    else if (trigger.catchesTyping())
        result = {TriggerCheck::Kind::catchesTyping, {}};
    else if (selected->enabled())
        if (const Layer* other = holder(trigger, selected->appScope, selected->id))
            result = TriggerCheck::usedBy(other->name);
    if (!result.isOK()) {
        triggerProblem_ = result.message(trigger);
        Q_EMIT changed();
        return result;
    }
    triggerProblem_.reset();
    update(selected->id, [&](Layer& l) { l.trigger = trigger; });
    return result;
}

LayerEditorModel::TriggerCheck LayerEditorModel::setScope(const std::optional<std::string>& bundleID) {
    const Layer* selected = layer();
    if (!selected)
        return TriggerCheck::ok();
    const std::optional<std::string> scope = bundleID && !bundleID->empty() ? bundleID : std::nullopt;
    if (selected->enabled()) {
        if (const Layer* other = holder(selected->trigger, scope, selected->id)) {
            TriggerCheck result = TriggerCheck::usedBy(other->name);
            triggerProblem_ = result.message(selected->trigger);
            Q_EMIT changed();
            return result;
        }
    }
    triggerProblem_.reset();
    update(selected->id, [&](Layer& l) { l.appScope = scope; });
    return TriggerCheck::ok();
}

void LayerEditorModel::setDelay(double seconds) {
    const Layer* selected = layer();
    if (!selected || !std::isfinite(seconds))
        return;
    const double clamped = std::clamp(seconds, 0.0, Layer::maxHoldDelay);
    update(selected->id, [&](Layer& l) { l.setHoldDelay(clamped); });
}

void LayerEditorModel::setFill(const std::optional<FillMode>& fill) {
    const Layer* selected = layer();
    if (!selected)
        return;
    update(selected->id, [&](Layer& l) { l.setFill(fill); });
}

void LayerEditorModel::rename(const std::string& name) {
    const Layer* selected = layer();
    if (!selected)
        return;
    const std::string cleaned = trimmed(TextLimits::cut(trimmed(name), TextLimits::layerName), false);
    if (cleaned.empty() || cleaned == selected->name)
        return;
    update(selected->id, [&](Layer& l) { l.name = cleaned; });
}

std::string LayerEditorModel::uniqueName(const std::string& name, const std::set<std::string>& among) {
    if (!among.contains(name))
        return name;
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const std::string candidate =
            TextLimits::cut(name, TextLimits::layerName - static_cast<int>(suffix.size())) + suffix;
        if (!among.contains(candidate))
            return candidate;
    }
}

// Key actions and looks.

void LayerEditorModel::setAction(const std::optional<LayerAction>& action, KeyID key) {
    const Layer* selected = layer();
    if (!selected || !Layer::canTake(key))
        return;
    if (action && mediaKeyNote(key))
        return;
    std::optional<LayerAction> cleaned = action;
    if (cleaned) {
        if (auto* app = std::get_if<LayerAction::OpenApp>(&cleaned->value)) {
            app->name = TextLimits::cut(app->name, TextLimits::name);
        } else if (auto* typed = std::get_if<LayerAction::TypeText>(&cleaned->value)) {
            if (typed->text.empty())
                cleaned.reset();
            else
                typed->text = unicode::prefixGraphemes(typed->text, LayerAction::maxTextLength);
        } else if (auto* symbol = std::get_if<LayerAction::ShowSymbol>(&cleaned->value)) {
            if (symbol->name.empty()) {
                cleaned.reset();
            } else if (symbol->caption) {
                std::string caption = TextLimits::cut(trimmed(*symbol->caption), TextLimits::name);
                symbol->caption = caption.empty() ? std::nullopt : std::optional(caption);
            }
        }
    }
    std::map<KeyID, LayerKey> keys = selected->keys;
    if (!cleaned) {
        keys.erase(key);
    } else if (auto former = keys.find(key);
               former != keys.end() && kindOf(former->second.action) == kindOf(cleaned)) {
        LayerKey kept = former->second;
        kept.action = *cleaned;
        if (kept.display && std::holds_alternative<CapFace::AppIcon>(kept.display->value))
            kept.display.reset();
        former->second = kept;
    } else {
        keys.erase(key);
        keys.emplace(key, LayerKey(*cleaned));
    }
    update(selected->id, [&](Layer& l) { l.keys = keys; });
}

void LayerEditorModel::setDisplay(const std::optional<CapFace>& display,
                                  const std::optional<std::string>& caption, KeyID key) {
    const Layer* selected = layer();
    if (!selected)
        return;
    const auto found = selected->keys.find(key);
    if (found == selected->keys.end())
        return;
    std::optional<CapFace> look;
    if (display)
        look = LayerKey::limited(
            *display, [](const std::string& text, int limit) { return TextLimits::cut(text, limit); });
    std::optional<std::string> words;
    if (caption) {
        std::string cut = TextLimits::cut(trimmed(*caption), TextLimits::name);
        if (!cut.empty())
            words = cut;
    }
    LayerKey changedKey = found->second;
    changedKey.display = look;
    changedKey.caption = words;
    update(selected->id, [&](Layer& l) { l.keys.insert_or_assign(key, changedKey); });
}

// Layer documents.

std::string LayerEditorModel::fileName(const std::string& layerName) {
    return layerDocumentFileName(layerName);
}

std::expected<void, FileError> LayerEditorModel::exportLayers(const std::vector<UUID>& ids,
                                                              const fs::path& file) {
    std::vector<Layer> chosen;
    for (const Layer& layer : layers_)
        if (std::find(ids.begin(), ids.end(), layer.id) != ids.end())
            chosen.push_back(layer);
    auto bytes = LayerCodec::encode(chosen);
    if (!bytes)
        return std::unexpected(FileError{FileErrorKind::io, file, 0});
    return writeFileAtomically(file, *bytes);
}

void LayerEditorModel::exportFromPanel(bool all) {
    if (!host)
        return;
    std::vector<UUID> ids;
    std::string suggested;
    if (all) {
        for (const Layer& layer : layers_)
            ids.push_back(layer.id);
        suggested = fileName(std::string(LayersCopy::allLayersFileName));
    } else if (const Layer* selected = layer()) {
        ids.push_back(selected->id);
        suggested = fileName(selected->name);
    }
    if (ids.empty())
        return;
    host->chooseExportDestination(
        fileKind(), suggested,
        [weak = std::weak_ptr<LayerEditorModel*>(self_), ids](std::optional<fs::path> file) {
            auto self = weak.lock();
            if (!self || !*self || !file)
                return;
            LayerEditorModel& model = **self;
            if (!model.exportLayers(ids, *file) && model.host)
                model.host->tell({std::string(Brand::name) + " could not save \u201C" +
                                      file->filename().string() + "\u201D.",
                                  "Choose another folder and try again."});
        });
}

void LayerEditorModel::importFromPanel() {
    if (!host)
        return;
    host->chooseFileToImport(readableKinds(),
                             [weak = std::weak_ptr<LayerEditorModel*>(self_)](std::optional<fs::path> file) {
                                 auto self = weak.lock();
                                 if (self && *self && file)
                                     (*self)->importFile(*file);
                             });
}

void LayerEditorModel::importFile(const fs::path& file) {
    if (!importLayers(file))
        tellNotALayerFile();
}

std::expected<int, std::string> LayerEditorModel::importLayers(const fs::path& file) {
    auto bytes = readRegularFile(file, LayerCodec::maxFileBytes);
    if (!bytes && bytes.error().kind == FileErrorKind::tooLarge)
        return std::unexpected(std::string(caseName(LayerError::Kind::tooLarge)));
    if (!bytes)
        return std::unexpected(message(bytes.error()));
    auto decoded = LayerCodec::decodeFile(*bytes);
    if (!decoded)
        return std::unexpected(std::string(caseName(decoded.error().kind)));
    return importLayers(*decoded);
}

LayerEditorModel::LastImport* LayerEditorModel::refusedImport() {
    if (!lastImport_ || !lastImport_->refused)
        return nullptr;
    for (const UUID& id : lastImport_->ids)
        if (std::none_of(layers_.begin(), layers_.end(), [&](const Layer& layer) { return layer.id == id; }))
            return nullptr;
    return &*lastImport_;
}

int LayerEditorModel::importLayers(const LayerFile& file) {
    if (LastImport* held = refusedImport(); held && held->file == file) {
        // Asked again after its write was refused: the layers are there already, to be written. Asked once
        // more after that, the file is imported anew.
        held->refused = false;
        held->writes = store_.writes();
        const int count = static_cast<int>(held->ids.size());
        setSelectedLayer(held->ids.front());
        importNote_ = LayersCopy::importNote(count, file.unparsedFromNewer,
                                             static_cast<int>(file.unparsed.size()) - file.unparsedFromNewer);
        Q_EMIT changed();
        return count;
    }
    std::set<std::string> names;
    for (const Layer& layer : layers_)
        names.insert(layer.name);
    std::vector<Layer> added;
    for (Layer layer : file.layers) {
        layer.id = UUID::random();
        layer.name = uniqueName(layer.name, names);
        names.insert(layer.name);
        layer.setEnabled(false);
        layer.needsReview = true;
        layer.dropUnknownParts();
        added.push_back(std::move(layer));
    }
    const int newer = file.unparsedFromNewer;
    const int unreadable = static_cast<int>(file.unparsed.size()) - newer;
    if (!added.empty()) {
        std::vector<Layer> list = layers_;
        list.insert(list.end(), added.begin(), added.end());
        if (!commit(std::move(list)))
            return 0;  // commit set the overfill sentence
        setSelectedLayer(added.front().id);
        LastImport last{file, {}, store_.writes()};
        for (const Layer& layer : added)
            last.ids.push_back(layer.id);
        lastImport_ = std::move(last);
    }
    importNote_ = LayersCopy::importNote(static_cast<int>(added.size()), newer, unreadable);
    Q_EMIT changed();
    return static_cast<int>(added.size());
}

void LayerEditorModel::askToDelete() {
    const Layer* selected = layer();
    if (!selected || !host)
        return;
    const UUID id = selected->id;
    host->ask({"Delete the layer \u201C" + selected->name + "\u201D?",
               "It goes to the Trash as \u201C" + fileName(selected->name) +
                   "\u201D. To use it again, import that file here.",
               "Delete", "Cancel", true},
              [weak = std::weak_ptr<LayerEditorModel*>(self_), id](bool confirmed) {
                  auto self = weak.lock();
                  if (self && *self && confirmed)
                      (*self)->remove(id);
              });
}

}  // namespace orvanta
