#include "app/studio/studio_window_controller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/shell/window_hosting.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_copy.h"
#include "app/studio/studio_library_view.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_placement.h"
#include "app/studio/studio_root_view.h"
#include "app/studio/studio_stage_view.h"
#include "app/studio/studio_toolbar.h"
#include "app/studio/studio_tray_view.h"
#include "core/brand.h"

namespace orvanta {

// The Studio's top-level window: tells its controller when it closes, shows, hides or is minimised.
class StudioWindow final : public QWidget {
public:
    explicit StudioWindow(StudioWindowController& controller) : controller_(controller) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted())
            controller_.windowWillClose();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        controller_.windowVisibilityChanged();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        controller_.windowVisibilityChanged();
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            controller_.windowVisibilityChanged();
        else if (event->type() == QEvent::ActivationChange) {
            if (isActiveWindow())
                controller_.windowDidBecomeKey();
            controller_.windowActivationChanged(isActiveWindow());
        }
    }

private:
    StudioWindowController& controller_;
};

const std::string& StudioWindowController::frameAutosaveName() {
    static const std::string name = std::string(Brand::name) + "ThemeStudio";
    return name;
}

StudioWindowController::StudioWindowController(std::shared_ptr<StudioModel> model, StudioHost& host,
                                               Services services, std::optional<FrameStore> frames,
                                               std::shared_ptr<WindowRelease> release)
    : model_(std::move(model)),
      host_(host),
      services_(std::move(services)),
      frames_(std::move(frames)),
      release_(std::move(release)),
      self_(std::make_shared<StudioWindowController*>(this)) {
    std::weak_ptr<StudioWindowController*> weak = self_;
    dialog_.alsoClearOf = services_.overlayFrames;
    dialog_.owner = [weak]() -> QWidget* {
        auto self = weak.lock();
        return self ? (*self)->window_.data() : nullptr;
    };
    model_->onChange = [weak] {
        if (auto self = weak.lock())
            (*self)->modelChanged();
    };
    model_->willSwitchDraft = [weak] {
        if (auto self = weak.lock())
            (*self)->takeTypedName();
    };
}

StudioWindowController::~StudioWindowController() {
    model_->onChange = nullptr;
    model_->willSwitchDraft = nullptr;
    model_->window = nullptr;
    if (window_) {
        stageView_ = nullptr;
        delete window_.data();
    }
}

QWidget* StudioWindowController::makeToolbar() {
    toolbar_ = new StudioToolbar(*model_);
    return toolbar_;
}
QWidget* StudioWindowController::makeLibrary() {
    library_ = new StudioLibraryView(*model_, model_->thumbnails());
    // A thumbnail that lands redraws its cell.
    model_->thumbnails().onChange = [weak = std::weak_ptr<StudioWindowController*>(self_)] {
        if (auto self = weak.lock(); self && (*self)->library_)
            (*self)->library_->refresh();
    };
    return library_;
}
QWidget* StudioWindowController::makeTray() {
    auto pick = [weak = std::weak_ptr<StudioWindowController*>(self_)](
                    TrayWell well, ThemeColor current, std::function<void(ThemeColor)> chosen) {
        if (auto self = weak.lock())
            (*self)->pickColour(well, current, std::move(chosen));
    };
    tray_ = new StudioTrayView(*model_, trayOptions_, true, std::move(pick));
    return tray_;
}

QWidget* StudioWindowController::window() {
    if (!isBuilt_)
        build();
    return window_.data();
}

