#include "app/overlay/coordinator.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "core/catalogue/built_in_themes.h"
#include "core/keys/synthetic_events.h"
#include "core/layers/layer_key.h"
#include "render/legends/legend_metrics.h"

namespace orvanta {
namespace {

// Keys of modifier kind other than Caps Lock: the ones that count as held for faces and layers.
const KeySet& heldModifierKeys() {
    static const KeySet keys = [] {
        KeySet set;
        for (KeyID key : allKeyIDs())
            if (kind(key) == KeyKind::modifier && key != KeyID::capsLock)
                set.insert(key);
        return set;
    }();
    return keys;
}

bool isFreshKeyDown(const KeyEvent& event) {
    const auto* down = std::get_if<KeyDown>(&event);
    return down && !down->isRepeat;
}

bool isFunctionRowKey(KeyID key) {
    constexpr KeySet row{KeyID::f1, KeyID::f2, KeyID::f3, KeyID::f4,  KeyID::f5,  KeyID::f6,
                         KeyID::f7, KeyID::f8, KeyID::f9, KeyID::f10, KeyID::f11, KeyID::f12};
    return row.contains(key);
}

PhysicalStandard physical(StandardChoice choice, const std::function<PhysicalStandard()>& detect) {
    switch (choice) {
        case StandardChoice::automatic:
            return detect ? detect() : PhysicalStandard::ansi;
        case StandardChoice::ansi:
            return PhysicalStandard::ansi;
        case StandardChoice::iso:
            return PhysicalStandard::iso;
        case StandardChoice::jis:
            return PhysicalStandard::jis;
    }
    return PhysicalStandard::ansi;
}

}  // namespace

const std::array<OverlaySize, 3>& Coordinator::sizes() {
    static const std::array<OverlaySize, 3> table{{
        {"Small", 30, 0.8},
        {"Medium", 38, 1.0},
        {"Large", 48, 1.25},
    }};
    return table;
}

Coordinator::Coordinator(CoordinatorParts parts)
    : surface_(std::move(parts.surface)),
      store_(*parts.settings),
      scheduler_(*parts.scheduler),
      transactions_(*parts.transactions),
      clock_(std::move(parts.clock)),
      isKeyDown_(std::move(parts.isKeyDown)),
      legendsProvider_(std::move(parts.legendsProvider)),
      standardProvider_(std::move(parts.standardProvider)),
      isLaptop_(parts.isLaptop),
      capsLockOn_(std::move(parts.capsLockOn)),
      uptimeNs_(std::move(parts.uptimeNs)),
      secureInputOn_(std::move(parts.secureInputOn)),
      resolveTheme_(std::move(parts.resolveTheme)),
      theme_(BuiltInThemes::spaceBlack()),
      announcedTheme_(BuiltInThemes::spaceBlack()),
      geometry_(KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi)),
      pillModel_(store_.value().pill),
      faceState_(store_.value().cheatsheets),
      mirror_({}, SyntheticEvents::marker) {
    assert(surface_);
    if (auto policy = parts.visibilityPolicy.lock())
        shownApplied_ = policy->isShown(personVisible());
    else
        shownApplied_ = personVisible();
    policy_ = std::move(parts.visibilityPolicy);
    if (legendsProvider_)
        legends_ = legendsProvider_();
    applyConfiguration();
    if (showsBoard())
        surface_->show();
    else
        surface_->hide();
    transactions_.setPresentedHandler([this](uint64_t eventTimestampNs) { presented(eventTimestampNs); });
}

Coordinator::~Coordinator() {
    // The timer and the completions name this object; nothing may reach it once it is gone.
    scheduler_.cancel();
    transactions_.setPresentedHandler(nullptr);
    if (layers_) {
        layers_->onRan = nullptr;
        layers_->onRoutesChanged = nullptr;
        layers_->onTapReenabled = nullptr;
    }
}

// MARK: wiring

void Coordinator::attach(std::shared_ptr<PillSurface> pill, std::shared_ptr<ShortcutBookReader> book,
                         std::function<bool()> textInputFocused, std::function<TopRowMode()> topRow) {
    pill_ = std::move(pill);
    book_ = std::move(book);
    rebuildFace();
    textInputFocused_ = std::move(textInputFocused);
    topRow_ = std::move(topRow);
    pillModel_ = PillModel(store_.value().pill);
    applyPillConfiguration();
    syncPill();
}

