#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/system_settings.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/pill/pill_model.h"
#include "core/studio/studio_tray.h"
#include "core/theme/theme.h"
#include "render/board/board_metrics.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/scene.h"
#include "render/pill/pill_renderer.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// The Studio's live preview without a view: a board and a pill drawn by the overlay's own renderers in the
// draft theme, with a key state of its own that lights and fades keys on the overlay's timing, and the
// layout of both inside the stage. Main thread only.
class StudioStage final {
public:
    static constexpr double referenceUnit = Theme::referenceUnit;
    static constexpr double gap = 18;
    static constexpr double topInset = 50;
    static constexpr double bottomInset = 46;
    static constexpr double widthShare = 0.9;
    static constexpr double heightShare = 0.86;
    static constexpr double ringWidth = 2;
    static constexpr double ringOffset = 2;

    // Where the preview goes, in the stage view's top-down points.
    struct Layout {
        std::optional<QRectF> board;
        std::optional<QRectF> pill;
        double scale = 1;
        bool operator==(const Layout&) const = default;
    };

    struct Services {
        std::function<double()> clock;
        std::function<bool(KeyID)> isKeyDown;
        std::function<bool()> capsLockOn;
        OneShotScheduler* scheduler = nullptr;
        std::function<AccessibilityDisplayOptions()> accessibility;
        // Turns the stage's key state into what the board may show (the overlay's privacy rules).
        std::function<KeyStateSnapshot(const KeyStateSnapshot&)> keysShown;
    };

    // The renderers draw into `scene`, the one the stage view composites.
    StudioStage(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                Services services, double contentsScale, std::shared_ptr<gfx::Scene> scene);
    ~StudioStage();
    StudioStage(const StudioStage&) = delete;
    StudioStage& operator=(const StudioStage&) = delete;

    // The items the stage pill always shows; never what the person types.
    static const std::vector<PillItem>& sample();

    const Theme& theme() const { return theme_; }
    StudioPreview preview() const { return preview_; }
    StudioBackground background() const { return background_; }
    const Layout& layout() const { return layout_; }
    const AccessibilityDisplayOptions& accessibility() const { return accessibility_; }
    double scale() const { return scale_; }
    int optionsApplied() const { return optionsApplied_; }
    bool showsBoard() const { return preview_ != StudioPreview::pill; }
    bool showsPill() const { return preview_ != StudioPreview::keyboard; }
    KeyboardRenderer& board() { return *renderer_; }
    const KeyboardRenderer& board() const { return *renderer_; }
    PillRenderer& pill() { return *pill_; }
    const PillRenderer& pill() const { return *pill_; }
    const KeyState& keyState() const { return keyState_; }

    void apply(const Theme& theme);
    void apply(const KeyboardGeometry& geometry, const LegendSet& legends);
    void apply(StudioPreview preview) { preview_ = preview; }
    void apply(StudioBackground background);
    void applyContentsScale(double contentsScale);
    void accessibilityOptionsChanged();

    // Works out and keeps the layout for a stage of this size; may rescale both renderers.
    const Layout& layout(const QSizeF& size);

    void handle(const KeyEvent& event);
    void resetKeys();
    void pause();
    void keysShownChanged();

    // The selection ring around keys, in board coordinates; none when no key is on the board.
    std::optional<QPainterPath> ringPath(const std::vector<KeyID>& keys) const;
    // The opaque colour drawn in place of a see-through plate, where no live blur shows.
    static std::optional<ThemeColor> standIn(const Theme& theme, const RenderOptions& options);
    // A plate rectangle with four corner radii, top-down (top is the rectangle's minY side).
    static QPainterPath plateShape(const QRectF& rect, const CornerRadii& corners);

private:
    QSizeF compositeSize(double scale) const;
    void pushOptions();
    void rescale(double scale);
    void render();
    void arm();
    void tick();

    std::shared_ptr<gfx::Scene> scene_;
    Services services_;
    std::unique_ptr<KeyboardRenderer> renderer_;
    std::unique_ptr<PillRenderer> pill_;
    Theme theme_;
    StudioPreview preview_ = StudioPreview::both;
    StudioBackground background_ = StudioBackground::desktop;
    Layout layout_;
    AccessibilityDisplayOptions accessibility_;
    KeyboardGeometry geometry_;
    KeyState keyState_;
    double contentsScale_;
    double scale_ = 1;
    int optionsApplied_ = 0;
    // The scheduler's pending tick holds this, not the stage: a tick after the stage went does nothing.
    std::shared_ptr<StudioStage*> self_;
};

}  // namespace orvanta
