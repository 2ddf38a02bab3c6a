#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/welcome/welcome_model.h"

namespace orvanta::testing {

// The overlay as the first run sees it, kept in memory; every call is noted in order.
class FakeWelcomeOverlay final : public WelcomeOverlay {
public:
    OverlaySettings stored;
    bool shown = true;
    std::optional<Theme> temporary;
    std::vector<std::string> calls;

    OverlaySettings settings() const override { return stored; }
    bool isShown() const override { return shown; }
    void select(const std::string& themeID) override {
        calls.push_back("select theme " + themeID);
        stored.themeID = themeID;
        temporary.reset();
    }
    void select(OverlayMode mode) override {
        calls.push_back("select mode " + std::string(rawValue(mode)));
        stored.mode = mode;
    }
    void setTemporaryTheme(const std::optional<Theme>& theme) override {
        calls.push_back(theme ? "temporary " + theme->id : "temporary none");
        temporary = theme;
    }
    void showIfHidden() override {
        calls.push_back("show");
        stored.visible = true;
    }
    KeyboardGeometry pictured = KeyboardGeometry::make(KeyboardModel::pcTenkeyless, PhysicalStandard::ansi);

    LegendSet legends() const override { return {}; }
    KeyboardGeometry board() const override { return pictured; }
};

}  // namespace orvanta::testing
