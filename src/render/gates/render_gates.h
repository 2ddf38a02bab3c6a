#pragma once
#include <QImage>
#include <QRectF>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/keys/key_id.h"
#include "core/pointer/mouse_colours.h"
#include "core/theme/fill.h"
#include "core/theme/theme_color.h"
#include "render/board/key_colours.h"
#include "render/gates/gate_failure.h"
#include "render/legends/face_model.h"
#include "render/pill/pill_chip_view.h"

namespace orvanta {

class KeyboardRenderer;
class PillRenderer;

// Checks over what the renderers drew: a blank board, legends missing from their caps or reaching past
// them, face content past its cap, and text whose contrast with what lies beneath it is too low. They
// change nothing and keep nothing; the program runs none of them itself, tools that render do.
namespace RenderGates {

inline constexpr double contrastMinimum = 3.0;
inline constexpr double blankShare = 0.05;
inline constexpr int blankColours = 2;
// While the layer tag shows, its anti-aliased text would otherwise add colours of its own.
inline constexpr int faceBlankBits = 4;
inline constexpr int coarseBlankBits = 2;
inline constexpr double cheatContrastMinimum = 4.5;
inline constexpr double faceInset = 1.0;
inline constexpr double mouseContrastMinimum = 3.0;
inline constexpr double pillContrastMinimum = 3.0;
inline constexpr double pillNameContrastMinimum = 4.5;
// The desktop stand-in first, then a dark application window.
inline constexpr std::array<ThemeColor, 2> pillBackdrops = {ThemeColor::rgb(0x7A8696),
                                                            ThemeColor::rgb(0x1B1D22)};

struct MouseContrast {
    std::string effect;
    ThemeColor backdrop;
    double time = 0;
    double ratio = 0;
    bool operator==(const MouseContrast&) const = default;
};

struct PillContrast {
    std::int64_t chip = 0;
    ThemeColor text;
    ThemeColor on;
    double ratio = 0;
    double minimum = 0;
    bool operator==(const PillContrast&) const = default;
};

struct CompositeContrast {
    double ratio = 1;
    ThemeColor on;
    bool operator==(const CompositeContrast&) const = default;
};

// Board, over a renderer and the image rendered from it. A minimum of 7 or more also judges the faces
// at their increased-contrast minimums. Main thread, like the renderer's face queries.
std::vector<GateFailure> check(const KeyboardRenderer& renderer, const QImage& image, double minimum);
// The blank gate alone, for an image whose renderer is not at hand: a fine pass (`faceBlankBits` while a
// layer tag shows, else every bit) confirmed by a coarse one, so that a smooth gradient is not blank.
std::vector<GateFailure> blankFailures(const QImage& image, bool tagShown);
std::vector<GateFailure> keyFailures(KeyID key, const QRectF& cap, const std::vector<QRectF>& legends,
                                     const KeyColours& colours, double minimum);
std::vector<GateFailure> faceFailures(const KeyboardRenderer& renderer, bool increaseContrast);
std::vector<GateFailure> faceFailures(KeyID key, const QRectF& cap, const std::vector<QRectF>& faces,
                                      const std::optional<FaceColours>& colours, bool increaseContrast);
// Colours covering at least `share` of the pixels once each byte keeps its top `bits` bits.
int dominantColourCount(const QImage& image, double share, int bits);
bool isBlank(const QImage& image);
bool legendOutside(const QRectF& cap, const std::vector<QRectF>& legends);
// Judged over the fill's mean colour laid on the desktop stand-in.
bool contrastFails(const ThemeColor& legend, const Fill& cap, double minimum);

// Pill.
std::vector<GateFailure> pillFailures(const PillRenderer& renderer, const std::vector<ThemeColor>& backdrops);
std::vector<PillContrast> pillContrasts(const PillRenderer& renderer,
                                        const std::vector<ThemeColor>& backdrops);
std::vector<GateFailure> pillContrastFailures(std::int64_t chip, const std::vector<PillColourPair>& pairs,
                                              const ThemeColor& name,
                                              const std::vector<ThemeColor>& backdrops);
std::vector<GateFailure> pillTextOutside(std::int64_t chip, const QRectF& frame,
                                         const std::vector<QRectF>& texts);
// The lowest ratio of the text over its stack of colours (bottom first) on any of the backdrops.
CompositeContrast pillContrast(const ThemeColor& text, const std::vector<ThemeColor>& on,
                               const std::vector<ThemeColor>& backdrops);

// Pointer effects over their life, sampled every 25 ms up to `through` seconds. A negative or
// non-finite `through` measures the first moment only.
std::vector<MouseContrast> mouseContrasts(const MouseColours& colours, bool increaseContrast, double through,
                                          const std::vector<ThemeColor>& backdrops);
std::vector<MouseContrast> mouseFailures(const MouseColours& colours, bool increaseContrast, double through,
                                         const std::vector<ThemeColor>& backdrops);

}  // namespace RenderGates
}  // namespace orvanta
