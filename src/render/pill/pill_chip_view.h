#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/pill/pill_model.h"
#include "core/theme/theme_color.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"
#include "render/gfx/text_layer.h"
#include "render/pill/pill_look.h"
#include "render/pill/pill_palette.h"

namespace orvanta {

// The layers of one keycap on a chip.
struct PillKeycap {
    std::shared_ptr<gfx::Layer> cap;
    // The darker lip below the cap.
    std::shared_ptr<gfx::Layer> ledge;
    std::shared_ptr<gfx::ShapeLayer> ledgeMask;
    // One of these two carries the label, as a sublayer of the cap.
    std::shared_ptr<gfx::TextLayer> text;
    std::shared_ptr<gfx::Layer> symbol;
    KeyCapText content;
    // The cap's frame in the chip.
    QRectF frame;
};

// A drawn text's colour and the colours it lies on, for the legibility checks.
struct PillColourPair {
    ThemeColor text;
    std::vector<ThemeColor> on;

    bool operator==(const PillColourPair&) const = default;
};

// One chip of the pill: typed text with a caret, or keycaps followed by a name and a repeat count. It
// draws into its own small tree, measures itself and records where its texts lie. Lengths are points times
// the pill's scale; origins are rounded and widths ceiled to the pixel grid so that text stays sharp.
class PillChipView final {
public:
    // The fonts of one scale and text face.
    struct Metrics {
        double scale = 1;
        gfx::Font typingFont;
        gfx::Font keycapFont;
        gfx::Font nameFont;
        gfx::Font countFont;
        gfx::Font noticeFont;

        Metrics(double scale, PillTextFace face);
        bool operator==(const Metrics&) const = default;
    };

    // The chip's layers are timed and grouped by the pill's scene, even before they join its tree.
    PillChipView(double contentsScale, std::shared_ptr<gfx::Scene> scene);
    PillChipView(const PillChipView&) = delete;
    PillChipView& operator=(const PillChipView&) = delete;

    const std::shared_ptr<gfx::Layer>& root() const { return root_; }
    const std::shared_ptr<gfx::Layer>& fill() const { return fill_; }
    const std::shared_ptr<gfx::Layer>& caret() const { return caret_; }
    const std::vector<PillKeycap>& keycaps() const { return keycaps_; }
    const std::shared_ptr<gfx::TextLayer>& typingLayer() const { return typingLayer_; }
    const std::shared_ptr<gfx::TextLayer>& nameLayer() const { return nameLayer_; }
    const std::shared_ptr<gfx::TextLayer>& countLayer() const { return countLayer_; }

    const std::optional<PillChip>& chip() const { return chip_; }
    void setChip(std::optional<PillChip> chip) { chip_ = std::move(chip); }
    const QSizeF& size() const { return size_; }
    bool isLeaving() const { return isLeaving_; }
    // Every drawn text and symbol, in the chip's coordinates (y down).
    const std::vector<QRectF>& pieceFrames() const { return pieceFrames_; }
    const std::vector<PillColourPair>& pairs() const { return pairs_; }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }

    void configureTyping(const std::string& text, const Metrics& metrics, const PillPalette& palette);
    // `bare` drops the cap bodies (status lines); `notice` lets the name take two lines.
    void configureKeys(const std::vector<KeyCapText>& keycaps, const std::optional<std::string>& name,
                       std::int64_t count, bool bare, bool notice, const Metrics& metrics,
                       const PillPalette& palette);
    void removeKeycaps();
    void removeKeys();
    void removeTyping();
    void rebuildKeycaps(const std::vector<KeyCapText>& keycaps);

    // A block of lines at x, centred in a chip `height` high.
    QRectF textFrame(const std::vector<std::string>& lines, const gfx::Font& font, double x,
                     double height) const;
    // The longest head of the text that fits with "…" after it; the whole text when it fits.
    static std::string truncated(const std::string& text, const gfx::Font& font, double maxWidth);
    // At most two lines: split after the last sentence when that helps, else by words.
    static std::vector<std::string> noticeLines(const std::string& text, const gfx::Font& font,
                                                double maxWidth);
    static double width(const std::string& text, const gfx::Font& font);

    void setCaret(bool visible, bool blinking, bool restart);
    void enter(const Metrics& metrics);
    void leave(const Metrics& metrics);

private:
    std::shared_ptr<gfx::Scene> scene_;
    double roundPx(double v) const;
    double ceilPx(double v) const;
    std::shared_ptr<gfx::TextLayer> makeText() const;

    std::shared_ptr<gfx::Layer> root_;
    std::shared_ptr<gfx::Layer> fill_;
    std::shared_ptr<gfx::Layer> caret_;
    std::vector<PillKeycap> keycaps_;
    std::shared_ptr<gfx::TextLayer> typingLayer_;
    std::shared_ptr<gfx::TextLayer> nameLayer_;
    std::shared_ptr<gfx::TextLayer> countLayer_;
    std::optional<PillChip> chip_;
    QSizeF size_;
    bool isLeaving_ = false;
    std::vector<QRectF> pieceFrames_;
    std::vector<PillColourPair> pairs_;
    double contentsScale_ = 1;
};

}  // namespace orvanta
