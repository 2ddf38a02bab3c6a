#pragma once
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/backlight_wave.h"
#include "core/faces/cap_face.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_set.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"
#include "render/board/board_metrics.h"
#include "render/board/callout.h"
#include "render/board/cap_layer.h"
#include "render/board/cap_layout.h"
#include "render/board/fill_layer.h"
#include "render/board/key_colours.h"
#include "render/board/layer_tag.h"
#include "render/board/plate_grid_layer.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"
#include "render/legends/face_model.h"
#include "render/legends/pixel_mask_source.h"
#include "render/render_thread.h"

namespace orvanta {

// The board: a keyboard whose caps light up while their keys are held. Turns a geometry, a theme, the
// layout's legends and the options into one layer tree (plate with shadow, frame and grid, one CapLayer
// per key, the layer tag and the callout) and keeps it current as key state, faces and inputs change.
//
// A renderer belongs to the thread it was made for; a call from another thread is reported and carried out
// all the same. Every change compares first and does nothing for an equal value.
class KeyboardRenderer final {
public:
    static constexpr double faceFadeDuration = 0.15;
    // The room a view keeps next to the board for the layer tag.
    static constexpr double tagRoom = 28;

    // What one cap shows.
    struct CapLook {
        enum class Kind { entry, plain, dimmed, blank };
        Kind kind = Kind::plain;
        // Only for entry.
        std::optional<CapFace> face;

        static CapLook entry(CapFace face) { return {Kind::entry, std::move(face)}; }
        static CapLook plain() { return {Kind::plain, std::nullopt}; }
        static CapLook dimmed() { return {Kind::dimmed, std::nullopt}; }
        static CapLook blank() { return {Kind::blank, std::nullopt}; }

        bool operator==(const CapLook&) const = default;
    };

    // Application icons by bundle identifier; a null image for none.
    using IconSource = std::function<QImage(const std::string& bundleID)>;
    using WaveTable = std::map<KeyID, std::vector<BacklightWave::Neighbour>>;

    // The board draws into `scene` (its window's or off-screen target's). Pixel-look legends take their
    // masks from `pixelMasks`; without one they are drawn as text.
    KeyboardRenderer(KeyboardGeometry geometry, Theme theme, LegendSet legends, RenderOptions options,
                     RenderThread thread, std::shared_ptr<gfx::Scene> scene,
                     std::shared_ptr<const PixelMaskSource> pixelMasks = nullptr);
    KeyboardRenderer(const KeyboardRenderer&) = delete;
    KeyboardRenderer& operator=(const KeyboardRenderer&) = delete;

    // The root: y grows downwards, anchor and position at (0, 0).
    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }
    const RenderThread& thread() const { return thread_; }
    const std::shared_ptr<gfx::Scene>& scene() const { return scene_; }

    void apply(const Theme& theme);
    void apply(const LegendSet& legends);
    void apply(const KeyboardGeometry& geometry);
    void apply(const RenderOptions& options);

    // Draws pressed keys, the caps-lock light and the character layer. Opens no transaction of its own:
    // callers wrap it to land one snapshot's changes together.
    void update(const KeyStateSnapshot& snapshot);

    KeyboardGeometry geometry() const;
    RenderOptions options() const;
    // How often a key went from unlit to lit on a cap of the board.
    int litTransitionCount() const;

    // Measures.
    QSizeF boardSize() const;
    ShadowRoom shadowRoom() const;
    CornerRadii plateCorners() const;
    double plateFrameWidth() const;
    PlateMaterial plateMaterial() const;
    static Fill opaque(const Fill& fill, const ThemeColor& over);

    // Whether the plate casts its soft shadow (the default). Told not to (no compositing manager draws the
    // window, which then shows only pixels at least half opaque), the plate leaves out a shadow that never
    // gets that opaque beyond it; a dark one, or one seen through a translucent frame, shows all the same
    // and stays. The callout's shadow falls on the plate and its caps, which show it: it stays too.
    void setCastsShadow(bool casts);
    bool castsShadow() const;

    // Faces, notice and dimming.
    void apply(const std::optional<FaceLabels>& face, const IconSource& icon);
    void showNotice(const std::optional<std::string>& text);
    void setDimmed(const KeySet& keys);
    bool isDimmed(KeyID key) const;

