#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/overlay/display_pace.h"
#include "app/studio/colour_popover_view.h"
#include "app/studio/studio_stage.h"
#include "app/studio/studio_zones_view.h"
#include "core/studio/popover_placement.h"
#include "render/gfx/compositor.h"
#include "render/gfx/frame_clock.h"

namespace orvanta {

class StudioModel;

// One backdrop swatch at the stage's lower right.
class BackgroundSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BackgroundSwatch(StudioBackground background, QWidget* parent = nullptr);
    StudioBackground background() const { return background_; }
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioBackground background_;
    bool chosen_ = false;
};

// The middle of the Studio: the chosen backdrop with the stage's board and pill over it (composited from
// the renderers' own layer trees), a ring round the selected keys, the key-group chips, the colour popover
// beside the selection, a hint and the backdrop swatches. It only reads the model: clicks and keys become
// the model's selection operations or the actions the window assigns.
class StudioStageView final : public QWidget {
    Q_OBJECT
public:
    StudioStageView(StudioStage& stage, std::shared_ptr<gfx::Scene> scene, StudioColourDialog& dialog,
                    QWidget* parent = nullptr);
    ~StudioStageView() override;

    StudioStage& stage() { return stage_; }
    std::weak_ptr<StudioModel> model;
    std::function<void(StudioBackground)> onBackground;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<bool()> canUndo = [] { return false; };
    std::function<bool()> canRedo = [] { return false; };
    // Opaque shapes instead of the blurred backdrop under see-through plates and the glass pill.
    bool drawsStandIns = false;

    void show(StudioBackground background);
    void show(const std::optional<StudioSelection>& selection);
    // Lays everything out now (the window also asks through a resize or needsLayout()).
    void layoutStage();
    // Asks for a layout on the next turn of the loop.
    void needsLayout();

    StudioBackground background() const { return background_; }
    const std::optional<StudioSelection>& selection() const { return selection_; }
    ColourPopoverView& popover() { return *popover_; }
    StudioZonesView& zones() { return *zones_; }
    const std::vector<BackgroundSwatch*>& swatches() const { return swatches_; }
    QLabel& hint() { return *hint_; }
    int placementsWorkedOut() const { return placementsWorkedOut_; }
    // The selection ring as drawn, in the view's points; none while hidden.
    const std::optional<QPainterPath>& ring() const { return ring_; }
    // The board's root layer in the view's points, as composited.
    std::optional<QRectF> boardFrame() const;
    // A key's cap in the view's points.
    std::optional<QRectF> capFrame(KeyID key) const;
    // The key under a point of the view.
    std::optional<KeyID> key(const QPointF& point) const;
    // Composites and paints what changed now rather than on the next turn of the loop.
    void frameNow();
    // Told each time the stage's frames stop (nothing left to animate) how many were painted since they
    // last did.
    void setQuietObserver(std::function<void(int frames)> observer) { quiet_ = std::move(observer); }
    // Whether every frame composited so far has been painted in the window.
    bool framesShown() const { return shownFrames_ == frames_; }
    gfx::Compositor& compositor() { return *compositor_; }

    // One element per key on the board for assistive technologies: the key's name, its frame in the view
    // and whether it is selected. Pressing one selects the key.
    struct KeyElement {
        KeyID key;
        QString title;
        QRect frame;
        bool selected = false;
    };
    const std::vector<KeyElement>& keyElements() const { return keyElements_; }
    void pressKeyElement(KeyID key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void requestFrame();
    void frame();
    void click(const QPointF& point);
    void placeCorners();
    void placeZones();
    void placePopover(const std::optional<QRectF>& board);
    void layOutRing(const std::optional<QRectF>& board);
    void styleLabels();
    void refreshBackdrop();
    void buildKeyElements();
    double backingScale() const;

    StudioStage& stage_;
    std::shared_ptr<gfx::Scene> scene_;
    std::shared_ptr<gfx::Layer> root_;
    std::unique_ptr<gfx::Compositor> compositor_;
    std::unique_ptr<DisplayPace::Client> timer_;
    std::unique_ptr<gfx::FrameClock> clock_;
    bool frameRequested_ = false;
    int painted_ = 0;
    std::function<void(int)> quiet_;
    // Frames that changed the picture, and how many of them had been when the window was last painted.
    int frames_ = 0;
    int shownFrames_ = 0;

    StudioBackground background_ = StudioBackground::desktop;
    std::optional<StudioSelection> selection_;
    QImage backdrop_;
    QImage blurredBackdrop_;
    std::optional<std::tuple<StudioBackground, QSize, double>> backdropKey_;
    std::optional<QPainterPath> ring_;
    std::optional<QPainterPath> plateStandIn_;
    std::optional<QColor> plateStandInColour_;
    std::optional<QPainterPath> pillStandIn_;
    bool plateBlurred_ = false;
    bool pillBlurred_ = false;

    QLabel* hint_;
    QLabel* previewOn_;
    std::vector<BackgroundSwatch*> swatches_;
    StudioZonesView* zones_;
    ColourPopoverView* popover_;
    std::optional<std::pair<std::vector<StageRect>, QRect>> placed_;
    int placementsWorkedOut_ = 0;
    QTimer layoutTimer_;
    std::vector<KeyElement> keyElements_;
    std::optional<std::pair<KeyboardGeometry, std::vector<QRect>>> keyElementsDrawn_;
};

}  // namespace orvanta
