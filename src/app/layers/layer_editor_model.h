#pragma once
#include <QObject>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/layers/layer_controller.h"
#include "app/layers/layer_editor_host.h"
#include "app/layers/layer_store.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/layers/layer.h"
#include "core/layers/layer_file.h"
#include "core/legends/command_key_map.h"
#include "core/legends/legend_set.h"
#include "core/settings/app_candidate.h"
#include "system/files/file_error.h"

namespace orvanta {

// The one editing model of layers: the Layers pane, automation, the document opener and the status
// menu all change layers through it. Every change hands the store a whole new list, reads it back and
// tells the controller. Main thread only; `changed` is emitted after every change of what it shows.
class LayerEditorModel final : public QObject {
    Q_OBJECT

public:
    // The answer of every operation that might make a layer live.
    struct TriggerCheck {
        enum class Kind : uint8_t { usedBy, ok, catchesTyping, empty, needsReview };
        Kind kind = Kind::ok;
        std::string holder;  // for usedBy: the name of the layer that holds the trigger

        static TriggerCheck ok() { return {Kind::ok, {}}; }
        static TriggerCheck usedBy(std::string name) { return {Kind::usedBy, std::move(name)}; }
        bool isOK() const { return kind == Kind::ok; }
        // The sentence under the trigger rows; none for ok and needsReview.
        std::optional<std::string> message(const LayerTrigger& trigger) const;
        bool operator==(const TriggerCheck&) const = default;
    };

    enum class ActionKind : uint8_t { none, openApp, typeText, sendShortcut, showSymbol };
    enum class DisplayKind : uint8_t { automatic, icon, symbol, text };

    struct AppsNote {
        std::string hint;
        std::optional<std::string> unplaced;
        bool operator==(const AppsNote&) const = default;
    };

    struct ReviewRow {
        KeyID id;
        std::string key;
        std::string action;
        std::string look;
        std::optional<std::string> detail;
        bool operator==(const ReviewRow&) const = default;
    };

    struct KeyChoice {
        KeyID key;
        std::string title;
        std::string spoken;
        bool operator==(const KeyChoice&) const = default;
    };

    struct BoardKey {
        KeyID key;
        std::string title;
        bool operator==(const BoardKey&) const = default;
    };

    // What the model reads afresh on every use.
    struct Providers {
        std::function<KeyboardGeometry()> geometry;
        std::function<LegendSet()> legends;
        std::function<CommandKeyMap()> keyMap;
        std::function<std::vector<AppCandidate>()> dockApps;
        std::function<std::vector<AppCandidate>()> runningApps;
        std::function<std::optional<std::filesystem::path>(const std::string&)> appURL;
        std::function<bool()> increaseContrast = [] { return false; };
        std::string ownBundleID;
        std::function<bool()> fnKeysAreStandard = [] { return false; };
    };

    static const std::vector<double>& delayChoices();
    static const LayerTrigger& newLayerTrigger();
    // The keys that act as media keys on boards whose top row prints media symbols.
    static const std::set<KeyID>& mediaTopRow();
    // The layers document type for the file panels: the current one, and the former one still read.
    static LayerFileKind fileKind();
    static std::vector<LayerFileKind> readableKinds();

    LayerEditorModel(LayerController& controller, LayerStore& store, LayerApplications& apps,
                     Providers providers);
    ~LayerEditorModel() override;

    // Set once the settings window exists; before that no alert is shown.
    LayerEditorHost* host = nullptr;

    // What the views show.
    const std::vector<Layer>& layers() const { return layers_; }
    const std::optional<UUID>& selectedLayer() const { return selectedLayer_; }
    const std::optional<KeyID>& selectedKey() const { return selectedKey_; }
    const std::optional<ActionKind>& editingKind() const { return editingKind_; }
    const std::optional<std::string>& triggerProblem() const { return triggerProblem_; }
    const std::optional<AppsNote>& appsNote() const { return appsNote_; }
    const std::optional<std::string>& importNote() const { return importNote_; }
    void setSelectedLayer(const std::optional<UUID>& id);
    void setSelectedKey(const std::optional<KeyID>& key);
    void setEditingKind(const std::optional<ActionKind>& kind);

    const Layer* layer(const UUID& id) const;
    const Layer* layer() const;
    const LayerKey* entry() const;
    ActionKind actionKind() const;
    // The store's save problem, else its load problem.
    std::optional<std::string> problem() const;
    std::unordered_set<UUID> imported() const;

    void reload();
    // False when the layers file could not be written; the change stays to be written.
    bool saveNow();

