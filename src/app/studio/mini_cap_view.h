#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "core/studio/mini_cap.h"

namespace orvanta {

// One small keycap of the tray's tile art: face, outline, side band, legend and glows, looping its press
// or wave while it is on screen. It stands still under reduced motion or when asked for the pressed look,
// and its frame timer runs only while it is shown and moving. Clicks go through to the tile beneath.
class MiniCapView final : public QWidget {
public:
    // How often a moving cap is drawn again, in milliseconds.
    static constexpr int frameInterval = 33;

    MiniCapView(const MiniCapSpec& spec, bool reduceMotion, QWidget* parent = nullptr);

    // A different cap description rebuilds the pictures; flags only restart the motion.
    void setSpec(const MiniCapSpec& spec);
    void setReduceMotion(bool reduceMotion);
    void setPressedStill(bool pressedStill);

    const MiniCapSpec& spec() const { return spec_; }
    bool isMoving() const { return timer_.isActive(); }
    int rebuilds() const { return rebuilds_; }
    // The value a part's property shows at `elapsed` seconds into the motion (rest when still).
    double shown(MiniCapPart part, MiniCapProperty property, double elapsed) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void restartMotion();
    bool moves() const;
    double elapsed() const;
    QImage glowImage(const ThemeColor& colour, double blur, double offsetY) const;

    MiniCapSpec spec_;
    bool reduceMotion_;
    bool pressedStill_ = false;
    double scale_ = 2;
    std::optional<QImage> face_;
    QImage underglow_;
    QImage glow_;
    QTimer timer_;
    QElapsedTimer clock_;
    int rebuilds_ = 0;
};

}  // namespace orvanta