void Coordinator::attach(std::shared_ptr<ShortcutBookReader> book) {
    book_ = std::move(book);
    rebuildFace();
}

void Coordinator::attach(std::shared_ptr<LayerControlling> layers) {
    layers_ = std::move(layers);
    if (!layers_)
        return;
    layers_->onRoutesChanged = [this] { layerRoutesChanged(); };
    layers_->onTapReenabled = [this] { mirror_.reset(); };
    layers_->onRan = [this](const Layer& layer, KeyID key) { layerRan(layer, key); };
    layerRoutesChanged();
}

void Coordinator::attach(std::shared_ptr<KeySoundSink> sounds) {
    sounds_ = std::move(sounds);
}

// MARK: the key road

void Coordinator::handle(const KeyEvent& event) {
    if (onKeyArriving)
        onKeyArriving(event);
    if (!privacy_.paused && sounds_)
        sounds_->key(event, privacy_.typing);
    ++keyDepth_;

    // A real key press ends a preview, unless it was typed into one of the program's own windows.
    if (previewCombo_ && isFreshKeyDown(event) && !(ownWindowIsKey && ownWindowIsKey())) {
        endPreview();
        if (onPreviewEnded)
            onPreviewEnded();
    }

    const double now = clock_();
    if (fnTripleTap_.feed(event, now) && fnTripleTapEnabled)
        toggleVisible();

    if (const auto* down = std::get_if<KeyDown>(&event);
        down && !down->isRepeat && down->key == KeyID::escape)
        surface_->escapePressed();

    const KeySet before = pressedKeys();
    const bool changed = keyState_.apply(event, now);
    const bool typed = noteTyping(event, before);

    if (privacy_.paused) {
        if (layers_)
            mirror_.decide(event);  // the mirror keeps following the layer tap's state
    } else {
        const KeySet& pressed = pressedKeys();
        const bool faceChanged = showsBoard() && faceState_.apply(event, pressed, latches_, now);

        if (changed || typed || boardLayer() != renderedLayer_) {
            // Latency is measured only for events that added keys and removed none.
            std::optional<uint64_t> latencyFrom;
            if (!pressed.isSubsetOf(before) && before.isSubsetOf(pressed))
                latencyFrom = timestampOf(event);
            render(latencyFrom);
        }

        if (faceChanged || heldModifiersChanged())
            rebuildFace();

        const bool repeated = pillRepeats_.isRepeat(event, pressed);
        const bool passes = !layers_ || mirror_.decide(event).isPass();
        if (passes)
            feedPill(event, pressed, now, privacy_.typing != TypingVisibility::hidden, repeated);
    }

    releaseLayerModifiersIfNeeded(event);
    armTimer();

    if (--keyDepth_ == 0 && keyTransactionOpen_) {
        keyTransactionOpen_ = false;
        transactions_.commit();
    }
}

void Coordinator::clicked(KeyID key, uint64_t flags, bool isRepeat) {
    // The click's own synthetic event is dropped by the display tap, so this is the only road by which a
    // clicked key reaches the sounds and the pill. The board lights it by itself.
    const KeyEvent event = KeyDown{key, isRepeat, flags, 0};
    if (onKeyArriving)
        onKeyArriving(event);
    const bool secure = secureInputOn_ && secureInputOn_();
    if (!privacy_.paused && sounds_)
        sounds_->key(event, secure ? TypingVisibility::hidden : privacy_.typing);
    feedPill(event, heldKeys(flags), clock_(), privacy_.typing != TypingVisibility::hidden && !secure, false);
    armTimer();
}

void Coordinator::pointerPressed() {
    if (showsBoard() && faceState_.pointerPressed(clock_())) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    }
    armTimer();
}

void Coordinator::resetKeys() {
    keyState_.reset(capsLockOn_ && capsLockOn_());
    typedDown_.clear();
    hiddenDown_.clear();
    faceState_.reset();
    pillRepeats_.reset();
    chordFirst_.reset();
    deadKeyState_ = 0;
    render(std::nullopt);
    if (onShownKeysChanged)
        onShownKeysChanged();
    rebuildFace();
    const std::size_t before = pillModel_.items().size();
    pillModel_.clear();
    if (pillModel_.items().size() != before)
        renderPill();
    armTimer();
}

