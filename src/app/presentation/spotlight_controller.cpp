#include "app/presentation/spotlight_controller.h"

#include "core/pointer/effect_curves.h"
#include "render/gfx/animation.h"
#include "render/gfx/transaction.h"

namespace orvanta {

SpotlightController::SpotlightController(std::function<MouseSettings()> settings,
                                         std::function<std::vector<ScreenInfo>()> screens,
                                         PointerWatcher& watcher, std::function<double()> clock,
                                         MakePanel makePanel)
    : settings_(std::move(settings)),
      screens_(std::move(screens)),
      watcher_(watcher),
      clock_(std::move(clock)),
      makePanel_(std::move(makePanel)),
      known_(screens_()) {
    const MouseSettings now = settings_();
    radius_ = now.spotlightRadius();
    dim_ = now.spotlightDim();
}

SpotlightController::~SpotlightController() {
    self_.reset();
    watcher_.set({}, PointerWatcher::Client::spotlight, nullptr);
    for (auto& [id, display] : displays_)
        display->renderer->layer()->removeAnimation(fadeKey);
}

void SpotlightController::toggleFromMenu() {
    rule_.menuToggled();
    applyChange();
}

void SpotlightController::shortcutPressed(std::optional<double> eventTime) {
    if (rule_.pressed(eventTime.value_or(clock_())))
        applyChange();
}

void SpotlightController::shortcutReleased(std::optional<double> eventTime) {
    if (rule_.released(eventTime.value_or(clock_())))
        applyChange();
}

void SpotlightController::applyChange() {
    if (rule_.isOn) {
        turnOn();
    } else {
        const int generation = ++fadeGeneration_;
        if (displays_.empty()) {
            fadeEnded(generation);
        } else {
            for (auto& [id, display] : displays_)
                fade(*display, 0, generation);
        }
    }
    if (onChange)
        onChange(rule_.isOn);
}

void SpotlightController::watch() {
    watcher_.set(PointerNeeds::drags | PointerNeeds::moves, PointerWatcher::Client::spotlight,
                 [weak = std::weak_ptr<SpotlightController*>(self_)](const PointerEvent& event) {
                     if (auto self = weak.lock())
                         (*self)->placeHole(event.x, event.y);
                 });
}

void SpotlightController::turnOn() {
    for (const ScreenInfo& screen : known_) {
        if (!displays_.contains(screen.id))
            make(screen);
    }
    const ScreenPoint at = watcher_.location();
    placeHole(at.x, at.y);
    const int generation = ++fadeGeneration_;
    for (auto& [id, display] : displays_) {
        display->panel->show();
        fade(*display, 1, generation);
    }
    watch();
}

SpotlightController::Display& SpotlightController::make(const ScreenInfo& screen) {
    auto display = std::make_unique<Display>();
    display->screen = screen;
    display->panel = makePanel_(MousePanel::Role::spotlight);
    display->panel->place(screen);
    display->renderer = std::make_unique<SpotlightRenderer>(QSizeF(screen.frame.width, screen.frame.height),
                                                            screen.scale, display->panel->scene());
    display->renderer->apply(radius_, dim_);
    {
        gfx::TransactionScope transaction(*display->panel->scene());
        display->renderer->layer()->setOpacity(0);
        display->panel->contentLayer()->addChild(display->renderer->layer());
    }
    Display& made = *display;
    displays_[screen.id] = std::move(display);
    return made;
}

void SpotlightController::fade(Display& display, double opacity, int generation) {
    const auto& layer = display.renderer->layer();
    // From what is on screen now, so a fade that replaces another starts where that one got to.
    const auto shown = layer->presentation();
    const double from = shown ? shown->state.opacity : layer->opacity();
    gfx::Animation animation = gfx::Animation::basic(gfx::Property::opacity, gfx::Value(from),
                                                     gfx::Value(opacity), EffectCurves::spotlightFade);
    animation.timing = gfx::TimingFunction::standard();
    animation.onStop = [weak = std::weak_ptr<SpotlightController*>(self_), generation](bool) {
        if (auto self = weak.lock())
            (*self)->fadeEnded(generation);
    };
    gfx::TransactionScope transaction(*display.panel->scene());
    layer->setOpacity(opacity);
    layer->addAnimation(std::move(animation), fadeKey);
}

void SpotlightController::fadeEnded(int generation) {
    if (generation != fadeGeneration_ || rule_.isOn)
        return;
    for (auto& [id, display] : displays_)
        display->panel->hide();
    if (holeDisplay_) {
        if (auto found = displays_.find(*holeDisplay_); found != displays_.end())
            found->second->renderer->setHole(std::nullopt);
        holeDisplay_.reset();
    }
    watcher_.set({}, PointerWatcher::Client::spotlight, nullptr);
}

void SpotlightController::placeHole(double x, double y) {
    const auto index = ScreenInfo::index(x, y, known_);
    if (!index)
        return;  // off every display the hole stays where it was
    const ScreenInfo& screen = known_[*index];
    if (holeDisplay_ && *holeDisplay_ != screen.id) {
        if (auto found = displays_.find(*holeDisplay_); found != displays_.end())
            found->second->renderer->setHole(std::nullopt);
    }
    holeDisplay_ = screen.id;
    if (auto found = displays_.find(screen.id); found != displays_.end())
        found->second->renderer->setHole(QPointF(x - screen.frame.minX(), y - screen.frame.minY()));
}

void SpotlightController::settingsChanged() {
    const MouseSettings now = settings_();
    if (now.spotlightRadius() == radius_ && now.spotlightDim() == dim_)
        return;
    radius_ = now.spotlightRadius();
    dim_ = now.spotlightDim();
    for (auto& [id, display] : displays_)
        display->renderer->apply(radius_, dim_);
}

void SpotlightController::displaysChanged() {
    known_ = screens_();
    for (auto it = displays_.begin(); it != displays_.end();) {
        Display& display = *it->second;
        if (std::ranges::find(known_, display.screen) != known_.end()) {
            if (display.panel->frame() != display.screen.frame)
                display.panel->place(display.screen);
            ++it;
            continue;
        }
        display.panel->hide();
        {
            gfx::TransactionScope transaction(*display.panel->scene());
            display.renderer->layer()->removeAnimation(fadeKey);
            display.renderer->layer()->removeFromParent();
        }
        if (holeDisplay_ == it->first)
            holeDisplay_.reset();
        it = displays_.erase(it);
    }
    if (rule_.isOn) {
        for (const ScreenInfo& screen : known_) {
            if (displays_.contains(screen.id))
                continue;
            Display& display = make(screen);
            {
                gfx::TransactionScope transaction(*display.panel->scene());
                display.renderer->layer()->setOpacity(1);
            }
            display.panel->show();
        }
        const ScreenPoint at = watcher_.location();
        placeHole(at.x, at.y);
    } else if (displays_.empty()) {
        fadeEnded(fadeGeneration_);
    }
}

void SpotlightController::stop() {
    rule_.isOn = false;
    rule_.forgetPress();
    ++fadeGeneration_;
    for (auto& [id, display] : displays_) {
        display->renderer->layer()->removeAnimation(fadeKey);
        display->panel->hide();
    }
    if (holeDisplay_) {
        if (auto found = displays_.find(*holeDisplay_); found != displays_.end())
            found->second->renderer->setHole(std::nullopt);
        holeDisplay_.reset();
    }
    watcher_.set({}, PointerWatcher::Client::spotlight, nullptr);
}

MousePanelHosting* SpotlightController::panel(const std::string& displayID) const {
    const auto found = displays_.find(displayID);
    return found == displays_.end() ? nullptr : found->second->panel.get();
}

SpotlightRenderer* SpotlightController::renderer(const std::string& displayID) const {
    const auto found = displays_.find(displayID);
    return found == displays_.end() ? nullptr : found->second->renderer.get();
}

}  // namespace orvanta
