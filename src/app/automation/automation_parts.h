#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/overlay/overlay_surfaces.h"
#include "core/automation/automation_listings.h"
#include "core/layers/layer.h"
#include "core/legends/legend_set.h"
#include "core/overlay/overlay_placement.h"
#include "core/theme/theme.h"

namespace orvanta {

// What came of one command: done, or ignored with the one sentence that says why.
struct AutomationOutcome {
    std::optional<std::string> ignored;
    // Not done because of a file: what was asked is not on disk, or the file named holds nothing to use.
    bool fileProblem = false;

    static AutomationOutcome done() { return {}; }
    static AutomationOutcome ignoring(std::string sentence) { return {std::move(sentence)}; }
    static AutomationOutcome fileFailure(std::string sentence) { return {std::move(sentence), true}; }
    bool isDone() const { return !ignored; }
    bool operator==(const AutomationOutcome&) const = default;
};

// What came of a link the command-line tool handed over: done, refused with the sentence that says why, not
// done because of a file (with its sentence), or dropped unread (a flood, or a start that cannot take more).
struct LinkAnswer {
    enum class Kind : uint8_t { done, refused, fileProblem, dropped };
    Kind kind = Kind::done;
    std::string sentence;

    static LinkAnswer done() { return {}; }
    static LinkAnswer refused(std::string sentence) { return {Kind::refused, std::move(sentence)}; }
    static LinkAnswer fileProblem(std::string sentence) { return {Kind::fileProblem, std::move(sentence)}; }
    static LinkAnswer of(const AutomationOutcome& outcome) {
        if (outcome.isDone())
            return done();
        return outcome.fileProblem ? fileProblem(*outcome.ignored) : refused(*outcome.ignored);
    }
    static LinkAnswer dropped() { return {Kind::dropped, {}}; }
    bool operator==(const LinkAnswer&) const = default;
};

// One theme, profile or layer offered to the intents road.
struct AutomationChoice {
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    bool operator==(const AutomationChoice&) const = default;
};

// What automation drives of the overlay: the coordinator and the board window. The live one holds both
// weakly; `isThere()` is false once the coordinator is gone.
class AutomationOverlay {
public:
    virtual ~AutomationOverlay() = default;
    virtual bool isThere() const = 0;
    // The visibility policy's answer for the person's stored choice.
    // The visibility policy's answer for the person's stored choice, as if no window of ours stood in
    // front: a command's choice is kept as asked whatever stands there.
    virtual bool countsShown() const = 0;
    virtual void toggleVisible() = 0;
    virtual void showIfHidden() = 0;
    virtual void visibilityPolicyChanged() = 0;
    // The chosen and saved theme; ends any temporary theme.
    virtual void select(const std::string& themeID) = 0;
    virtual std::optional<Theme> temporaryTheme() const = 0;
    virtual void setTemporaryTheme(const std::optional<Theme>& theme) = 0;
    virtual std::optional<Layer> temporaryLayer() const = 0;
    virtual void setTemporaryLayer(const std::optional<Layer>& layer) = 0;
    virtual LegendSet legends() const = 0;
    // The board window's frame now; none when the window is gone.
    virtual std::optional<ScreenRect> boardFrame() const = 0;
    virtual double drawnUnit() const = 0;
    // The board's next hide fades over this time instead of the usual fade.
    virtual void setNextHideFade(std::optional<double> seconds) = 0;
    // Told after every show or hide, behind whatever was told before.
    virtual void observeShown(std::function<void(bool shown)> handler) = 0;
    // Whether an application a temporary layer names is installed.
    virtual void setTemporaryLayerApps(std::function<bool(const std::string&)> rule) = 0;
};

// The layer editing model as automation reaches it: the same model the Layers pane uses.
class AutomationLayerEditing {
public:
    virtual ~AutomationLayerEditing() = default;
    virtual const std::vector<Layer>& layers() const = 0;
    // Replaces the layer with its id or appends it; false when the layers file would grow too large.
    virtual bool put(const Layer& layer) = 0;
    // Moves the layer to the Trash; false, and it stays in the list, when that fails. Nothing is asked or
    // told of the person: the command's answer says it.
    virtual bool remove(const UUID& id) = 0;
    // Writes the layers file now rather than after the editor's pause; false when it could not be written.
    virtual bool saveNow() = 0;
    // The key sends brightness, sound or media on this keyboard, so a layer never sees it.
    virtual bool keySendsMedia(KeyID key) const = 0;
};

// The profiles as automation reaches them; the profiles room fills it in the wiring.
class AutomationProfiles {
public:
    virtual ~AutomationProfiles() = default;
    // Every profile in its order: the identifier as UUID text and the name.
    virtual std::vector<AutomationListings::Candidate> profiles() const = 0;
    virtual void choose(const UUID& id) = 0;
};

// The visibility policy the coordinator asks, wrapping the one beneath it (the recording rules): while a
// brief showing runs it answers shown whatever the person's choice, and a person's toggle ends it.
class BriefShowPolicy final : public VisibilityPolicy {
public:
    explicit BriefShowPolicy(std::weak_ptr<VisibilityPolicy> inner = {}) : inner_(std::move(inner)) {}

    bool briefShow() const { return briefShow_; }
    void setBriefShow(bool on) { briefShow_ = on; }

    bool isShown(bool personVisible) override;
    bool personToggled(bool personVisible) override;
    bool askedToggled(bool personVisible) override;
    bool standsAside(bool personVisible) override;

private:
    bool toggled(bool personVisible, bool asked);

    std::weak_ptr<VisibilityPolicy> inner_;
    bool briefShow_ = false;
};

// A bounded cache from an application identifier a command names to its desktop entry and name, so that
// repeated commands do not read the application folders again. Main thread only.
class AutomationApps final {
public:
    struct App {
        std::filesystem::path entry;
        std::string name;
        bool operator==(const App&) const = default;
    };
    using Lookup = std::function<std::optional<App>(const std::string& identifier)>;
    static constexpr std::size_t capacity = 64;

    explicit AutomationApps(Lookup lookup) : lookup_(std::move(lookup)) {}

    std::optional<App> app(const std::string& identifier);
    std::optional<std::string> name(const std::string& identifier);

private:
    Lookup lookup_;
    std::map<std::string, std::optional<App>> apps_;
    std::list<std::string> order_;  // least recently used first
};

}  // namespace orvanta