KeySet Coordinator::heldKeys(uint64_t flags) {
    struct Pair {
        uint64_t general, leftBit, rightBit;
        KeyID left, right;
    };
    static constexpr Pair pairs[] = {
        {EventFlags::shift, DeviceModifierBits::leftShift, DeviceModifierBits::rightShift, KeyID::shiftLeft,
         KeyID::shiftRight},
        {EventFlags::control, DeviceModifierBits::leftControl, DeviceModifierBits::rightControl,
         KeyID::controlLeft, KeyID::controlRight},
        {EventFlags::option, DeviceModifierBits::leftOption, DeviceModifierBits::rightOption, KeyID::altLeft,
         KeyID::altRight},
        {EventFlags::command, DeviceModifierBits::leftCommand, DeviceModifierBits::rightCommand,
         KeyID::metaLeft, KeyID::metaRight},
    };
    KeySet held;
    for (const Pair& pair : pairs) {
        const bool left = (flags & pair.leftBit) != 0;
        const bool right = (flags & pair.rightBit) != 0;
        if (left)
            held.insert(pair.left);
        if (right)
            held.insert(pair.right);
        if (!left && !right && (flags & pair.general) != 0)
            held.insert(pair.left);
    }
    if ((flags & EventFlags::function) != 0)
        held.insert(KeyID::fn);
    return held;
}

void Coordinator::openKeyTransaction() {
    if (keyDepth_ >= 1 && !keyTransactionOpen_) {
        keyTransactionOpen_ = true;
        transactions_.begin();
    }
}

void Coordinator::render(std::optional<uint64_t> latencyFrom) {
    openKeyTransaction();
    transactions_.begin();
    if (latencyFrom)
        transactions_.measure(*latencyFrom);
    const KeyStateSnapshot snapshot = boardSnapshot();
    renderedLayer_ = snapshot.layer;
    surface_->render(snapshot);
    transactions_.commit();
}

void Coordinator::presented(uint64_t eventTimestampNs) {
    if (uptimeNs_)
        perf_.recordKeyToCommit(eventTimestampNs, uptimeNs_());
}

void Coordinator::armTimer() {
    std::optional<double> earliest;
    auto consider = [&](std::optional<double> deadline) {
        if (deadline && (!earliest || *deadline < *earliest))
            earliest = deadline;
    };
    if (pillActive())
        consider(pillModel_.nextDeadline());
    if (showsBoard())
        consider(faceState_.nextDeadline());
    consider(keyState_.nextDeadline());
    if (!earliest) {
        scheduler_.cancel();
        return;
    }
    double delay = *earliest - clock_();
    if (!(delay > 0))
        delay = 0;
    // The destructor cancels the scheduler, so the action never runs on a coordinator that is gone.
    scheduler_.schedule(delay, [this] { tick(); });
}

void Coordinator::tick() {
    const double now = clock_();
    const KeySet before = pressedKeys();
    const LiveKeys live(isKeyDown_);
    const bool changed = keyState_.tick(now, live);
    const KeySet& pressed = pressedKeys();
    if (changed) {
        typedDown_ &= pressed;
        hiddenDown_ &= pressed;
        if (!privacy_.paused)
            render(std::nullopt);
    }
    if (layers_ && before.intersects(heldModifierKeys()) && !pressed.intersects(heldModifierKeys()))
        layers_->modifiersReleased();

    if (showsBoard() && !privacy_.paused) {
        const bool latched = pressed != before && faceState_.latchesChanged(latches_, pressed, now);
        const bool ticked = faceState_.tick(now);
        if (ticked || latched) {
            if (boardLayer() != renderedLayer_)
                render(std::nullopt);
            rebuildFace();
        } else if (heldModifiersChanged()) {
            rebuildFace();
        }
    } else if (heldModifiersChanged()) {
        rebuildFace();
    }

    if (pillActive() && pillModel_.tick(now))
        renderPill();
    recordCPUSample();
    armTimer();
}

void Coordinator::releaseLayerModifiersIfNeeded(const KeyEvent& event) {
    if (std::holds_alternative<FlagsChanged>(event) && layers_ &&
        !pressedKeys().intersects(heldModifierKeys()))
        layers_->modifiersReleased();
}