    // Words and lists (read only).
    std::vector<BoardKey> boardKeys() const;
    static std::string title(KeyID key, const LegendSet& legends);
    std::string pillWords(const LayerKey& key) const;
    std::vector<KeyChoice> keyChoices(const Layer& layer) const;
    std::string summary(const LayerAction& action) const;
    std::string look(const LayerKey& key, const LegendSet& legends) const;
    std::vector<ReviewRow> review(const Layer& layer) const;
    std::string reviewIntro(const Layer& layer) const;
    std::optional<std::string> sharedTriggerNote(const Layer& layer) const;
    std::string scopeTitle(const Layer& layer) const;
    std::optional<std::string> mediaKeyNote(KeyID key) const;
    bool isInstalled(const std::string& bundleID) const;
    // The providers, asked now.
    KeyboardGeometry geometry() const { return providers_.geometry(); }
    LegendSet legends() const { return providers_.legends(); }
    bool increaseContrast() const { return providers_.increaseContrast && providers_.increaseContrast(); }
    LayerFace face(const Layer& layer) const;

    // Whole layers.
    UUID newLayer();
    void remove(const UUID& id);  // "delete": tells the person when the layer could not go to the Trash
    // The same without a word to the person, for whoever answers in their stead (a script's command).
    std::expected<void, FileError> removeQuietly(const UUID& id);
    bool put(const Layer& layer);
    bool menuToggle(const UUID& id);
    void tellNotALayerFile();

    // The Apps layer.
    std::pair<UUID, std::vector<std::string>> addAppsLayer();
    std::vector<std::string> refreshAppsLayer(const UUID& id);

    // Turning on and layer settings.
    TriggerCheck setEnabled(const UUID& id, bool on);
    TriggerCheck confirmReview(const UUID& id);
    TriggerCheck setTrigger(const LayerTrigger& trigger);
    TriggerCheck setScope(const std::optional<std::string>& bundleID);
    void setDelay(double seconds);
    void setFill(const std::optional<FillMode>& fill);
    void rename(const std::string& name);
    static std::string uniqueName(const std::string& name, const std::set<std::string>& among);

    // Key actions and looks.
    void setAction(const std::optional<LayerAction>& action, KeyID key);
    void setDisplay(const std::optional<CapFace>& display, const std::optional<std::string>& caption,
                    KeyID key);

    // Layer documents.
    void exportFromPanel(bool all);
    std::expected<void, FileError> exportLayers(const std::vector<UUID>& ids,
                                                const std::filesystem::path& file);
    void importFromPanel();
    void importFile(const std::filesystem::path& file);
    // The number of layers added; the reading failure otherwise. The layers of an import whose write was
    // refused stay, to be written with the next change or at the quit; the same file imported next finds
    // them (the answer counts them) and adds nothing.
    std::expected<int, std::string> importLayers(const std::filesystem::path& file);
    int importLayers(const LayerFile& file);
    void askToDelete();
    static std::string fileName(const std::string& layerName);

    static std::string title(ActionKind kind);
    static std::string title(DisplayKind kind);
    static ActionKind kindOf(const std::optional<LayerAction>& action);
    static DisplayKind kindOf(const std::optional<CapFace>& display);

Q_SIGNALS:
    void changed();

private:
    // Hands the list to the store, reads it back and tells the controller; refuses a list the layers
    // file could not hold, with the overfill sentence.
    bool commit(std::vector<Layer> list);
    bool update(const UUID& id, const std::function<void(Layer&)>& change);
    TriggerCheck check(const LayerTrigger& trigger, const std::optional<std::string>& scope,
                       const std::optional<UUID>& excluding) const;
    const Layer* holder(const LayerTrigger& trigger, const std::optional<std::string>& scope,
                        const std::optional<UUID>& excluding) const;
    TriggerCheck turnOn(const Layer& layer);
    std::optional<std::string> appName(const std::string& bundleID) const;
    std::vector<AppCandidate> candidates(const std::vector<AppCandidate>& apps) const;
    AppsNote notesFor(const Layer& layer, const std::vector<AppCandidate>& unplaced) const;
    void followTrigger();

    LayerController& controller_;
    LayerStore& store_;
    LayerApplications& apps_;
    Providers providers_;
    std::vector<Layer> layers_;
    std::optional<UUID> selectedLayer_;
    std::optional<KeyID> selectedKey_;
    std::optional<ActionKind> editingKind_;
    std::optional<std::string> triggerProblem_;
    std::optional<AppsNote> appsNote_;
    std::optional<std::string> importNote_;
    // The last import: the file, the layers it added, how often the store had written then, and whether
    // the write asked for after it failed.
    struct LastImport {
        LayerFile file;
        std::vector<UUID> ids;
        std::uint64_t writes = 0;
        bool refused = false;
    };
    std::optional<LastImport> lastImport_;
    // The last import when its write was refused and each of its layers is still in the list.
    LastImport* refusedImport();
    std::shared_ptr<LayerEditorModel*> self_ = std::make_shared<LayerEditorModel*>(this);
};

}  // namespace orvanta
