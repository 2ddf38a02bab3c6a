#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/frame/settings_model.h"
#include "app/settings/pickers/layer_picture.h"
#include "app/shell/system_settings.h"
#include "core/catalogue/theme_menu_content.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/settings/overlay_settings.h"
#include "core/theme/theme.h"

namespace orvanta {

class KeyboardRenderer;

// Every text of the Keyboard pane.
namespace KeyboardCopy {
inline constexpr std::string_view paneTitle = "Keyboard";
inline constexpr std::string_view keyboard = "Keyboard";
inline constexpr std::string_view layout = "Layout";
inline constexpr std::string_view size = "Size";
inline constexpr std::string_view custom = "Custom";
inline constexpr std::string_view customHelp =
    "You set this size by clicking the keyboard's handle and dragging a corner.";
inline constexpr std::string_view theme = "Theme";
inline constexpr std::string_view themeStudio = "Theme Studio…";
inline constexpr std::string_view mine = "Mine";
inline constexpr std::string_view preview = "Preview of the keyboard";
inline constexpr std::string_view footer =
    "Legends follow your keyboard layout. Hold Shift or AltGr to see the characters they type.";
std::string automatic(std::string_view name);
}  // namespace KeyboardCopy

// The Keyboard pane: the board's model, layout standard, size and theme, with a picture of the board as
// configured. It keeps no settings: every value is read from the coordinator when asked, and every edit
// is one coordinator selection, which stores, applies and announces it. Main thread only.
class KeyboardPaneModel final : public SettingsPaneModel {
public:
    struct ModelChoice {
        std::string title;
        std::optional<KeyboardModel> model;
        std::string section;  // the heading it is listed under; none for Automatic
    };
    struct StandardItem {
        std::string title;
        StandardChoice standard;
    };
    struct SizeChoice {
        std::string title;
        std::optional<int> index;  // none: the custom size
    };
    struct ThemeSection {
        std::string title;
        std::vector<ThemeMenuEntry> themes;
        bool operator==(const ThemeSection&) const = default;
    };

    // `themes` answers the themes on offer each time it is asked; `detectedStandard` the physical standard
    // of the attached keyboard; without `studio` no Theme Studio button shows.
    KeyboardPaneModel(
        Coordinator& coordinator, std::function<ThemeMenuContent()> themes, bool isLaptop,
        std::function<PhysicalStandard()> detectedStandard, std::function<void()> studio,
        std::function<AccessibilityDisplayOptions()> displayOptions = AccessibilityDisplayOptions::live);

    std::optional<KeyboardModel> model() const;
    void setModel(std::optional<KeyboardModel> model);
    StandardChoice standard() const;
    void setStandard(StandardChoice standard);
    std::optional<int> sizeIndex() const;
    // An absent index, or one past the three presets, changes nothing.
    void setSizeIndex(std::optional<int> index);
    std::string themeID() const;
    void setThemeID(const std::string& id);

    std::vector<ModelChoice> modelChoices() const;
    std::string automaticModelTitle() const;
    std::vector<StandardItem> standardChoices() const;
    std::string automaticStandardTitle() const;
    std::vector<SizeChoice> sizeChoices() const;
    std::optional<std::string> sizeHelp() const;
    std::vector<ThemeSection> themeSections() const;
    bool canOpenThemeStudio() const { return static_cast<bool>(studio_); }
    void openThemeStudio() const;

    const Theme& previewTheme() const;
    const KeyboardGeometry& previewGeometry() const;
    const LegendSet& previewLegends() const;
    AccessibilityDisplayOptions previewOptions() const { return displayOptions_(); }

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;

private:
    Coordinator& coordinator_;
    std::function<ThemeMenuContent()> themes_;
    bool isLaptop_;
    std::function<PhysicalStandard()> detectedStandard_;
    std::function<void()> studio_;
    std::function<AccessibilityDisplayOptions()> displayOptions_;
};

// The board as configured, drawn by the overlay's own renderer at a key size that fits the width (up to
// 26 points a key, down to 12), with motion reduced. Nothing on it lights up and clicking it does
// nothing.
class KeyboardPreview final : public LayerPicture {
public:
    static constexpr double largestUnit = 26;
    static constexpr double smallestUnit = 12;
    static constexpr double inset = 8;

    KeyboardPreview(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                    const AccessibilityDisplayOptions& options, double contentsScale,
                    QWidget* parent = nullptr);
    ~KeyboardPreview() override;

    // The key size that fits a width (none: as large as it gets), and the size the preview takes there.
    static double unit(std::optional<double> width, const KeyboardGeometry& geometry, const Theme& theme);
    static QSizeF size(std::optional<double> width, const KeyboardGeometry& geometry, const Theme& theme);

    // Applies everything; draws again only when something differs from what is drawn.
    void show(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
              const AccessibilityDisplayOptions& options);
    const KeyboardRenderer& renderer() const { return *renderer_; }
    double drawnUnit() const { return unit_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void apply(bool force);
    void draw();

    std::unique_ptr<KeyboardRenderer> renderer_;
    Theme theme_;
    KeyboardGeometry geometry_;
    LegendSet legends_;
    AccessibilityDisplayOptions options_;
    double contentsScale_;
    double unit_ = largestUnit;
    bool drawn_ = false;
};

}  // namespace orvanta