    // Callout and tag.
    void showCallout(std::optional<KeyID> key);
    void place(const TagPlacement& placement);
    TagPlacement tagPlacement() const;
    std::optional<QRectF> tagFrame() const;

    // Queries, in board coordinates; a key without a cap answers none, empty or false.
    std::optional<QRectF> capFrame(KeyID key) const;
    std::vector<QRectF> legendFrames(KeyID key) const;
    std::optional<KeyColours> colours(KeyID key) const;
    bool isLit(KeyID key) const;
    std::optional<KeyID> key(const QPointF& point) const;
    std::vector<QRectF> faceFrames(KeyID key) const;
    std::optional<std::string> fullName(KeyID key) const;
    std::optional<FaceColours> faceColours(KeyID key) const;

    // The parts, for hosts and checks.
    const CapLayer* cap(KeyID key) const;
    const std::map<KeyID, std::unique_ptr<CapLayer>>& caps() const { return caps_; }
    const std::shared_ptr<FillLayer>& plate() const { return plate_; }
    const std::shared_ptr<gfx::Layer>& plateShadow() const { return plateShadow_; }
    const std::shared_ptr<gfx::ShapeLayer>& plateShadowMask() const { return plateShadowMask_; }
    const std::shared_ptr<FillLayer>& plateFrame() const { return plateFrame_; }
    const std::shared_ptr<PlateGridLayer>& plateGrid() const { return plateGrid_; }
    const LayerTag& tag() const { return tag_; }
    const Callout& callout() const { return callout_; }
    const std::map<KeyID, CapLook>& looks() const { return looks_; }
    const KeySet& lastFaceTouches() const { return lastFaceTouches_; }
    const std::optional<std::string>& notice() const { return notice_; }
    const std::optional<WaveTable>& waveTable() const { return waveTable_; }
    int waveTableBuilds() const { return waveTableBuilds_; }

private:
    // Marks a public call for as long as it runs, and reports it when it comes from another thread. The
    // renderer's own calls to its public members are part of the call that made them: one misuse, one
    // report.
    class Entry final {
    public:
        Entry(const KeyboardRenderer& renderer, const char* member);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };
    CapLayer* capLayer(KeyID key) const;
    CapLayout::Context context() const;
    double scale() const;

    void buildCaps();
    void restyle();
    void relegend();
    void layOutPlate();
    bool plateShadowHidden() const;

    void buildWaveTableIfNeeded();
    void wave(const KeySet& origins);

    CapLook wantedLook(const std::optional<FaceLabels>& face, KeyID key) const;
    KeySet applyLooks(const std::optional<FaceLabels>& face, bool fade);
    void showLook(KeyID key, CapLayer& cap, const CapLook& look);
    void relayFaces(bool layoutCapsOnly);
    void applyDimming();
    float capOpacity(KeyID key) const;
    std::optional<std::string> tagText() const;
    void refreshCallout();

    std::shared_ptr<gfx::Layer> layer_;
    RenderThread thread_;
    std::shared_ptr<gfx::Scene> scene_;
    std::shared_ptr<const PixelMaskSource> pixelMasks_;
    std::shared_ptr<FillLayer> plate_;
    std::shared_ptr<gfx::Layer> plateShadow_;
    std::shared_ptr<gfx::ShapeLayer> plateShadowMask_;
    std::shared_ptr<FillLayer> plateFrame_;
    std::shared_ptr<PlateGridLayer> plateGrid_;
    KeyboardGeometry currentGeometry_;
    Theme theme_;
    LegendSet legendSet_;
    RenderOptions currentOptions_;
    std::map<KeyID, std::unique_ptr<CapLayer>> caps_;
    KeySet lit_;
    bool capsLockOn_ = false;
    CharacterLayer characterLayer_ = CharacterLayer::base;
    KeySet dimmed_;
    std::optional<WaveTable> waveTable_;
    int waveTableBuilds_ = 0;
    std::optional<FaceLabels> faceLabels_;
    std::optional<std::string> notice_;
    std::map<KeyID, CapLook> looks_;
    std::map<std::string, QImage> faceIcons_;
    LayerTag tag_;
    Callout callout_;
    std::optional<KeyID> calloutKey_;
    bool castsShadow_ = true;
    KeySet lastFaceTouches_;
    int litTransitions_ = 0;
};

}  // namespace orvanta