void Coordinator::layerRoutesChanged() {
    if (!layers_)
        return;
    mirror_.update(layers_->routes());
    if (faceState_.update(layers_->armings())) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    } else if (faceState_.face().asLayer()) {
        rebuildFace();
    }
    armTimer();
}

LayerTapReport Coordinator::layerTapReport() const {
    if (!layers_ || !layers_->tap().isInstalled())
        return {};
    return {true, layers_->tap().callbackMicros()};
}

void Coordinator::recordCPUSample() {
    if (auto sample = PerfMeter::currentCPUSample())
        perf_.recordCPU(*sample);
}

// MARK: faces

KeySet Coordinator::heldModifiers() const {
    return (pressedKeys() | latches_) & heldModifierKeys();
}

KeySet Coordinator::boardKeys() const {
    return PrivacyRules::boardKeys(pressedKeys(), typedDown_, hiddenDown_, privacy_);
}

CharacterLayer Coordinator::boardLayer() const {
    if (privacy_.paused || previewCombo_ || !faceState_.face().isKeys() || temporaryLayer_)
        return CharacterLayer::base;
    return keyState_.snapshot().layer;
}

KeyStateSnapshot Coordinator::boardSnapshot() const {
    KeyStateSnapshot snapshot;
    snapshot.pressed = boardKeys();
    if (previewCombo_)
        snapshot.pressed |= keys(*previewCombo_);
    snapshot.capsLockOn = keyState_.snapshot().capsLockOn;
    snapshot.layer = boardLayer();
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
    if (labels == appliedFace_)
        return;
    appliedFace_ = std::move(labels);
    openKeyTransaction();
    transactions_.begin();
    surface_->apply(appliedFace_);
    transactions_.commit();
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
    if (privacy_.paused)
        return;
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
    if (showsBoard())
        return boardKeys().contains(key);
    if (pillActive())
        return !privacy_.paused;
    return false;
}

KeyStateSnapshot Coordinator::privacyFiltered(const KeyStateSnapshot& snapshot) const {
    KeyStateSnapshot filtered = snapshot;
    filtered.pressed = boardKeys() & snapshot.pressed;
    if (privacy_.paused)
        filtered.layer = CharacterLayer::base;
    return filtered;
}

// MARK: the pill

bool Coordinator::pillActive() const {
    return pill_ && shown() && mode() != OverlayMode::keyboard;
}

void Coordinator::syncPill() {
    if (!pill_)
        return;
    if (pillActive()) {
        // In mode "both" the board carries the notice.
        pill_->showPermissionNotice(needsPermission_ && mode() == OverlayMode::pill);
        if (mode() == OverlayMode::both) {
            if (boardFrame_)
                pill_->dock(boardFrame_);
        } else {
            pill_->dock(std::nullopt);
        }
        pill_->show();
        return;
    }
    pillModel_.clear();
    chordFirst_.reset();
    deadKeyState_ = 0;
    renderPill();
    pill_->showPermissionNotice(false);
    pill_->hide();
}

void Coordinator::renderPill() {
    if (!pill_)
        return;
    openKeyTransaction();
    transactions_.begin();
    pill_->render(pillModel_.items());
    transactions_.commit();
}

