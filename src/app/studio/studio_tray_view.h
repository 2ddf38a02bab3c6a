#pragma once
#include <QAbstractButton>
#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/studio/tray_art.h"
#include "core/studio/studio_tray.h"
#include "core/theme/theme_color.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace orvanta {

class FontPickerModel;
class FontPickerView;
class StudioModel;
class StudioTrayOptions;

// Opens the window's colour chooser for a well at its current colour; `chosen` is called with every
// colour the person moves to, for as long as the chooser stays on that well.
using ColourPick = std::function<void(TrayWell, ThemeColor current, std::function<void(ThemeColor)> chosen)>;

// A button of the tab row: the tab's symbol and title; the chosen one joins the content area below it.
class TrayTabButton final : public QAbstractButton {
public:
    TrayTabButton(StudioTab tab, QWidget* parent = nullptr);
    StudioTab tab() const { return tab_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioTab tab_;
};

// A pickable tile: the choice's picture in its well, its title, the accent ring when it is the draft's
// choice. It lifts a point while hovered unless motion is reduced.
class TrayTileButton final : public QAbstractButton {
public:
    // A compact tile has a shorter well and less room round it, so that two rows fit the tray.
    TrayTileButton(TrayTile tile, const TrayArtContext& art, QWidget* parent = nullptr, bool compact = false);
    void setArt(const TrayArtContext& art);
    const TrayTile& tile() const { return tile_; }
    bool isChosen() const { return chosen_; }
    TileArtView& art() { return *art_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void place();
    int pad() const { return compact_ ? 5 : 9; }
    int wellHeight() const;

    TrayTile tile_;
    bool compact_;
    TileArtView* art_;
    bool chosen_ = false;
    bool reduceMotion_ = false;
    bool hovering_ = false;
};

// The slider of one tray slider. A drag between press and release is one gesture of the model, so one
// undo step; each arrow key or accessibility step is a change of its own. While the knob is held the
// model's value never moves it.
class TraySliderControl final : public QSlider {
public:
    TraySliderControl(TraySlider slider, StudioModel& model, QWidget* parent = nullptr);
    void refresh();
    TraySlider slider() const { return slider_; }

private:
    TraySlider slider_;
    StudioModel& model_;
    bool setting_ = false;
};

// The slider's row: title and value text above the slider, 180 points wide.
class TraySliderView final : public QWidget {
public:
    TraySliderView(TraySlider slider, StudioModel& model, QWidget* parent = nullptr);
    void refresh();
    TraySliderControl& control() { return *control_; }
    QLabel& valueText() { return *value_; }

private:
    TraySlider slider_;
    StudioModel& model_;
    TraySliderControl* control_;
    QLabel* value_;
};

// A colour well: a tile with the swatch, title and hex (or "glass"), or a round swatch for the custom light
// colour. A click opens the window's colour chooser on the well.
class TrayWellTile final : public QAbstractButton {
public:
    enum class Shape : std::uint8_t { tile, round, line };
    static constexpr int lineWidth = 250;
    static constexpr int lineHeight = 28;

    // A tile with the swatch over its title and hex; a round swatch; or one line, swatch, title and hex.
    TrayWellTile(TrayWell well, StudioModel& model, ColourPick pick, Shape shape, QWidget* parent = nullptr);
    ~TrayWellTile() override;
    void refresh();
    TrayWell well() const { return well_; }
    // The colour the swatch shows.
    ThemeColor shown() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrayWell well_;
    StudioModel& model_;
    ColourPick pick_;
    Shape shape_;
};

// One round backlight swatch of the light tab.
class LightSwatch final : public QAbstractButton {
public:
    LightSwatch(NamedColour swatch, QWidget* parent = nullptr);
    void set(bool chosen, bool reduceMotion);
    const NamedColour& swatch() const { return swatch_; }
    bool isChosen() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NamedColour swatch_;
    bool chosen_ = false;
    bool reduceMotion_ = false;
    bool hovering_ = false;
};

// The band under the stage: a row of eight tabs and the chosen tab's groups of tiles, sliders, wells and
// notes, laid out so that everything of a tab shows in the window at its default size (wider content
// scrolls only in a narrower window). Every action is one call of the model; refresh() redraws from it and is
// called by the window after each change. The content is made again only when the tab changes, so a drag is
// never cut short.
class StudioTrayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int trayHeight = 250;

    StudioTrayView(StudioModel& model, StudioTrayOptions& options, bool scrolls, ColourPick pickColour,
                   QWidget* parent = nullptr);
    ~StudioTrayView() override;

    void refresh();

    const std::vector<TrayTabButton*>& tabButtons() const { return tabs_; }
    const std::vector<TrayTileButton*>& tiles() const { return tiles_; }
    const std::vector<TraySliderView*>& sliders() const { return sliders_; }
    const std::vector<TrayWellTile*>& wells() const { return wells_; }
    const std::vector<LightSwatch*>& swatches() const { return swatches_; }
    const std::vector<QLabel*>& notes() const { return notes_; }
    TrayTileButton* otherFontTile() const { return otherFont_; }
    FontPickerView* fontPicker() const;
    // Opens the installed-font chooser under the other-font tile.
    void openFontPicker();

private:
    void buildContent();
    QWidget* group(const std::string& title, QWidget* content);
    QWidget* separator();
    QWidget* note(const std::string& text, bool warns, int width);
    // The tiles in one row, or compact in rows of `columns`.
    QWidget* tileRow(const std::vector<TrayTile>& tiles, int columns = 0);
    // One line per text, each cut with "…" to `width`, as many as `height` holds; the tooltip gives them all.
    QWidget* noteLines(const std::vector<std::string>& texts, int width, int height);
    QWidget* lightSwatches();
    QWidget* legendsFontColumn();

    StudioModel& model_;
    StudioTrayOptions& options_;
    bool scrolls_;
    ColourPick pickColour_;
    std::optional<StudioTab> builtTab_;
    TrayArtContext art_;
    std::vector<TrayTabButton*> tabs_;
    QWidget* content_ = nullptr;
    QHBoxLayout* contentRow_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* holder_ = nullptr;
    std::vector<TrayTileButton*> tiles_;
    std::vector<TraySliderView*> sliders_;
    std::vector<TrayWellTile*> wells_;
    std::vector<LightSwatch*> swatches_;
    std::vector<QLabel*> notes_;
    std::vector<std::function<void()>> refreshers_;
    TrayTileButton* otherFont_ = nullptr;
    std::shared_ptr<FontPickerModel> fontList_;
    QPointer<FontPickerView> fontPicker_;
    QWidget* fontNote_ = nullptr;
    QLabel* fontNoteText_ = nullptr;
    QWidget* coloursNotes_ = nullptr;
};

}  // namespace orvanta
