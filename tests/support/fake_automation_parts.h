#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/automation/automation_parts.h"
#include "app/automation/document_opener.h"
#include "system/defaults/user_defaults.h"

namespace orvanta::testing {

// The overlay as automation drives it, with the coordinator's visibility rule: shown is the person's
// choice as the policy sees it.
class FakeAutomationOverlay final : public AutomationOverlay {
public:
    bool there = true;
    bool personVisible = false;
    std::shared_ptr<VisibilityPolicy> policy;
    std::optional<Theme> temporary;
    std::optional<Layer> layer;
    std::optional<ScreenRect> frame = ScreenRect{100, 100, 800, 300};
    double unit = 40;
    std::optional<double> nextHideFade;
    std::vector<std::optional<double>> hideFades;  // the fade in force at each hide
    std::vector<std::string> selected;
    std::function<void(bool)> shownHandler;
    std::function<bool(const std::string&)> layerApps;
    bool shownNow = false;
    // Where the coordinator keeps the person's choices (visibility, theme), as it writes them.
    UserDefaults* settings = nullptr;

    bool isThere() const override { return there; }
    bool countsShown() const override { return policy ? policy->isShown(personVisible) : personVisible; }
    void toggleVisible() override {
        personVisible = policy ? policy->personToggled(personVisible) : !personVisible;
        if (settings)
            settings->set("overlay.visible", personVisible);
        apply();
    }
    void showIfHidden() override {
        if (!countsShown())
            toggleVisible();
    }
    void visibilityPolicyChanged() override { apply(); }
    void select(const std::string& themeID) override {
        selected.push_back(themeID);
        temporary.reset();
        if (settings)
            settings->set("overlay.theme", themeID);
    }
    std::optional<Theme> temporaryTheme() const override { return temporary; }
    void setTemporaryTheme(const std::optional<Theme>& theme) override { temporary = theme; }
    std::optional<Layer> temporaryLayer() const override { return layer; }
    void setTemporaryLayer(const std::optional<Layer>& value) override { layer = value; }
    LegendSet legends() const override { return {}; }
    std::optional<ScreenRect> boardFrame() const override { return frame; }
    double drawnUnit() const override { return unit; }
    void setNextHideFade(std::optional<double> seconds) override { nextHideFade = seconds; }
    void observeShown(std::function<void(bool)> handler) override { shownHandler = std::move(handler); }
    void setTemporaryLayerApps(std::function<bool(const std::string&)> rule) override {
        layerApps = std::move(rule);
    }

    // Hidden by a rule or the person outside automation.
    void hideFromOutside() {
        personVisible = false;
        apply();
    }

private:
    void apply() {
        const bool now = countsShown();
        if (now == shownNow)
            return;
        shownNow = now;
        if (!now)
            hideFades.push_back(nextHideFade);
        if (shownHandler)
            shownHandler(now);
    }
};

class FakeAutomationLayers final : public AutomationLayerEditing {
public:
    std::vector<Layer> list;
    bool full = false;                      // put answers false
    bool trashFails = false;                // remove keeps the layer
    std::set<KeyID> mediaKeys;              // keys that send brightness, sound or media
    std::vector<std::vector<Layer>> saved;  // the list at each saveNow that wrote it
    bool diskFull = false;                  // saveNow writes nothing

    const std::vector<Layer>& layers() const override { return list; }
    bool put(const Layer& layer) override {
        if (full)
            return false;
        auto found =
            std::find_if(list.begin(), list.end(), [&](const Layer& each) { return each.id == layer.id; });
        if (found != list.end())
            *found = layer;
        else
            list.push_back(layer);
        return true;
    }
    bool remove(const UUID& id) override {
        if (trashFails)
            return false;
        std::erase_if(list, [&](const Layer& each) { return each.id == id; });
        return true;
    }
    bool saveNow() override {
        if (diskFull)
            return false;
        saved.push_back(list);
        return true;
    }
    bool keySendsMedia(KeyID key) const override { return mediaKeys.contains(key); }
};

class FakeAutomationProfiles final : public AutomationProfiles {
public:
    std::vector<AutomationListings::Candidate> list;
    std::vector<UUID> chosen;
    UserDefaults* settings = nullptr;  // where the choice is kept

    std::vector<AutomationListings::Candidate> profiles() const override { return list; }
    void choose(const UUID& id) override {
        chosen.push_back(id);
        if (settings)
            settings->set("profiles.chosen", id.string());
    }
};

class FakeDocumentDestinations final : public DocumentDestinations {
public:
    std::set<Kind> taking{Kind::layers, Kind::theme, Kind::sheet};
    std::vector<std::optional<LayerFile>> layerFiles;
    std::vector<std::optional<SheetOverrides>> sheets;
    std::optional<std::vector<Theme>> mine = std::vector<Theme>{};
    std::vector<std::string> opened;                                      // ids of own themes put on
    std::vector<std::pair<std::filesystem::path, std::string>> imported;  // file, name

    bool canTake(Kind kind) const override { return taking.contains(kind); }
    std::optional<std::string> placeFailure;  // what placeLayers and placeSheet answer
    std::optional<std::string> placeLayers(const std::optional<LayerFile>& file) override {
        layerFiles.push_back(file);
        return placeFailure;
    }
    std::optional<std::string> placeSheet(const std::optional<SheetOverrides>& sheet) override {
        sheets.push_back(sheet);
        return placeFailure;
    }
    std::optional<std::vector<Theme>> ownThemes() const override { return mine; }
    void openTheme(const Theme& theme) override { opened.push_back(theme.id); }
    std::vector<std::string> keptIDs;        // own themes asked to be kept
    std::optional<std::string> keepFailure;  // what keepTheme answers
    void keepTheme(const Theme& theme, Imported done) override {
        keptIDs.push_back(theme.id);
        if (done)
            done(keepFailure);
    }
    std::vector<Imported> importsDone;  // the import's done, called by the test
    void importTheme(const std::filesystem::path& file, const std::string& name, Imported done) override {
        imported.emplace_back(file, name);
        importsDone.push_back(std::move(done));
    }
};

}  // namespace orvanta::testing
