#pragma once
#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/studio/mini_cap.h"
#include "core/studio/studio_tray.h"

namespace orvanta {

class MiniCapView;
class StudioModel;
class StudioTrayOptions;

// What every tile picture of the tray needs of the draft and the tray's options, gathered once per redraw.
// Its two functions hold the model weakly: once the model is gone no tile reads as chosen and picking does
// nothing.
struct TrayArtContext {
    MiniCapStyle style;
    bool reduceMotion = false;
    bool pressedStill = false;
    std::function<bool(const TrayTile&)> isChosen;
    std::function<void(const TrayTile&)> pick;
    Fill capFill = Fill::solid({});
    std::optional<ThemeColor> capRing;
    FontChoice font;

    TrayArtContext() = default;
    TrayArtContext(const std::shared_ptr<StudioModel>& model, const StudioTrayOptions& options);
};

// The outlines of the tray's art, in the 64 × 42 box (y downwards).
namespace TrayPaths {
struct Profile {
    QPainterPath body;
    std::optional<QPainterPath> detail;
    double detailOpacity = 0;
};
QPainterPath baseLine();
Profile profile(CapProfile profile);
QPainterPath waveform(const std::optional<std::string>& id);
QPainterPath polyline(std::string_view text);
}  // namespace TrayPaths

// The picture of one tile in its 80 × 54 well: the wall behind plate and pill tiles, the plain well
// colour behind the rest, then the tile's art in the draft's look. Keycap art is made of MiniCapViews.
class TileArtView final : public QWidget {
public:
    static constexpr int wellWidth = 80;
    static constexpr int wellHeight = 54;
    // The well of a compact tile, where a tab shows its tiles in two rows.
    static constexpr int compactWellHeight = 40;

    TileArtView(TrayTile tile, const TrayArtContext& art, QWidget* parent = nullptr);
    void setWellHeight(int height);

    void setArt(const TrayArtContext& art);
    const std::vector<MiniCapView*>& caps() const { return caps_; }
    static bool onWall(const TrayTile& tile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The keycaps the tile shows, with whether they may show pressed.
    std::vector<MiniCapSpec> capSpecs() const;
    bool capsMayPress() const;
    void placeCaps();

    TrayTile tile_;
    TrayArtContext art_;
    std::vector<MiniCapView*> caps_;
};

}  // namespace orvanta
