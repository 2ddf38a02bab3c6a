#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/combos/key_modifiers.h"
#include "core/faces/board_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/layers/layer_holds.h"
#include "core/layers/layer_trigger.h"

namespace orvanta {

// Chooses the board's face from the held and latched modifiers: a cheatsheet after the hold delay, a
// cheatsheet pinned by a double tap, a layer's face while its trigger is held, the fn tool keys.
//
// Alt types no characters on X11: like Ctrl and Super it only makes shortcuts, so holding it brings up
// its cheatsheet whatever the option hold says. The keys that select level three (AltGr, which the key
// model calls the right option key) are the ones that type characters: the option hold decides whether
// they keep the board's own face, whose legends show level three, or show the Alt cheatsheet.
//
// The owner feeds it every key event, pointer press and latch change, ticks it at nextDeadline(), and
// rebuilds the board's labels whenever a call answers true (the face changed).
//
// It runs on every key event, so the steady path copies fixed-size sets and never allocates.
class FaceState final {
public:
    // Longest modifier press that still counts as a tap, first modifier down to last modifier up.
    static constexpr double tapMax = 0.3;
    // Longest gap from the end of one tap to the start of the next that makes a double tap.
    static constexpr double doubleTapGap = 0.35;
    // A layer face never flashes up sooner than this after its trigger went down, unless another face
    // was already showing.
    static constexpr double layerShowFloor = 0.2;

    // AltGr: the right option key selects level three unless the layout makes it a plain Alt.
    static constexpr KeySet defaultLevelThreeKeys{KeyID::altRight};

    explicit FaceState(CheatsheetSettings settings = {});

    const BoardFace& face() const { return face_; }
    // The option keys that select level three rather than act as Alt.
    const KeySet& levelThreeKeys() const { return levelThreeKeys_; }
    const CheatsheetSettings& settings() const { return settings_; }
    const std::vector<LayerArming>& layers() const { return layers_; }

    // held: every key the key state holds down, modifiers included; latched: the caps Click to Type
    // has latched.
    bool apply(const KeyEvent& event, const KeySet& held, const KeySet& latched, double now);
    bool latchesChanged(const KeySet& latched, const KeySet& held, double now);
    bool pointerPressed(double now);
    bool tick(double now);
    // When the pending face is due; nothing when no face waits.
    std::optional<double> nextDeadline() const;

    bool update(const CheatsheetSettings& settings);
    // Only these layers can take over the board; holds of layers whose id and trigger stay carry over.
    bool update(std::vector<LayerArming> layers);
    // Which option keys select level three in the current layout (none where right Alt is an Alt).
    bool updateLevelThreeKeys(const KeySet& keys);
    // Back to a new state with the same settings and layers.
    void reset();

private:
    struct Pending {
        BoardFace face;
        double at = 0;
    };
    struct Press {
        double start = 0;
        KeySet keys;  // every modifier held during the press
        bool clean = true;
    };
    struct Tap {
        std::optional<KeyModifiers> sheet;  // the set whose cheatsheet the tap would show
        double end = 0;
    };

    std::optional<BoardFace> candidate(const KeySet& keys) const;
    void setHeld(const KeySet& held, const KeySet& latched, double now);
    void trackPress(const KeySet& mods, const KeySet& held, double now);
    void tapped(const KeySet& keys, double start, double end);
    void resolve();
    bool layerLostItsHold(const BoardFace& face) const;
    const LayerHolds::Hold* holdOf(const UUID& id) const;
    void keyPressed();
    void advance(double now);
    // Sets the visible face and answers whether it differs from before.
    bool refresh(const BoardFace& before);

    BoardFace face_;
    CheatsheetSettings settings_;
    KeySet levelThreeKeys_ = defaultLevelThreeKeys;
    std::vector<LayerArming> layers_;
    // The armings' triggers in their order, kept so that choosing a winner allocates nothing per event.
    std::vector<LayerTrigger> triggers_;
    KeySet set_;      // held and latched modifier keys
    KeySet latched_;  // latched modifier keys
    double setSince_ = 0;
    bool chordUsed_ = false;
    LayerHolds holds_;
    double clock_ = 0;
    std::optional<BoardFace> showing_;
    std::optional<Pending> pending_;
    std::optional<KeyModifiers> pin_;
    KeySet heldModifiers_;
    std::optional<Press> press_;
    std::optional<Tap> lastTap_;
    KeySet down_;
    uint32_t mediaDown_ = 0;  // one bit per media key type number
};

}  // namespace orvanta