void Coordinator::feedPill(const KeyEvent& event, const KeySet& held, double now, bool typingVisible,
                           bool repeated) {
    if (!pillActive() || privacy_.paused || !pill_ || !book_)
        return;
    const uint64_t t0 = uptimeNs_ ? uptimeNs_() : 0;
    const auto* down = std::get_if<KeyDown>(&event);
    const TopRowMode topRow = down && isFunctionRowKey(down->key) && topRow_ ? topRow_() : TopRowMode::media;
    const bool repeat = repeated || (down && down->isRepeat);
    const bool dotted = privacy_.typing == TypingVisibility::dots;
    const bool capsLock = keyState_.snapshot().capsLockOn;
    const KeyTyping* typing = legends_.typing.get();
    const ShortcutBookReader& book = *book_;

    // A pending dead key may leave text behind before this event's own entry; asked on a private copy
    // of the state, which this never changes.
    bool accentChanged = false;
    if (deadKeyState_ != 0 && typing) {
        uint32_t state = deadKeyState_;
        auto compose = [&](KeyID key, KeyModifiers modifiers) {
            return typing->type(key, modifiers.contains(KeyModifiers::shift),
                                modifiers.contains(KeyModifiers::option), capsLock, false, state);
        };
        if (auto text = PillClassifier::accent(event, held, typingVisible, compose))
            accentChanged =
                pillModel_.apply(PillInput::typed(dotted ? PrivacyRules::dotted(*text) : *text), now);
    }

    uint32_t working = deadKeyState_;
    bool composed = false;
    auto name = [&](const Combo& combo) -> std::optional<std::string> {
        if (dotted && PrivacyRules::isTyping(combo))
            return std::nullopt;
        return book.name(combo);
    };
    auto focused = [&] { return textInputFocused_ && textInputFocused_(); };
    auto tool = [&](const Combo& combo) -> std::optional<std::string> {
        if (dotted || focused())
            return std::nullopt;
        return book.toolName(combo);
    };
    auto chord = [&](const Combo& first, const Combo& then) -> std::optional<std::string> {
        if (dotted && PrivacyRules::isTyping(then))
            return std::nullopt;
        return book.chordName(first, then);
    };
    auto compose = [&](KeyID key, KeyModifiers modifiers) -> std::optional<ComposedText> {
        if (!typing)
            return std::nullopt;
        composed = true;
        return typing->type(key, modifiers.contains(KeyModifiers::shift),
                            modifiers.contains(KeyModifiers::option), capsLock, repeat, working);
    };
    std::optional<PillInput> answer =
        PillClassifier::classify(event, held, capsLock, legends_, topRow, name, tool, typingVisible, repeated,
                                 focused, chordFirst_, chord, compose);
    const bool answeredTyped = !answer || std::holds_alternative<PillInput::Typed>(answer->value);
    const bool answeredChord = answer && std::holds_alternative<PillInput::Chord>(answer->value);

    if (dotted && answer) {
        if (auto* text = std::get_if<PillInput::Typed>(&answer->value)) {
            text->text = PrivacyRules::dotted(text->text);
        } else if (const auto* shortcut = std::get_if<PillInput::Shortcut>(&answer->value);
                   shortcut && !shortcut->name) {
            if (auto combo = PillClassifier::combo(event, held); combo && PrivacyRules::isTyping(*combo))
                answer = PillInput::typed("\u2022");
        }
    }

    if (down) {
        // A dead key now pending, or a composed character, keeps the layout's state; anything else ends it.
        deadKeyState_ = composed && answeredTyped ? working : 0;
        deadKeyApp_ = book.frontApp();
    }
    if (auto combo = PillClassifier::combo(event, held)) {
        if (answeredChord || (combo->modifiers.rawValue & chordStarters.rawValue) == 0)
            chordFirst_.reset();
        else
            chordFirst_ = combo;
    }

    bool changed = accentChanged;
    if (answer) {
        const bool applied = pillModel_.apply(std::move(*answer), now);
        changed = applied || changed;
    }
    if (!changed)
        return;
    openKeyTransaction();
    transactions_.begin();
    pill_->render(pillModel_.items());
    const uint64_t t1 = uptimeNs_ ? uptimeNs_() : 0;
    transactions_.commit();
    perf_.recordPill(static_cast<double>(t1 - t0) / 1000.0);
}

bool Coordinator::noteTyping(const KeyEvent& event, const KeySet& before) {
    if (const auto* up = std::get_if<KeyUp>(&event)) {
        const bool hidden = hiddenDown_.erase(up->key);
        const bool typed = typedDown_.erase(up->key);
        return hidden || typed;
    }
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down || (down->isRepeat && before.contains(down->key)))
        return false;
    const KeySet& pressed = pressedKeys();
    if (pressed.contains(down->key) && PrivacyRules::isTyping(down->key, pressed)) {
        const bool hiddenChanged = privacy_.typing == TypingVisibility::shown ? hiddenDown_.erase(down->key)
                                                                              : hiddenDown_.insert(down->key);
        const bool typedChanged = typedDown_.insert(down->key);
        return hiddenChanged || typedChanged;
    }
    const bool hidden = hiddenDown_.erase(down->key);
    const bool typed = typedDown_.erase(down->key);
    return hidden || typed;
}

