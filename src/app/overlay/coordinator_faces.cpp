#include "app/overlay/coordinator.h"

#include <algorithm>

#include "core/log/log.h"

namespace orvanta {

// MARK: faces

KeySet Coordinator::boardKeys() const {
    KeySet keys = PrivacyRules::boardKeys(pressedKeys() - secretDown_, typedDown_, hiddenDown_, privacy_,
                                          faceState_.levelThreeKeys());
    // The key that holds level three lights, not the right Alt that stands for it in the key state.
    if (const auto cap = keyState_.levelThreeCap(); cap && keys.erase(KeyID::altRight))
        keys.insert(*cap);
    return keys;
}

CharacterLayer Coordinator::boardLayer() const {
    if (previewCombo_ || !faceState_.face().isKeys() || temporaryLayer_)
        return CharacterLayer::base;
    return privateLayer(typedLayer(keyState_.snapshot().layer));
}

CharacterLayer Coordinator::privateLayer(CharacterLayer layer) const {
    if (privacy_.hearsNoKeys())
        return CharacterLayer::base;
    // Hidden typing keeps its Shift dark, and the legends do not tell it either.
    if (privacy_.typing == TypingVisibility::hidden) {
        if (layer == CharacterLayer::shift)
            return CharacterLayer::base;
        if (layer == CharacterLayer::optionShift)
            return CharacterLayer::option;
    }
    return layer;
}

CharacterLayer Coordinator::typedLayer(CharacterLayer layer) const {
    if (layer != CharacterLayer::option && layer != CharacterLayer::optionShift)
        return layer;
    if (pressedKeys().intersects(faceState_.levelThreeKeys()))
        return layer;
    return CharacterLayer::base;
}

void Coordinator::legendsChanged() {
    legends_ = legendsProvider_();
    // Where the right Alt key is a plain Alt and nothing types on level three, it shows Alt's shortcuts.
    const bool levelThreeTypes =
        legends_.altGr || std::ranges::any_of(legends_.legends, [](const auto& entry) {
            return !entry.second.option.empty() || !entry.second.optionShift.empty();
        });
    faceState_.updateLevelThreeKeys(levelThreeTypes ? FaceState::defaultLevelThreeKeys : KeySet{});
}

KeyStateSnapshot Coordinator::boardSnapshot() const {
    KeyStateSnapshot snapshot;
    snapshot.pressed = boardKeys();
    if (previewCombo_)
        snapshot.pressed |= keys(*previewCombo_);
    snapshot.capsLockOn = keyState_.snapshot().capsLockOn;
    snapshot.layer = boardLayer();
    snapshot.dark = PrivacyRules::darkKeys(privacy_, heldModifiers(), faceState_.levelThreeKeys()) |
                    secretDown_ | hiddenDown_;
    return snapshot;
}

KeySet Coordinator::keys(const Combo& combo) {
    KeySet keys{combo.key};
    const KeyModifiers m = combo.modifiers;
    if (m.contains(KeyModifiers::control))
        keys.insert(KeyID::controlLeft);
    if (m.contains(KeyModifiers::option))
        keys.insert(KeyID::altLeft);
    if (m.contains(KeyModifiers::shift))
        keys.insert(KeyID::shiftLeft);
    if (m.contains(KeyModifiers::command))
        keys.insert(KeyID::metaLeft);
    if (m.contains(KeyModifiers::function))
        keys.insert(KeyID::fn);
    return keys;
}

bool Coordinator::heldModifiersChanged() const {
    return appliedFace_.has_value() && heldModifiers() != faceHeld_;
}

void Coordinator::rebuildFace() {
    faceHeld_ = heldModifiers();
    BoardFace face = faceState_.face();
    if (previewCombo_) {
        const KeyModifiers modifiers = previewCombo_->modifiers;
        face = modifiers.removing(KeyModifiers::function).isEmpty() ? BoardFace::toolKeys()
                                                                    : BoardFace::cheatsheet(modifiers, false);
    }
    if (face.isKeys() && temporaryLayer_)
        face = BoardFace::layer(temporaryLayer_->id);

    std::optional<FaceLabels> labels;
    if (book_ && !face.isKeys()) {
        std::optional<LayerFace> layer;
        if (const auto* shown = face.asLayer())
            layer = temporaryLayer_ && shown->id == temporaryLayer_->id ? temporaryLayerFace()
                                                                        : layerFace(shown->id);
        KeySet held = faceHeld_;
        if (previewCombo_)
            held |= keys(*previewCombo_);
        labels = book_->labels(face, layer ? &*layer : nullptr, held, faceState_.settings());
        if (previewCombo_ && labels)
            labels->sendsShownSet = true;
    }
    if (labels != appliedFace_) {
        appliedFace_ = std::move(labels);
        openKeyTransaction();
        transactions_.begin();
        surface_->apply(appliedFace_);
        transactions_.commit();
    }
    // Said once the face is applied, so that a look at the board then sees it.
    if (face.value.index() != loggedFace_) {
        loggedFace_ = face.value.index();
        static constexpr const char* kinds[] = {"the keys", "a cheatsheet", "a layer", "the tool keys"};
        static_assert(std::size(kinds) == std::variant_size_v<decltype(BoardFace::value)>);
        static const Logger log(LogCategory::app);
        log.trace("the board's face: {}", kinds[loggedFace_]);
    }
}

std::optional<LayerFace> Coordinator::layerFace(const UUID& id) const {
    if (!layers_)
        return std::nullopt;
    const Layer* layer = layers_->storedLayer(id);
    if (!layer)
        return std::nullopt;
    return layer->face(
        legends_, [this](const std::string& bundleID) { return layers_ && layers_->isInstalled(bundleID); });
}

std::optional<LayerFace> Coordinator::temporaryLayerFace() const {
    if (!temporaryLayer_)
        return std::nullopt;
    if (temporaryLayerApps)
        return temporaryLayer_->face(legends_, temporaryLayerApps);
    return temporaryLayer_->face(
        legends_, [this](const std::string& bundleID) { return layers_ && layers_->isInstalled(bundleID); });
}

void Coordinator::latchesChanged(const KeySet& latched) {
    latches_ = latched;
    if (privacy_.hearsNoKeys())
        return;
    // A latched shortcut modifier lets clicked caps light where typing is not shown.
    if (privacy_.typing != TypingVisibility::shown)
        render(std::nullopt);
    if (showsBoard() && faceState_.latchesChanged(latched, pressedKeys(), clock_())) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    } else if (heldModifiersChanged()) {
        rebuildFace();
    }
    armTimer();
}

void Coordinator::shortcutsChanged() {
    // A dead key pressed in one application does not compose in another.
    if ((book_ ? book_->frontApp() : std::nullopt) != deadKeyApp_)
        deadKeyState_ = 0;
    if (faceState_.face().isKeys() && !previewCombo_)
        return;
    rebuildFace();
}

void Coordinator::clearFaceIfHidden() {
    if (shown() && mode() != OverlayMode::pill)
        return;
    faceState_.reset();
    temporaryLayer_.reset();
    if (boardLayer() != renderedLayer_)
        render(std::nullopt);
    rebuildFace();
}

bool Coordinator::shows(KeyID key) const {
    if (!shown() && !standsAside())
        return false;
    if (mode() != OverlayMode::pill)
        return boardKeys().contains(key);
    return pill_ && !privacy_.hearsNoKeys();
}

KeyStateSnapshot Coordinator::privacyFiltered(const KeyStateSnapshot& snapshot) const {
    KeyStateSnapshot filtered = snapshot;
    filtered.pressed = boardKeys() & snapshot.pressed;
    filtered.layer = privateLayer(typedLayer(snapshot.layer));
    return filtered;
}

}  // namespace orvanta
