#include "app/overlay/coordinator.h"

#include <cmath>
#include <utility>

#include "core/catalogue/built_in_themes.h"

namespace orvanta {

PhysicalStandard Coordinator::boardStandard(StandardChoice choice,
                                            const std::function<PhysicalStandard()>& detect) {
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

KeyboardModel Coordinator::boardModel(const OverlaySettings& settings, bool isLaptop) {
    return settings.model ? *settings.model : automaticKeyboardModel(isLaptop);
}

Theme Coordinator::savedTheme(const std::string& id,
                              const std::function<std::optional<Theme>(const std::string&)>& resolve) {
    if (resolve)
        if (auto theme = resolve(id))
            return std::move(*theme);
    return BuiltInThemes::spaceBlack();
}

const std::array<OverlaySize, 3>& Coordinator::sizes() {
    static const std::array<OverlaySize, 3> table{{
        {"Small", 30, 0.8},
        {"Medium", 38, 1.0},
        {"Large", 48, 1.25},
    }};
    return table;
}

// MARK: configuration

void Coordinator::store(OverlaySettings value) {
    // A value the store refuses leaves the stored one in force; everything below reads the store.
    store_.setValue(std::move(value));
}

Theme Coordinator::resolveSaved() const {
    return savedTheme(store_.value().themeID, resolveTheme_);
}

void Coordinator::applyConfiguration() {
    const OverlaySettings s = store_.value();
    const KeyboardModel model = boardModel(s, isLaptop_);
    const PhysicalStandard standard = boardStandard(s.standard, standardProvider_);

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
        legendsChanged();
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
    // Even where the mode or the policy keeps the board hidden, unless it stands aside.
    if (!surface_->isShown() && previewShowsBoard())
        surface_->show();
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