void Coordinator::mouseClicked(const PillInput& click) {
    if (!pillActive() || privacy_.paused)
        return;
    if (pillModel_.apply(click, clock_()))
        renderPill();
    armTimer();
}

void Coordinator::layerRan(const Layer& layer, KeyID key) {
    if (!pillActive() || privacy_.paused)
        return;
    auto entry = layer.keys.find(key);
    if (entry == layer.keys.end())
        return;
    const ComboNamer name = [this](const Combo& combo) -> std::optional<std::string> {
        return book_ ? book_->name(combo) : std::nullopt;
    };
    const InstalledTest installed = [this](const std::string& bundleID) {
        return layers_ && layers_->isInstalled(bundleID);
    };
    std::vector<KeyCapText> keycaps = layer.trigger.keycaps();
    keycaps.push_back(Combo::glyph(key, legends_));
    if (pillModel_.apply(PillInput::layer(std::move(keycaps), caption(entry->second, name, installed)),
                         clock_()))
        renderPill();
    armTimer();
}

void Coordinator::showNotice(const std::string& text) {
    surface_->showNotice(text, noticeSeconds);
    if (!pillActive())
        return;
    if (pillModel_.apply(PillInput::notice(text), clock_()))
        renderPill();
    armTimer();
}

PillTextFace Coordinator::pillTextFace(const Theme& theme) {
    const LegendFont font = theme.legends.font;
    if (font != LegendFont::mono && font != LegendFont::pixel)
        return PillTextFace::system;
    // A theme that names an installed family sets its legends in it; the pill keeps the system face then.
    if (theme.legends.family && LegendMetrics::isInstalled(*theme.legends.family))
        return PillTextFace::system;
    return font == LegendFont::pixel ? PillTextFace::pixel : PillTextFace::mono;
}

// MARK: visibility, privacy and pause

bool Coordinator::shown() const {
    if (auto policy = policy_.lock())
        return policy->isShown(personVisible());
    return personVisible();
}

bool Coordinator::showsBoard() const {
    return shown() && mode() != OverlayMode::pill;
}

void Coordinator::toggleVisible() {
    const bool before = personVisible();
    const auto policy = policy_.lock();
    const bool choice = policy ? policy->personToggled(before) : !before;
    if (choice != before) {
        OverlaySettings value = store_.value();
        value.visible = choice;
        store(std::move(value));
    }
    applyShown(false);
}

void Coordinator::showIfHidden() {
    if (!shown())
        toggleVisible();
}

void Coordinator::setVisibilityPolicy(std::weak_ptr<VisibilityPolicy> policy) {
    policy_ = std::move(policy);
    visibilityPolicyChanged();
}

void Coordinator::visibilityPolicyChanged() {
    if (shown() != shownApplied_)
        applyShown(true);
}

void Coordinator::applyShown(bool keepingPreview) {
    if (showsBoard())
        surface_->show();
    else if (!(keepingPreview && previewCombo_))  // a previewed combination keeps the board up
        surface_->hide();
    clearFaceIfHidden();
    syncPill();
    armTimer();
    announceShown();
}

void Coordinator::announceShown() {
    const bool now = shown();
    if (now == shownApplied_)
        return;
    shownApplied_ = now;
    if (onShownChange)
        onShownChange(now);
}

void Coordinator::set(const PrivacyState& privacy) {
    if (privacy == privacy_)
        return;
    const PrivacyState old = std::exchange(privacy_, privacy);
    if (old.paused && !privacy_.paused) {
        resetKeys();
        if (showsBoard() && !latches_.empty() &&
            faceState_.latchesChanged(latches_, pressedKeys(), clock_())) {
            if (boardLayer() != renderedLayer_)
                render(std::nullopt);
            rebuildFace();
        }
    } else if (!old.paused && privacy_.paused) {
        faceState_.reset();
        render(std::nullopt);
        rebuildFace();
    } else if (old.typing != privacy_.typing) {
        render(std::nullopt);  // the board keys depend on it
    }
    if (old.status != privacy_.status) {
        if (pill_ && pillModel_.setStatus(privacy_.status, clock_()))
            renderPill();
        if (privacy_.status && !pillActive() && showsBoard())
            surface_->showNotice(privacy_.status->text(), noticeSeconds);
    }
    armTimer();
    if (onShownKeysChanged)
        onShownKeysChanged();
}

