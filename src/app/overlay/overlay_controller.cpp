#include "app/overlay/overlay_controller.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include "app/overlay/screen_space.h"
#include "app/overlay/shadow_casting.h"
#include "core/brand.h"
#include "render/render_thread.h"

namespace orvanta {

namespace {

uint64_t hardwareFlags(Qt::KeyboardModifiers modifiers) {
    KeyModifiers held;
    if (modifiers & Qt::ShiftModifier) {
        held = held | KeyModifiers::shift;
    }
    if (modifiers & Qt::ControlModifier) {
        held = held | KeyModifiers::control;
    }
    if (modifiers & Qt::AltModifier) {
        held = held | KeyModifiers::option;
    }
    if (modifiers & Qt::MetaModifier) {
        held = held | KeyModifiers::command;
    }
    return held.eventFlags();
}

}  // namespace

// The board's controller: how it is made, what it shows, and where the pointer is. Showing, hiding and
// fading, placement and drag, the grip, notices and Click to Type have files of their own.

AccessibilitySettingsOpener AccessibilitySettingsOpener::live() {
    AccessibilitySettingsOpener opener;
    // No prompt can grant anything on X11: the session either lets us see keys or it does not.
    opener.requestTrust = [] {};
    opener.open = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    return opener;
}

const std::string& OverlayController::accessibilitySettingsURL() {
    static const std::string url = std::string(Brand::siteURL);
    return url;
}

OverlayController::OverlayController(OverlayControllerParts parts)
    : parts_(std::move(parts)),
      renderer_(parts_.renderer),
      store_(*parts_.settings),
      clock_(parts_.clock),
      scheduler_(*parts_.scheduler),
      boardPanel_(renderer_->scene()),
      gripPanel_(true),
      self_(std::make_shared<OverlayController*>(this)) {
    RenderThread::require(renderer_->thread().isMain(), [] {
        return "OverlayController: the overlay's renderer is used on the main thread only";
    });
    if (parts_.pointerMonitors) {
        pointerLocation_ = parts_.pointerMonitors->location;
        isButtonDown_ = parts_.pointerMonitors->isButtonDown;
    }
    boardPanel_.content().layerHost()->insertChild(renderer_->layer(), 0);
    castShadowsWhileComposited(boardPanel_.window(), renderer_);
    gripAttached_ = true;
    noticePanel_.onOpenSettings = [this] {
        if (parts_.settingsOpener.requestTrust) {
            parts_.settingsOpener.requestTrust();
        }
        if (parts_.settingsOpener.open) {
            parts_.settingsOpener.open(accessibilitySettingsURL());
        }
    };

    GripView& grip = gripPanel_.gripView();
    grip.onMouseDown = [this](ScreenPoint p) { gripMouseDown(p); };
    grip.onMouseDragged = [this](ScreenPoint p) { gripMouseDragged(p); };
    grip.onMouseUp = [this](ScreenPoint p) { gripMouseUp(p); };
    grip.onMenu = [this](QPointF p) { gripMenu(p); };
    gripPanel_.onCrossing = [this] {
        if (pointerLocation_) {
            pointerMoved(pointerLocation_());
        }
    };
    if (pointerLocation_) {
        grip.pointerLocation = pointerLocation_;
        boardPanel_.content().pointerLocation = pointerLocation_;
    }
    if (ClickToTypeButton* button = gripPanel_.clickToTypeButton()) {
        button->onClick = [this] {
            if (onClickToTypeButton) {
                onClickToTypeButton();
            }
        };
        button->onHover = [this](bool inside) {
            buttonHovered_ = inside;
            updateLabel();
        };
        button->onMenu = [this](QPointF p) { gripMenu(p); };
    }
    BoardContent& content = boardPanel_.content();
    content.onMouseDown = [this](QMouseEvent& event) {
        boardMouseDown(event.position(), hardwareFlags(event.modifiers()));
    };
    content.onMouseUp = [this](QMouseEvent& event) {
        mouseUpAnywhere(ScreenSpace::fromQt(event.globalPosition()));
    };
    content.onHandleBegan = [this](ScreenPoint p) { resizeBegan(p); };
    content.onHandleMoved = [this](ScreenPoint p) { resizeMoved(p); };
    content.onHandleEnded = [this](ScreenPoint p) { resizeEnded(p); };

    // Displays added, removed, resized or rearranged.
    auto changed = [this] { screenParametersChanged(); };
    auto watch = [this, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &context_, changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, &context_, changed);
    };
    if (qGuiApp != nullptr) {
        for (QScreen* screen : QGuiApplication::screens()) {
            watch(screen);
        }
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context_,
                         [watch, changed](QScreen* screen) {
                             watch(screen);
                             changed();
                         });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context_, changed);
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context_, changed);
    }
    if (parts_.pointerMonitors) {
        installPointerMonitors(*parts_.pointerMonitors);
    }
}