void StudioWindowController::build() {
    isBuilt_ = true;
    scene_ = gfx::Scene::make();
    StudioStage::Services stageServices{services_.clock,        services_.isKeyDown,     services_.capsLockOn,
                                        services_.keyScheduler, services_.accessibility, services_.keysShown};
    QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    stage_ = std::make_unique<StudioStage>(model_->theme(), model_->geometry(), model_->legends(),
                                           std::move(stageServices), scale, scene_);

    window_ = new StudioWindow(*this);
    window_->setWindowTitle(QString::fromUtf8(StudioCopy::windowTitle.data(),
                                              static_cast<qsizetype>(StudioCopy::windowTitle.size())));
    window_->setObjectName(QString::fromStdString(frameAutosaveName()));
    window_->setPalette(StudioColours::palette());
    window_->setAutoFillBackground(true);

    stageView_ = new StudioStageView(*stage_, scene_, dialog_);
    stageView_->drawsStandIns = drawsBlurStandIns_;
    stageView_->popover().drawsStandIns = true;
    std::weak_ptr<StudioModel> weakModel = model_;
    stageView_->model = weakModel;
    stageView_->popover().model = weakModel;
    stageView_->onBackground = [weakModel](StudioBackground background) {
        if (auto model = weakModel.lock()) {
            model->setBackground(background);
            if (model->onChange)
                model->onChange();
        }
    };
    stageView_->onUndo = [weakModel] {
        if (auto model = weakModel.lock())
            model->undo();
    };
    stageView_->onRedo = [weakModel] {
        if (auto model = weakModel.lock())
            model->redo();
    };
    stageView_->canUndo = [weakModel] {
        auto model = weakModel.lock();
        return model && model->canUndo();
    };
    stageView_->canRedo = [weakModel] {
        auto model = weakModel.lock();
        return model && model->canRedo();
    };

    rootView_ = new StudioRootView(*model_, *stageView_, makeToolbar(), makeLibrary(), makeTray(), window_);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootView_);

    window_->setMinimumSize(minimumWidth, minimumHeight);
    window_->resize(defaultWidth, defaultHeight);
    // Whole on the screen with the window manager's frame, at its default size where that fits.
    const QRect area = screen ? WindowHosting::contentArea(*screen) : QRect();
    if (screen) {
        const QRect frame =
            placement(area, QSize(defaultWidth, defaultHeight).boundedTo(area.size()),
                      services_.overlayFrames ? services_.overlayFrames() : std::vector<QRect>{});
        window_->resize(frame.size());
        window_->move(frame.topLeft());
    }
    if (frames_ && frames_->load)
        if (const auto kept = frames_->load();
            kept && kept->width() >= minimumWidth && kept->height() >= minimumHeight)
            window_->setGeometry(screen ? WindowHosting::within(*kept, area) : *kept);
    model_->window = window_.data();
    modelChanged();
}

QRect StudioWindowController::placement(const QRect& area, const QSize& size,
                                        const std::vector<QRect>& overlay) {
    return StudioPlacement::clearOf(area, size, overlay, minimumHeight);
}

void StudioWindowController::show() {
    if (!isBuilt_)
        build();
    if (!window_)
        return;
    if (isOpen_) {
        host_.present(*window_);
        return;
    }
    model_->openOnThemeOnShow();
    if (stage_) {
        stage_->apply(model_->geometry(), model_->legends());
        stage_->accessibilityOptionsChanged();
        stage_->resetKeys();
    }
    model_->acceptsColourTicks = true;
    if (services_.accessibility)
        trayOptions_.setReduceMotion(services_.accessibility().reduceMotion);
    isOpen_ = true;
    model_->isOpen = true;
    modelChanged();
    model_->requestThumbnails();
    host_.present(*window_);
    if (stageView_)
        stageView_->setFocus(Qt::OtherFocusReason);
}

std::optional<QRect> StudioWindowController::frame() const {
    if (!window_ || !window_->isVisible())
        return std::nullopt;
    return window_->frameGeometry();
}

bool StudioWindowController::windowIsVisible() const {
    return isBuilt_ && window_ && window_->isVisible() && !window_->isMinimized();
}

void StudioWindowController::keyEvent(const KeyEvent& event) {
    if (!isOpen_ || !windowIsVisible() || !stage_)
        return;
    stage_->handle(event);
}

void StudioWindowController::legendsChanged() {
    if (!isOpen_)
        return;
    if (stage_)
        stage_->apply(model_->geometry(), model_->legends());
    if (stageView_)
        stageView_->needsLayout();
}

void StudioWindowController::boardChanged() {
    if (!isOpen_)
        return;
    if (stage_)
        stage_->apply(model_->geometry(), model_->legends());
    model_->boardChanged();
    if (stageView_)
        stageView_->needsLayout();
}

void StudioWindowController::shownKeysChanged() {
    if (!isOpen_ || !windowIsVisible() || !stage_)
        return;
    stage_->keysShownChanged();
}

void StudioWindowController::accessibilityOptionsChanged() {
    if (!isOpen_)
        return;
    if (stage_)
        stage_->accessibilityOptionsChanged();
    if (services_.accessibility)
        trayOptions_.setReduceMotion(services_.accessibility().reduceMotion);
    if (stageView_)
        stageView_->needsLayout();
}

void StudioWindowController::windowDidBecomeKey() {
    boardChanged();
}

void StudioWindowController::windowActivationChanged(bool active) {
    const bool inFront = active && isOpen_;
    if (inFront == inFront_)
        return;
    inFront_ = inFront;
    if (onInFrontChanged)
        onInFrontChanged(inFront);
}

