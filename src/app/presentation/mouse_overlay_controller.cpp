#include "app/presentation/mouse_overlay_controller.h"

#include "render/gfx/transaction.h"

namespace orvanta {

MouseOverlayController::MouseOverlayController(std::function<MouseSettings()> settings,
                                               std::function<MouseColours()> style,
                                               std::function<std::vector<ScreenInfo>()> screens,
                                               PointerWatcher& watcher, std::function<double()> clock,
                                               std::function<AccessibilityDisplayOptions()> options,
                                               MakePanel makePanel)
    : settings_(std::move(settings)),
      style_(std::move(style)),
      screens_(std::move(screens)),
      watcher_(watcher),
      clock_(std::move(clock)),
      options_(std::move(options)),
      makePanel_(std::move(makePanel)),
      current_(settings_()),
      colours_(style_()),
      display_(options_()),
      known_(screens_()) {}

MouseOverlayController::~MouseOverlayController() {
    self_.reset();
    watcher_.set({}, PointerWatcher::Client::effects, nullptr);
    for (auto& [id, effects] : displays_)
        effects->renderer->setOnIdle(nullptr);
}

PointerNeeds MouseOverlayController::needs() const {
    if (!shown_)
        return {};
    PointerNeeds needs = current_.halo ? PointerNeeds::drags | PointerNeeds::moves : PointerNeeds{};
    if (!paused_) {
        // While paused only the halo keeps following the pointer.
        if (current_.ripples || current_.clicksInPill)
            needs |= PointerNeeds::clicks;
        if (current_.trail)
            needs |= PointerNeeds::drags;
    }
    return needs;
}

void MouseOverlayController::restateNeeds() {
    const PointerNeeds wanted = needs();
    if (wanted.isEmpty()) {
        watcher_.set({}, PointerWatcher::Client::effects, nullptr);
        return;
    }
    watcher_.set(wanted, PointerWatcher::Client::effects,
                 [weak = std::weak_ptr<MouseOverlayController*>(self_)](const PointerEvent& event) {
                     if (auto self = weak.lock())
                         (*self)->handle(event);
                 });
}

void MouseOverlayController::overlayShownChanged(bool shown) {
    shown_ = shown;
    if (!shown)
        releaseHalo();
    restateNeeds();
}

void MouseOverlayController::pausedChanged(bool paused) {
    paused_ = paused;
    restateNeeds();
}

void MouseOverlayController::settingsChanged() {
    current_ = settings_();
    if (!current_.halo)
        releaseHalo();
    restateNeeds();
}

void MouseOverlayController::applyStyle() {
    for (auto& [id, effects] : displays_)
        effects->renderer->apply(colours_, display_.reduceMotion, display_.increaseContrast);
}

void MouseOverlayController::themeChanged() {
    colours_ = style_();
    applyStyle();
}

void MouseOverlayController::accessibilityOptionsChanged() {
    display_ = options_();
    applyStyle();
}

void MouseOverlayController::releaseHalo() {
    if (!haloDisplay_)
        return;
    if (auto found = displays_.find(*haloDisplay_); found != displays_.end())
        found->second->renderer->setHalo(std::nullopt);
    haloDisplay_.reset();
}

MouseOverlayController::Effects& MouseOverlayController::make(const ScreenInfo& screen) {
    auto effects = std::make_unique<Effects>();
    effects->screen = screen;
    effects->panel = makePanel_(MousePanel::Role::effects);
    effects->panel->place(screen);
    effects->renderer = std::make_unique<MouseEffectsRenderer>(
        colours_, screen.scale, display_.reduceMotion, display_.increaseContrast, effects->panel->scene());
    {
        gfx::TransactionScope transaction(*effects->panel->scene());
        effects->renderer->layer()->setAnchorPoint({0, 0});
        effects->renderer->layer()->setBounds({0, 0, screen.frame.width, screen.frame.height});
        effects->panel->contentLayer()->addChild(effects->renderer->layer());
    }
    // Nothing left to draw: the panel goes until the next effect.
    MousePanelHosting* panel = effects->panel.get();
    effects->renderer->setOnIdle([panel] { panel->hide(); });
    Effects& made = *effects;
    displays_[screen.id] = std::move(effects);
    return made;
}

std::optional<MouseOverlayController::Target> MouseOverlayController::target(double x, double y) {
    const auto index = ScreenInfo::index(x, y, known_);
    if (!index)
        return std::nullopt;
    const ScreenInfo& screen = known_[*index];
    auto found = displays_.find(screen.id);
    Effects& effects = found != displays_.end() ? *found->second : make(screen);
    return Target{&effects, QPointF(x - screen.frame.minX(), y - screen.frame.minY())};
}

void MouseOverlayController::handle(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::down:
            if (current_.ripples) {
                if (auto hit = target(event.x, event.y)) {
                    if (!hit->effects->panel->isShown())
                        hit->effects->panel->show();
                    hit->effects->renderer->ripple(event.button, hit->local);
                }
            }
            if (current_.clicksInPill && !event.inOverlay && onClick)
                onClick(MouseClick{event.button, event.modifiers});
            break;
        case PointerEvent::Kind::up:
            break;
        case PointerEvent::Kind::moved:
            if (current_.halo)
                moveHalo(event.x, event.y);
            break;
        case PointerEvent::Kind::dragged:
            if (!paused_ && current_.trail) {
                if (auto hit = target(event.x, event.y)) {
                    if (!hit->effects->panel->isShown())
                        hit->effects->panel->show();
                    hit->effects->renderer->trail(event.button, hit->local, event.time);
                }
            }
            if (current_.halo)
                moveHalo(event.x, event.y);
            break;
    }
}

void MouseOverlayController::moveHalo(double x, double y) {
    const auto hit = target(x, y);
    const std::optional<std::string> id = hit ? std::optional(hit->effects->screen.id) : std::nullopt;
    if (haloDisplay_ && haloDisplay_ != id) {
        if (auto found = displays_.find(*haloDisplay_); found != displays_.end())
            found->second->renderer->setHalo(std::nullopt);
    }
    haloDisplay_ = id;
    if (hit) {
        if (!hit->effects->panel->isShown())
            hit->effects->panel->show();
        hit->effects->renderer->setHalo(hit->local);
    }
}

void MouseOverlayController::displaysChanged() {
    known_ = screens_();
    for (auto it = displays_.begin(); it != displays_.end();) {
        Effects& effects = *it->second;
        const bool kept = std::ranges::find(known_, effects.screen) != known_.end();
        if (kept) {
            if (effects.panel->frame() != effects.screen.frame)
                effects.panel->place(effects.screen);
            ++it;
            continue;
        }
        effects.renderer->setOnIdle(nullptr);
        effects.panel->hide();
        {
            gfx::TransactionScope transaction(*effects.panel->scene());
            effects.renderer->layer()->removeFromParent();
        }
        if (haloDisplay_ == it->first)
            haloDisplay_.reset();
        it = displays_.erase(it);
    }
}

MousePanelHosting* MouseOverlayController::panel(const std::string& displayID) const {
    const auto found = displays_.find(displayID);
    return found == displays_.end() ? nullptr : found->second->panel.get();
}

MouseEffectsRenderer* MouseOverlayController::renderer(const std::string& displayID) const {
    const auto found = displays_.find(displayID);
    return found == displays_.end() ? nullptr : found->second->renderer.get();
}

}  // namespace orvanta