OverlayController::~OverlayController() {
    *self_ = nullptr;
    scheduler_.cancel();
    monitors_.clear();
}

// Looks, faces and key state.

void OverlayController::apply(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                              double unit) {
    if (fadingOut_) {
        fadingOut_->look = Look{theme, geometry, legends, unit};
        return;
    }
    applyLook(Look{theme, geometry, legends, unit});
}

void OverlayController::applyLook(const Look& look) {
    theme_ = look.theme;
    unit_ = look.unit;
    renderer_->apply(look.geometry);
    renderer_->apply(look.theme);
    renderer_->apply(look.legends);
    if (gesture_ && std::holds_alternative<Resize>(*gesture_)) {
        gesture_.reset();
    }
    place();
    refresh();
}

void OverlayController::apply(const std::optional<FaceLabels>& face) {
    if (fadingOut_) {
        fadingOut_->faceWaits = true;
        fadingOut_->face = face;
        return;
    }
    applyFace(face);
}

void OverlayController::applyFace(const std::optional<FaceLabels>& face) {
    faceLabels_ = face;
    if (idleFadeSeconds_) {
        inUse();
    }
    renderer_->apply(face, parts_.appIcon);
    renderClicks();
    updateCallout();
}

void OverlayController::render(const KeyStateSnapshot& snapshot) {
    hardwareSnapshot_ = snapshot;
    if (idleFadeSeconds_) {
        inUse();
    }
    renderClicks();
}

void OverlayController::presentNow() {
    if (!keysBehind_ && boardPanel_.window().isOrderedIn()) {
        boardPanel_.host().frame();
    }
}

void OverlayController::renderClicks() {
    // A board off screen (the pill alone, a hidden overlay) is not drawn again for every key: it takes
    // the keys as they are when it comes back.
    if (!boardPanel_.window().isOrderedIn()) {
        keysBehind_ = true;
        return;
    }
    drawKeys();
}

void OverlayController::drawKeys() {
    keysBehind_ = false;
    // Clicked caps light as pressed ones do, where privacy lets them.
    const KeySet lit = typist_ ? typist_->lit() - hardwareSnapshot_.dark : KeySet();
    const KeySet latched = typist_ ? typist_->latched() - hardwareSnapshot_.dark : KeySet();
    KeyStateSnapshot shown = withClicks(hardwareSnapshot_, lit, latched);
    // A face's labels do not change with Shift or Option held.
    if (faceLabels_) {
        shown.layer = CharacterLayer::base;
    }
    renderer_->update(shown);
    boardPanel_.host().requestFrameAtOnce();
}

void OverlayController::inUse() {
    lastActivity_ = now();
    if (isIdleFaded_) {
        restoreFromIdle();
        armTimer();
    } else if (!armedDeadline_ && isShown_ && !pointerInside_) {
        armTimer();
    }
}

// The pointer.

void OverlayController::installPointerMonitors(const PointerMonitorInstaller& installer) {
    const PointerEventMask mask = PointerEventMask::of(PointerEventType::leftUp) |
                                  PointerEventMask::of(PointerEventType::moved) |
                                  PointerEventMask::of(PointerEventType::leftDragged);
    std::weak_ptr<OverlayController*> self = self_;
    auto location = installer.location;
    auto handle = [self, location](const PointerMonitorEvent& event) {
        auto live = self.lock();
        if (!live || !*live) {
            return;
        }
        if (event.type == PointerEventType::leftUp) {
            (*live)->mouseUpAnywhere(location());
        }
        (*live)->pointerMoved(location());
    };
    if (installer.addGlobal) {
        if (auto token = installer.addGlobal(mask, handle)) {
            monitors_.push_back(std::move(token));
        }
    }
    if (installer.addLocal) {
        auto local = [handle](const PointerMonitorEvent& event) {
            handle(event);
            return std::optional(event);
        };
        if (auto token = installer.addLocal(mask, local)) {
            monitors_.push_back(std::move(token));
        }
    }
}

void OverlayController::pointerMoved(ScreenPoint p) {
    pointerCheckAfter_ =
        lastPointer_ == p ? std::min(pointerCheckAfter_ * 2, pointerRestCheck) : pointerCheck;
    lastPointer_ = p;
    const double t = now();
    pointerSeenAt_ = t;
    if (!isShown_) {
        return;
    }
    const bool inside = boardFrame_.contains(p) || gripPanel_.frame().contains(p);
    if (inside) {
        lastActivity_ = t;
        if (isIdleFaded_) {
            restoreFromIdle();
        }
        pointerInside_ = true;
        fader_.pointer(true, t);
    } else {
        if (pointerInside_) {
            lastActivity_ = t;
        }
        pointerInside_ = false;
        fader_.pointer(false, t);
    }
    refresh();
    updateCallout();
    armTimer();
}

}  // namespace orvanta