void Coordinator::permissionChanged(bool trusted) {
    needsPermission_ = !trusted;
    surface_->showPermissionNotice(needsPermission_);
    syncPill();
    resetKeys();
}

// MARK: configuration

void Coordinator::store(OverlaySettings value) {
    // A value the store refuses leaves the stored one in force; everything below reads the store.
    store_.setValue(std::move(value));
}

Theme Coordinator::resolveSaved() const {
    if (resolveTheme_)
        if (auto theme = resolveTheme_(store_.value().themeID))
            return std::move(*theme);
    return BuiltInThemes::spaceBlack();
}

void Coordinator::applyConfiguration() {
    const OverlaySettings s = store_.value();
    const KeyboardModel model =
        s.model ? *s.model : (isLaptop_ ? KeyboardModel::macBook : KeyboardModel::magicKeyboard);
    const PhysicalStandard standard = physical(s.standard, standardProvider_);

    Theme saved = resolveSaved();
    const bool themeChanged = saved != announcedTheme_;
    announcedTheme_ = std::move(saved);
    theme_ = temporaryTheme_ ? *temporaryTheme_ : announcedTheme_;

    const bool boardChanged = geometry_.model != model || geometry_.standard != standard;
    if (boardChanged)
        geometry_ = KeyboardGeometry::make(model, standard);
    const KeyCap* f1 = geometry_.cap(KeyID::f1);
    topRowPrintsMedia_ = f1 && f1->fixedLabel && f1->fixedLabel->symbol;

    // Sizes reach the board only through the clamped reading, whatever was stored.
    surface_->apply(theme_, geometry_, legends_, s.boardUnit(s.mode));
    applyPillConfiguration();
    if (themeChanged && onThemeChanged)
        onThemeChanged(announcedTheme_);
    if (boardChanged && onBoardChanged)
        onBoardChanged();
}

void Coordinator::applyPillConfiguration() {
    if (!pill_)
        return;
    pill_->apply(theme_.pill, store_.value().pill.scale());
    pill_->apply(pillTextFace(theme_));
    pill_->apply(pillGlassInk(theme_));
}

void Coordinator::restartWithConfiguration() {
    // A new mode or a whole new set of settings starts typing afresh: nothing half-typed carries over.
    pillModel_.clear();
    chordFirst_.reset();
    deadKeyState_ = 0;
    if (pill_)
        renderPill();
    applyConfiguration();
    if (showsBoard())
        surface_->show();
    else
        surface_->hide();
}

