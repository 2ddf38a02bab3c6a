#include "app/overlay/window_aside.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/overlay/coordinator.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/overlay/screen_space.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& asideLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

}  // namespace

// Laid over the coordinator's other visibility rules, which it asks in turn.
class WindowAside::Rule final : public VisibilityPolicy {
public:
    explicit Rule(std::weak_ptr<VisibilityPolicy> inner) : inner_(std::move(inner)) {}
    bool isShown(bool personVisible) override {
        if (aside)
            return false;
        auto inner = inner_.lock();
        return inner ? inner->isShown(personVisible) : personVisible;
    }
    bool personToggled(bool personVisible) override {
        // Asked for by hand while it stands aside: the overlay comes back over the window, and stays
        // until the keyboard leaves it; the Welcome keeps it aside, shown as chosen once it lets go.
        if (aside && !takesAShowByHand)
            return personVisible;
        if (aside) {
            aside = false;
            overruledFor = std::exchange(asideFor, nullptr);
            return personVisible;
        }
        auto inner = inner_.lock();
        return inner ? inner->personToggled(personVisible) : !personVisible;
    }
    bool askedToggled(bool personVisible) override {
        // A command's choice is kept as asked and shows once the window goes; the board stays aside, and
        // one a command brings back stands aside at once where it would lie over the window.
        auto inner = inner_.lock();
        const bool choice = inner ? inner->askedToggled(personVisible) : !personVisible;
        if (choice && !personVisible && !aside && wouldLieOver)
            if (const void* window = wouldLieOver()) {
                aside = true;
                asideFor = window;
            }
        return choice;
    }
    bool standsAside(bool personVisible) override {
        if (!aside)
            return false;
        auto inner = inner_.lock();
        return inner ? inner->isShown(personVisible) : personVisible;
    }
    bool letsPreviewsShow() override {
        if (aside)
            return false;
        auto inner = inner_.lock();
        return !inner || inner->letsPreviewsShow();
    }

    bool aside = false;
    bool takesAShowByHand = true;
    // The window in front that the board and the pill would lie over were they on screen; none when
    // they would lie clear (or were shown over it by hand).
    std::function<const void*()> wouldLieOver;
    // The window in front it stands aside for, and the one it was shown over by hand.
    const void* asideFor = nullptr;
    const void* overruledFor = nullptr;

private:
    std::weak_ptr<VisibilityPolicy> inner_;
};

WindowAside::WindowAside(Parts parts) : parts_(std::move(parts)) {
    if (parts_.windows)
        parts_.windows->observe([weak = std::weak_ptr<WindowAside*>(self_)] {
            if (auto self = weak.lock(); self && *self)
                (*self)->changed();
        });
}

WindowAside::~WindowAside() {
    *self_ = nullptr;
}

bool WindowAside::isAside() const {
    return rule_ && rule_->aside;
}

void WindowAside::changed() {
    if (pending_ || stopped_)
        return;
    pending_ = true;
    auto look = [weak = std::weak_ptr<WindowAside*>(self_)] {
        if (auto self = weak.lock(); self && *self)
            (*self)->look();
    };
    if (parts_.post)
        parts_.post(std::move(look));
    else
        QTimer::singleShot(0, std::move(look));
}

QPoint WindowAside::menuPlace(QPoint at, QSize size, const std::vector<QRect>& avoid,
                              const std::vector<QRect>& shown, const QRect& screen) {
    for (const std::vector<QRect>* clearOf : {&avoid, &shown}) {
        std::vector<QPoint> candidates{at, at - QPoint(0, size.height()), at - QPoint(size.width(), 0),
                                       at - QPoint(size.width(), size.height())};
        // A grip lies on the edge of the board or the pill it carries: the menu of a point inside one
        // goes just above or below it.
        for (const QRect& frame : *clearOf)
            if (frame.contains(at))
                for (const int x : {at.x(), at.x() - size.width()})
                    for (const int y : {frame.top() - size.height(), frame.bottom() + 1})
                        candidates.emplace_back(x, y);
        for (const QPoint& corner : candidates) {
            const QRect menu(corner, size);
            if (!screen.contains(menu))
                continue;
            if (std::ranges::none_of(*clearOf, [&](const QRect& frame) { return frame.intersects(menu); }))
                return corner;
        }
    }
    return at;
}

QPoint WindowAside::menuPlace(QPoint at, QSize size, const QRect& screen) {
    return menuPlace(at, size, standingFrames(), standingFrames(false), screen);
}

