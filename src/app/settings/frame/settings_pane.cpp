#include "app/settings/frame/settings_pane.h"

#include <array>

#include "core/brand.h"

namespace orvanta {

namespace {

struct PaneRow {
    SettingsPane pane;
    std::string_view raw;
    std::string_view symbol;
    QColor colour;
};

// The desktop has no symbol font of its own to rely on, so each icon carries one plain glyph that the
// default fonts have.
const std::array<PaneRow, 13>& rows() {
    static const std::array<PaneRow, 13> table{{
        {SettingsPane::general, "general", "⚙", QColor(142, 142, 147)},
        {SettingsPane::keyboard, "keyboard", "⌨", QColor(91, 108, 240)},
        {SettingsPane::pill, "pill", "◖◗", QColor(48, 176, 199)},
        {SettingsPane::cheatsheets, "cheatsheets", "☰", QColor(52, 199, 89)},
        {SettingsPane::layers, "layers", "◫", QColor(175, 82, 222)},
        {SettingsPane::profiles, "profiles", "☺", QColor(88, 86, 214)},
        {SettingsPane::mouse, "mouse", "➚", QColor(0, 122, 255)},
        {SettingsPane::sounds, "sounds", "♪", QColor(255, 45, 85)},
        {SettingsPane::recording, "recording", "●", QColor(255, 59, 48)},
        {SettingsPane::privacy, "privacy", "⊘", QColor(58, 58, 60)},
        {SettingsPane::shortcuts, "shortcuts", "⇧", QColor(100, 116, 139)},
        {SettingsPane::automation, "automation", "⚡", QColor(0, 199, 190)},
        {SettingsPane::about, "about", "i", QColor(142, 142, 147)},
    }};
    return table;
}

const PaneRow& row(SettingsPane pane) {
    return rows()[static_cast<std::size_t>(pane)];
}

}  // namespace

std::span<const SettingsPane, 13> allSettingsPanes() {
    static const std::array<SettingsPane, 13> panes = [] {
        std::array<SettingsPane, 13> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = rows()[i].pane;
        return all;
    }();
    return panes;
}

std::span<const SettingsPane, 13> sidebarOrder() {
    static const std::array<SettingsPane, 13> order{
        SettingsPane::general, SettingsPane::keyboard, SettingsPane::pill,      SettingsPane::cheatsheets,
        SettingsPane::layers,  SettingsPane::mouse,    SettingsPane::sounds,    SettingsPane::recording,
        SettingsPane::privacy, SettingsPane::profiles, SettingsPane::shortcuts, SettingsPane::automation,
        SettingsPane::about,
    };
    return order;
}

std::string_view rawValue(SettingsPane pane) {
    return row(pane).raw;
}

std::optional<SettingsPane> settingsPaneFromRawValue(std::string_view text) {
    for (const PaneRow& entry : rows())
        if (entry.raw == text)
            return entry.pane;
    return std::nullopt;
}

std::string title(SettingsPane pane) {
    std::string text(rawValue(pane));
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string windowTitle(SettingsPane pane) {
    return title(pane) + " \u2014 " + std::string(Brand::name);
}

std::string_view symbol(SettingsPane pane) {
    return row(pane).symbol;
}

QColor colour(SettingsPane pane) {
    return row(pane).colour;
}

}  // namespace orvanta