void StudioWindowController::windowVisibilityChanged() {
    if (!isOpen_ || !stage_)
        return;
    const bool visible = windowIsVisible();
    if (wasVisible_ == visible)
        return;
    wasVisible_ = visible;
    // Keys that went up while nobody saw the stage must not stay lit.
    if (visible)
        stage_->resetKeys();
    else
        stage_->pause();
}

void StudioWindowController::setDrawsBlurStandIns(bool draws) {
    drawsBlurStandIns_ = draws;
    if (stageView_) {
        stageView_->drawsStandIns = draws;
        stageView_->needsLayout();
    }
}

void StudioWindowController::modelChanged() {
    if (!isBuilt_)
        return;
    if (stage_) {
        stage_->apply(model_->theme());
        stage_->apply(model_->preview());
        stage_->apply(model_->background());
    }
    if (stageView_) {
        stageView_->show(model_->background());
        stageView_->show(model_->selection());
        stageView_->needsLayout();
    }
    if (rootView_)
        rootView_->refresh();
    if (toolbar_)
        toolbar_->refresh();
    if (library_)
        library_->refresh();
    if (tray_)
        tray_->refresh();
}

void StudioWindowController::takeTypedName() {
    // The name field is the toolbar's; ending its editing takes the typed name.
    if (isBuilt_ && window_ && window_->focusWidget() && window_->focusWidget() != stageView_)
        window_->focusWidget()->clearFocus();
}

void StudioWindowController::flush() {
    if (isOpen_)
        takeTypedName();
    model_->flush();
}

void StudioWindowController::pickColour(TrayWell well, const ThemeColor& current,
                                        std::function<void(ThemeColor)> chosen) {
    // Each tray well is a client of its own, so that a later well takes the dialog over.
    static const std::array<char, 8> clients{};
    const auto index = static_cast<std::size_t>(well) % clients.size();
    std::weak_ptr<StudioModel> weakModel = model_;
    // The well being coloured stays in sight, and the stage too where the screen has room.
    std::vector<QRect> inSight;
    if (tray_)
        for (TrayWellTile* tile : tray_->wells())
            if (tile->well() == well)
                inSight.emplace_back(tile->mapToGlobal(QPoint(0, 0)), tile->size());
    if (stageView_)
        inSight.emplace_back(stageView_->mapToGlobal(QPoint(0, 0)), stageView_->size());
    dialog_.pick(
        &clients[index], inSight, current,
        [weakModel, chosen = std::move(chosen)](ThemeColor colour) {
            auto model = weakModel.lock();
            if (model && model->acceptsColourTicks && chosen)
                chosen(colour);
        },
        [weakModel] {
            if (auto model = weakModel.lock())
                model->endColourDrag();
        });
}

void StudioWindowController::closeColourPanel() {
    if (!isBuilt_)
        return;
    // The dialog closes with the Studio only when it works for one of the Studio's wells.
    if (dialog_.client() != nullptr)
        dialog_.close();
}

void StudioWindowController::windowWillClose() {
    if (!isOpen_)
        return;
    takeTypedName();
    closeColourPanel();
    if (frames_ && frames_->save && window_)
        frames_->save(window_->geometry());
    model_->endColourDrag();
    // Takes the name, stops colour ticks, clears the selection, ends the gesture, saves a pending draft,
    // releases the thumbnails, tells the listeners and gives the keyboard back.
    model_->windowWillClose();
    isOpen_ = false;
    windowActivationChanged(false);
    wasVisible_.reset();
    if (stage_)
        stage_->pause();
    if (release_)
        release_->afterClose([weak = std::weak_ptr<StudioWindowController*>(self_)] {
            if (auto self = weak.lock())
                (*self)->tearDown();
        });
}

void StudioWindowController::tearDown() {
    if (!isBuilt_ || isOpen_ || !window_)
        return;
    model_->window = nullptr;
    StudioWindow* window = window_.data();
    window_.clear();
    stageView_ = nullptr;
    rootView_ = nullptr;
    toolbar_ = nullptr;
    library_ = nullptr;
    tray_ = nullptr;
    model_->thumbnails().onChange = nullptr;
    // The views hold the stage's layers: they go first.
    delete window;
    stage_.reset();
    scene_.reset();
    // The colour dialog is made again with the next pick; one still open (for no well) stays.
    dialog_.takeApart();
    isBuilt_ = false;
}

}  // namespace orvanta
