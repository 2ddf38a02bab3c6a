#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/overlay/overlay_surfaces.h"

namespace orvanta::testing {

// Stand-ins for the overlay's windows, sound player and recording policy that remember what they were
// told. With `keepHistory` off they keep only counts and the last value, so that a benchmark can run them
// without growing lists.

class RecordingBoardSurface final : public BoardSurface {
public:
    struct Look {
        std::string themeID;
        KeyboardModel model;
        PhysicalStandard standard;
        std::string legendSource;
        double unit;
        bool operator==(const Look&) const = default;
    };

    void show() override { shown = true, ++shows; }
    void hide() override { shown = false, ++hides; }
    bool isShown() const override { return shown; }
    void render(const KeyStateSnapshot& snapshot) override {
        last = snapshot;
        ++renderCount;
        if (keepHistory)
            renders.push_back(snapshot);
    }
    void apply(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
               double unit) override {
        looks.push_back({theme.id, geometry.model, geometry.standard, legends.sourceName, unit});
    }
    void showPermissionNotice(bool show) override { permissionNotice = show; }
    void escapePressed() override { ++escapes; }
    void apply(const std::optional<FaceLabels>& face) override {
        ++faceCount;
        if (keepHistory)
            faces.push_back(face);
    }
    void showNotice(std::string_view tag, double seconds) override { notices.emplace_back(tag, seconds); }
    void presentNow() override {
        ++presentNows;
        if (onPresentNow)
            onPresentNow();
    }

    bool keepHistory = true;
    int presentNows = 0;
    std::function<void()> onPresentNow;
    bool shown = false;
    int shows = 0;
    int hides = 0;
    KeyStateSnapshot last;
    int renderCount = 0;
    std::vector<KeyStateSnapshot> renders;
    std::vector<Look> looks;
    std::optional<bool> permissionNotice;
    int escapes = 0;
    int faceCount = 0;
    std::vector<std::optional<FaceLabels>> faces;
    std::vector<std::pair<std::string, double>> notices;
};

class RecordingPillSurface final : public PillSurface {
public:
    struct Look {
        PillStyle style;
        double scale;
        PillTextFace textFace;
        PillGlassInk glassInk;
        bool operator==(const Look&) const = default;
    };

    void show() override { shown = true, ++shows; }
    void hide() override { shown = false, ++hides; }
    bool isShown() const override { return shown; }
    void render(const std::vector<PillItem>& items) override {
        last = items;
        ++renderCount;
        if (keepHistory)
            renders.push_back(items);
    }
    void apply(PillStyle style, double scale) override {
        look.style = style, look.scale = scale, ++lookCount;
    }
    void apply(PillTextFace textFace) override { look.textFace = textFace; }
    void apply(PillGlassInk glassInk) override { look.glassInk = glassInk; }
    void dock(const std::optional<ScreenRect>& aboveBoard) override { docks.push_back(aboveBoard); }
    void showPermissionNotice(bool show) override { permissionNotice = show; }

    bool keepHistory = true;
    bool shown = false;
    int shows = 0;
    int hides = 0;
    std::vector<PillItem> last;
    int renderCount = 0;
    std::vector<std::vector<PillItem>> renders;
    Look look{PillStyle::light, 0, PillTextFace::system, PillGlassInk::dark};
    int lookCount = 0;
    std::vector<std::optional<ScreenRect>> docks;
    std::optional<bool> permissionNotice;
};

class RecordingKeySoundSink final : public KeySoundSink {
public:
    void key(const KeyEvent& event, TypingVisibility typing) override {
        ++count;
        if (keepHistory)
            heard.emplace_back(event, typing);
    }

    bool keepHistory = true;
    int count = 0;
    std::vector<std::pair<KeyEvent, TypingVisibility>> heard;
};

// A policy that answers what the test sets: a forced shown state (or the person's choice), the new
// choice a toggle gives (or the negation), whether previews may bring the board up and whether a hidden
// overlay only stands aside.
class ScriptedVisibilityPolicy final : public VisibilityPolicy {
public:
    bool isShown(bool personVisible) override { return forced.value_or(personVisible); }
    bool personToggled(bool personVisible) override {
        ++toggles;
        return toggleAnswer.value_or(!personVisible);
    }
    bool letsPreviewsShow() override { return previews; }
    bool standsAside(bool) override { return aside; }

    std::optional<bool> forced;
    bool previews = true;
    bool aside = false;
    std::optional<bool> toggleAnswer;
    int toggles = 0;
};

// Drawing transactions that count what was opened and committed; present() plays the frame that puts the
// measured changes on screen.
class RecordingTransactions final : public DrawingTransactions {
public:
    void begin() override {
        ++depth;
        ++begins;
    }
    void commit() override {
        if (depth == 0)
            return;
        if (--depth == 0)
            ++outerCommits;
    }
    void measure(uint64_t eventTimestampNs) override {
        ++measureCount;
        if (pendingCount < pending.size())
            pending[pendingCount++] = eventTimestampNs;
    }
    void setPresentedHandler(std::function<void(uint64_t)> handler) override {
        presented = std::move(handler);
    }

    // Every measured change is on screen now.
    void present() {
        for (std::size_t i = 0; i < pendingCount; ++i)
            if (presented)
                presented(pending[i]);
        pendingCount = 0;
    }

    int depth = 0;
    int begins = 0;
    int outerCommits = 0;
    int measureCount = 0;
    std::array<uint64_t, 64> pending{};
    std::size_t pendingCount = 0;
    std::function<void(uint64_t)> presented;
};

}  // namespace orvanta::testing