std::vector<QRect> WindowAside::standingFrames(bool kept) {
    // A previewed shortcut brings the board up in any mode and even while hidden.
    const Coordinator& coordinator = *parts_.coordinator;
    std::vector<QRect> frames;
    const bool aside = isAside();
    const bool previewing = coordinator.previewCombo().has_value();
    if (!aside) {
        lastPillFrame_.reset();
        if (parts_.pill)
            if (const auto occupied = parts_.pill->occupiedFrame())
                lastPillFrame_ = ScreenSpace::toQt(*occupied).toAlignedRect();
        if (!coordinator.isVisible() && !previewing)
            return frames;
    } else if (!coordinator.settings().visible && !previewing) {
        return frames;
    }
    if (coordinator.mode() != OverlayMode::pill || previewing)
        frames.push_back(ScreenSpace::toQt(kept ? parts_.board->occupiedFrame() : parts_.board->boardFrame())
                             .toAlignedRect());
    if (lastPillFrame_ && coordinator.mode() != OverlayMode::keyboard)
        frames.push_back(*lastPillFrame_);
    return frames;
}

const void* WindowAside::windowUnderOverlay() {
    if (stopped_ || !parts_.coordinator || !parts_.board || !parts_.windows)
        return nullptr;
    const std::vector<OwnWindows::InFront> front = parts_.windows->inFront();
    if (front.empty() || (rule_ && front.front().id == rule_->overruledFor))
        return nullptr;
    const Coordinator& coordinator = *parts_.coordinator;
    // As a look judges it: a menu beside the board leaves it, a window with the keyboard keeps clear of
    // the room kept above the board too.
    const auto frames = [&](bool kept) {
        std::vector<QRect> each;
        if (coordinator.mode() != OverlayMode::pill)
            each.push_back(
                ScreenSpace::toQt(kept ? parts_.board->occupiedFrame() : parts_.board->boardFrame())
                    .toAlignedRect());
        if (lastPillFrame_ && coordinator.mode() != OverlayMode::keyboard)
            each.push_back(*lastPillFrame_);
        return each;
    };
    const std::vector<QRect> kept = frames(true);
    const std::vector<QRect> shown = frames(false);
    for (const OwnWindows::InFront& window : front)
        for (const QRect& overlay : window.popup ? shown : kept)
            if (overlay.intersects(window.frame))
                return front.front().id;
    return nullptr;
}

void WindowAside::look() {
    pending_ = false;
    if (stopped_ || !parts_.coordinator || !parts_.board || !parts_.windows)
        return;
    const std::vector<OwnWindows::InFront> front = parts_.windows->inFront();
    if (!rule_) {
        if (front.empty())
            return;
        // Laid over the rules there are by the time a window of ours first comes to the front.
        rule_ = std::make_shared<Rule>(parts_.coordinator->visibilityPolicy());
        rule_->wouldLieOver = [weak = std::weak_ptr<WindowAside*>(self_)]() -> const void* {
            auto self = weak.lock();
            return self && *self ? (*self)->windowUnderOverlay() : nullptr;
        };
        parts_.coordinator->setVisibilityPolicy(rule_);
    }
    Rule& rule = *rule_;
    // A show by hand holds for the window that had the keyboard then, not for the next one.
    const void* first = front.empty() ? nullptr : front.front().id;
    if (first == nullptr || first != rule.overruledFor)
        rule.overruledFor = nullptr;
    bool over = false;
    bool takesAShowByHand = true;
    const std::vector<QRect> frames = standingFrames();
    // A menu beside the board leaves it: a window with the keyboard also keeps clear of the room kept
    // above the board, which typing fills with the docked pill.
    const std::vector<QRect> shown = standingFrames(false);
    for (const OwnWindows::InFront& window : front)
        for (const QRect& overlay : window.popup ? shown : frames)
            if (overlay.intersects(window.frame)) {
                over = true;
                takesAShowByHand =
                    takesAShowByHand && !(parts_.keepsAsideByHand && parts_.keepsAsideByHand(window.id));
            }
    // A board the person moves or resizes stays under the hand, and where it is put over the window it
    // was put by hand.
    if (over && parts_.board->isMovedByHand())
        rule.overruledFor = first;
    const bool aside = over && rule.overruledFor == nullptr;
    rule.asideFor = aside ? first : nullptr;
    rule.takesAShowByHand = !aside || takesAShowByHand;
    // What the look found, each time it differs from the last (another window of ours in front counts):
    // where the keyboard is, how many windows of ours stand in front, and what the overlay does.
    const Seen seen{first, front.size(), parts_.windows->hasKeyboard(), aside};
    if (seen != lastSeen_) {
        lastSeen_ = seen;
        asideLog().trace("windows of ours in front: {}, the keyboard {}, the overlay {}", seen.inFront,
                         seen.keyboard ? "with us" : "elsewhere", seen.aside ? "stands aside" : "may show");
    }
    if (aside == rule.aside)
        return;
    rule.aside = aside;
    // Hiding the board may place it again (a drag it cancels), which asks for another look: that one
    // runs later, from where the board then stands.
    parts_.coordinator->visibilityPolicyChanged();
}

}  // namespace orvanta