void Coordinator::reloadSettings() {
    const OverlaySettings s = store_.value();
    faceState_.update(s.cheatsheets);
    faceState_.reset();
    pillModel_.update(s.pill);
    restartWithConfiguration();
    if (!showsBoard())
        temporaryLayer_.reset();
    render(std::nullopt);
    rebuildFace();
    syncPill();
    armTimer();
    announceShown();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::select(const std::string& themeID) {
    temporaryTheme_.reset();  // a choice always ends a temporary theme
    OverlaySettings value = store_.value();
    value.themeID = themeID;
    store(std::move(value));
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
    if (onLookPicked)
        onLookPicked(LookPick::theme(themeID));
}

void Coordinator::select(OverlayMode mode) {
    if (mode == this->mode()) {
        if (onLookPicked)
            onLookPicked(LookPick::mode(mode));
        return;
    }
    OverlaySettings value = store_.value();
    value.mode = mode;
    store(std::move(value));
    restartWithConfiguration();
    clearFaceIfHidden();
    syncPill();
    armTimer();
    if (onSettingsChanged)
        onSettingsChanged();
    if (onLookPicked)
        onLookPicked(LookPick::mode(mode));
}

void Coordinator::selectUnit(double unit) {
    OverlaySettings value = store_.value();
    // Kept in the board's range: a size the encoder refuses (not a number) would otherwise stop every
    // later save of the settings.
    value.setBoardUnit(unit, value.mode);
    store(std::move(value));
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::selectSize(int index) {
    if (index < 0 || index > 2)
        return;
    const OverlaySize& size = sizes()[static_cast<std::size_t>(index)];
    if (mode() == OverlayMode::pill) {
        PillSettings pill = store_.value().pill;
        pill.setScale(std::isfinite(size.pillScale) ? size.pillScale : 1.0);
        select(pill);
    } else {
        selectUnit(size.unit);
    }
}

void Coordinator::select(std::optional<KeyboardModel> model) {
    OverlaySettings value = store_.value();
    value.model = model;
    store(std::move(value));
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::select(StandardChoice standard) {
    OverlaySettings value = store_.value();
    value.standard = standard;
    store(std::move(value));
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::select(const PillSettings& pill) {
    const double scaleBefore = store_.value().pill.scale();
    OverlaySettings value = store_.value();
    value.pill = pill;
    store(std::move(value));
    if (pillModel_.update(store_.value().pill) && pillActive())
        renderPill();
    if (store_.value().pill.scale() != scaleBefore && mode() == OverlayMode::both)
        applyConfiguration();
    else
        applyPillConfiguration();
    armTimer();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::select(const CheatsheetSettings& cheatsheets) {
    OverlaySettings value = store_.value();
    value.cheatsheets = cheatsheets;
    store(std::move(value));
    if (faceState_.update(store_.value().cheatsheets)) {
        if (boardLayer() != renderedLayer_)
            render(std::nullopt);
        rebuildFace();
    } else if (!faceState_.face().isKeys() || temporaryLayer_) {
        rebuildFace();  // a cheatsheet or layer face on screen takes the new settings
    }
    armTimer();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::themesChanged() {
    const Theme saved = resolveSaved();
    const bool differs = saved != announcedTheme_ || (temporaryTheme_ ? *temporaryTheme_ : saved) != theme_;
    if (!differs)
        return;
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::inputSourceChanged() {
    if (legendsProvider_)
        legends_ = legendsProvider_();
    deadKeyState_ = 0;  // a dead key pending in the old layout is dropped
    applyConfiguration();
    render(std::nullopt);
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::boardFrameChanged(const ScreenRect& frame) {
    boardFrame_ = frame;
    if (pillActive() && mode() == OverlayMode::both && pill_)
        pill_->dock(frame);
}

std::optional<int> Coordinator::boardSizeIndex() const {
    const OverlaySettings& s = store_.value();
    const double unit = s.mode == OverlayMode::both ? s.bothUnit : s.unit;
    for (int i = 0; i < 3; ++i)
        if (sizes()[static_cast<std::size_t>(i)].unit == unit)
            return i;
    return std::nullopt;
}

std::optional<int> Coordinator::selectedSize() const {
    if (mode() != OverlayMode::pill)
        return boardSizeIndex();
    for (int i = 0; i < 3; ++i)
        if (sizes()[static_cast<std::size_t>(i)].pillScale == store_.value().pill.scale())
            return i;
    return std::nullopt;
}

// MARK: temporary theme, temporary layer and preview

void Coordinator::setTemporaryTheme(const std::optional<Theme>& theme) {
    if (theme == temporaryTheme_)
        return;
    temporaryTheme_ = theme;
    applyConfiguration();
    if (onSettingsChanged)
        onSettingsChanged();
}

void Coordinator::setTemporaryLayer(const std::optional<Layer>& layer) {
    // In mode "pill" there is no board to show it on.
    std::optional<Layer> wanted = mode() == OverlayMode::pill ? std::nullopt : layer;
    if (wanted == temporaryLayer_)
        return;
    temporaryLayer_ = std::move(wanted);
    if (boardLayer() != renderedLayer_)
        render(std::nullopt);
    rebuildFace();
}

void Coordinator::preview(const std::optional<Combo>& combo) {
    if (!combo) {
        if (previewCombo_)
            endPreview();
        return;
    }
    if (combo == previewCombo_)
        return;
    previewCombo_ = combo;
    if (!surface_->isShown())
        surface_->show();  // even where the mode or the policy keeps the board hidden
    render(std::nullopt);
    rebuildFace();
}

void Coordinator::endPreview() {
    previewCombo_.reset();
    render(std::nullopt);
    rebuildFace();
    if (!showsBoard() && surface_->isShown())
        surface_->hide();
}

}  // namespace orvanta
