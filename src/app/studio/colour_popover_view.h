#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/studio/studio_palettes.h"
#include "core/studio/studio_tray.h"
#include "core/theme/theme_color.h"

class QColorDialog;

namespace orvanta {

class StudioModel;

// The one colour dialog every Studio colour well shares, as wells share one colour panel: a well that
// opens it becomes its client, and a later well takes it over. Each change of colour reaches the client at
// once (the model folds a run of them into one undo step); closing the dialog ends the run.
class StudioColourDialog final {
public:
    StudioColourDialog();
    ~StudioColourDialog();
    StudioColourDialog(const StudioColourDialog&) = delete;
    StudioColourDialog& operator=(const StudioColourDialog&) = delete;

    using Client = const void*;
    // Opens the dialog on `current` for `client`; `chosen` hears every colour, `closed` that the dialog went.
    // The dialog opens clear of the screen rectangles of `inSight` (what is being coloured comes first):
    // of all of them where there is room, else of the first.
    void pick(Client client, const std::vector<QRect>& inSight, const ThemeColor& current,
              std::function<void(ThemeColor)> chosen, std::function<void()> closed);
    // Lets the client go without closing the dialog; the dialog then changes nothing.
    void release(Client client);
    void close();
    // The Studio's window went: a closed dialog goes too, and the next pick makes it afresh.
    void takeApart();
    bool isOpen() const;
    Client client() const { return client_; }
    // Where else the dialog keeps clear of where there is room (the always-on-top overlay).
    std::function<std::vector<QRect>()> alsoClearOf;
    // The window the dialog belongs to (the Studio's), which the window manager keeps it over and
    // gives the keyboard back to. The dialog is no child of it: it may outlive that window.
    std::function<QWidget*()> owner;
    QColorDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QColorDialog> dialog_;
    Client client_ = nullptr;
    std::function<void(ThemeColor)> chosen_;
    std::function<void()> closed_;
    // Set while the dialog's colour is set by a pick, so that this is not taken for a person's change.
    bool settingColour_ = false;
};

// A round well of a colour with a pipette on it, and an accent ring while the shared dialog works for it.
class CustomColourWell final : public QAbstractButton {
    Q_OBJECT
public:
    CustomColourWell(StudioColourDialog& dialog, QWidget* parent = nullptr);
    ~CustomColourWell() override;

    ThemeColor colour() const { return colour_; }
    void setColour(const ThemeColor& colour);
    bool isActive() const;
    void deactivate();
    // Every colour the dialog sends while this well is active.
    std::function<void(ThemeColor)> onColour;
    std::function<void()> onDialogClosed;
    // The screen rectangles the colour dialog must leave in sight: the keys being coloured and the popover.
    std::function<std::vector<QRect>()> inSight;

    // The ink of the pipette over a fill: dark over light fills, light over dark ones.
    static QColor ink(const ThemeColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();

    StudioColourDialog& dialog_;
    ThemeColor colour_;
};

// One round swatch of a named colour for the keycaps or the legends of the selected keys.
class ColourSwatchButton final : public QAbstractButton {
    Q_OBJECT
public:
    ColourSwatchButton(NamedColour colour, KeyColourPart part, QWidget* parent = nullptr);
    const NamedColour& colour() const { return colour_; }
    KeyColourPart part() const { return part_; }
    bool hovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NamedColour colour_;
    KeyColourPart part_;
    bool hovering_ = false;
};

// A rounded text button: the primary one in the accent colour with white text.
class PopoverButton final : public QAbstractButton {
    Q_OBJECT
public:
    PopoverButton(const QString& title, bool primary, QWidget* parent = nullptr);
    static QFont buttonFont();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_;
};

// The soft shadow around the popover; clicks pass through it.
class PopoverShadowView final : public QWidget {
public:
    explicit PopoverShadowView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The popover beside the selected keys: the selection's title and count, a row of keycap swatches and one
// of legend swatches (each ending in a custom well), and the reset and done buttons. Every action is one
// operation of the Studio's model.
class ColourPopoverView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 270;
    static constexpr ThemeColor wellStart = ThemeColor::rgb(0x5B8CFF);

    ColourPopoverView(StudioColourDialog& dialog, QWidget* parent = nullptr);
    ~ColourPopoverView() override;

    std::weak_ptr<StudioModel> model;
    bool drawsStandIns = true;

    void show(const std::optional<StudioSelection>& selection);
    const std::optional<StudioSelection>& selection() const { return selection_; }
    // Where the selected keys lie, in the coordinates of the popover's parent.
    void setKeyFrames(std::vector<QRectF> frames) { keyFrames_ = std::move(frames); }
    // The keys and the popover on the screen: what the colour dialog leaves in sight.
    std::vector<QRect> inSight() const;
    int contentHeight() const { return contentHeight_; }
    PopoverShadowView& shadowView() { return *shadow_; }
    CustomColourWell& keycapWell() { return *keycapWell_; }
    CustomColourWell& legendWell() { return *legendWell_; }
    const std::vector<ColourSwatchButton*>& keycapSwatches() const { return keycapSwatches_; }
    const std::vector<ColourSwatchButton*>& legendSwatches() const { return legendSwatches_; }
    QAbstractButton& resetButton() { return *resetButton_; }
    QAbstractButton& doneButton() { return *doneButton_; }
    QLabel& titleLabel() { return *titleLabel_; }
    QLabel& countLabel() { return *countLabel_; }
    // Called the first time the popover shows for a selection (an accessibility announcement).
    std::function<void(QWidget&)> announce;

    // A colour on the 1/255 grid, each part limited to 0…1; none for a colour that is not valid.
    static std::optional<ThemeColor> themeColour(const QColor& colour);
    // Frames items of a wrapping row (wells 24 points, swatches 22, 6 apart) and answers its height.
    static int layoutSwatches(const std::vector<QWidget*>& views, int left, int top, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int layoutContent();
    void deactivateWells();
    void swatchPicked(const ColourSwatchButton& swatch);
    void wellChanged(const ThemeColor& colour, KeyColourPart part);
    void colourDialogClosed();

    std::vector<QRectF> keyFrames_;

    PopoverShadowView* shadow_;
    QLabel* titleLabel_;
    QLabel* countLabel_;
    QLabel* keycapLabel_;
    QLabel* legendLabel_;
    std::vector<ColourSwatchButton*> keycapSwatches_;
    std::vector<ColourSwatchButton*> legendSwatches_;
    CustomColourWell* keycapWell_;
    CustomColourWell* legendWell_;
    PopoverButton* resetButton_;
    PopoverButton* doneButton_;
    std::optional<StudioSelection> selection_;
    int contentHeight_ = 0;
};

}  // namespace orvanta
