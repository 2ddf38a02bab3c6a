#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/combo.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/keys/key_set.h"
#include "core/layers/layer.h"
#include "core/layers/layer_gate.h"
#include "core/layers/layer_tapping.h"
#include "core/layers/layer_trigger.h"
#include "core/shortcuts/front_app.h"

// What the coordinator needs of subsystems that are built elsewhere: the per-application shortcut book
// and the layer controller. Each is an interface here, with a stand-in that shows
// nothing until the subsystem itself takes its place.
namespace orvanta {

// What the board and the pill read of the shortcut book: the front application's shortcuts, merged from
// its menus, packs and the person's own sheets.
class ShortcutBookReader {
public:
    virtual ~ShortcutBookReader() = default;

    virtual std::optional<FrontApp> frontApp() const = 0;
    // The front application's menus are still being read.
    virtual bool isReadingMenus() const = 0;
    // The front application's name for the shortcut at this combination.
    virtual std::optional<std::string> name(const Combo& combo) const = 0;
    // The name of the front application's tool-key shortcut at this combination.
    virtual std::optional<std::string> toolName(const Combo& combo) const = 0;
    // The name of the second step of a two-step shortcut.
    virtual std::optional<std::string> chordName(const Combo& first, const Combo& then) const = 0;
    // The labels of a board face from the front application's shortcuts, an optional layer face, the held
    // keys and the cheatsheet settings; none when the face shows nothing.
    virtual std::optional<FaceLabels> labels(const BoardFace& face, const LayerFace* layer,
                                             const KeySet& held,
                                             const CheatsheetSettings& settings) const = 0;
};

// Until the shortcut book exists: no front application and no shortcuts, so every face but a layer's
// shows plain keys and the pill names nothing. A layer's face needs no shortcuts: its caps are its own.
class EmptyShortcutBookReader final : public ShortcutBookReader {
public:
    std::optional<FrontApp> frontApp() const override { return std::nullopt; }
    bool isReadingMenus() const override { return false; }
    std::optional<std::string> name(const Combo&) const override { return std::nullopt; }
    std::optional<std::string> toolName(const Combo&) const override { return std::nullopt; }
    std::optional<std::string> chordName(const Combo&, const Combo&) const override { return std::nullopt; }
    std::optional<FaceLabels> labels(const BoardFace& face, const LayerFace* layer, const KeySet& held,
                                     const CheatsheetSettings& settings) const override {
        if (!layer)
            return std::nullopt;
        return FaceLabels{face, layer->name, layer->caps, layer->fill.value_or(settings.fill),
                          held, {},          false};
    }
};

// The live layers: their routes and armings, the stored layers, the layer tap, and the application
// lookup that tells whether an application a layer key opens is installed.
class LayerControlling {
public:
    virtual ~LayerControlling() = default;

    virtual const std::vector<LayerRoute>& routes() const = 0;
    virtual const std::vector<LayerArming>& armings() const = 0;
    // The stored layer with this id, or none.
    virtual const Layer* storedLayer(const UUID& id) const = 0;
    // Whether the application with this identifier is installed.
    virtual bool isInstalled(const std::string& bundleID) const = 0;
    virtual const LayerTapping& tap() const = 0;
    // Types a layer key's text that waits for the trigger's modifiers to be released, when the system
    // reports no modifier held; otherwise nothing.
    virtual void modifiersReleased() = 0;

    // Set by the coordinator when it is attached.
    std::function<void(const Layer&, KeyID)> onRan;
    std::function<void()> onRoutesChanged;
    std::function<void()> onTapReenabled;
};

}  // namespace orvanta
