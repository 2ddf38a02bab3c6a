#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/layers/layer_error.h"
#include "core/layers/layer_key.h"
#include "core/layers/layer_trigger.h"
#include "core/text/uuid.h"

namespace orvanta {

struct LegendSet;

// A layer the user made, or the Apps layer made from the favourite and running applications.
enum class LayerKind : uint8_t { custom, apps };

// "custom", "apps": the stored form.
std::string_view rawValue(LayerKind kind);
std::optional<LayerKind> layerKindFromRawValue(std::string_view text);
JSONValue toJSON(LayerKind kind);
std::expected<LayerKind, DecodeError> layerKindFromJSON(const JSONValue& json);

// Chosen keys that turn into commands while a trigger of held modifiers is down.
//
// What a file held that was not taken as it stood is carried in extras and written back: unknown
// members, the raw value of "kind", "holdDelay", "fill" or "enabled" when it could not be used, and under
// "keys" the key entries that could not be read. Setting one of those four fields drops its kept raw
// value, so that the new value is what gets written; that is why they sit behind setters.
class Layer {
public:
    static constexpr double customHoldDelay = 0.2;
    static constexpr double appsHoldDelay = 0;
    static constexpr double maxHoldDelay = 5.0;

    // A finite delay that is not negative is used, capped at maxHoldDelay; anything else gives the kind's
    // default.
    static double cleanDelay(double seconds, LayerKind kind);
    static double defaultHoldDelay(LayerKind kind);

    // No hold delay takes the kind's default; negative counts become 0.
    Layer(UUID id, std::string name, bool enabled, LayerKind kind, LayerTrigger trigger,
          std::optional<double> holdDelay = std::nullopt, std::optional<std::string> appScope = std::nullopt,
          std::optional<FillMode> fill = std::nullopt, std::map<KeyID, LayerKey> keys = {},
          JSONObject extras = {}, bool needsReview = false, int removedCharacters = 0, int leftOutKeys = 0);

    UUID id;
    std::string name;
    LayerTrigger trigger;
    // The identifier of the only application the layer works in; none means every application.
    std::optional<std::string> appScope;
    std::map<KeyID, LayerKey> keys;
    JSONObject extras;
    // Imported layers wait for the user's review before they can be turned on.
    bool needsReview = false;
    // Characters the cleaning of texts removed, and unreadable key entries dropped; carried while the
    // layer needs review so that the review can say what was changed.
    int removedCharacters = 0;
    int leftOutKeys = 0;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    LayerKind kind() const { return kind_; }
    void setKind(LayerKind kind);
    // Seconds the trigger must be held before the layer takes keys. Assignment passes the delay rule
    // too: a delay that cannot be written would make the whole layers file unsaveable.
    double holdDelay() const { return holdDelay_; }
    void setHoldDelay(double seconds);
    // How the board shows keys the layer does not assign; none leaves it to the board's general fill.
    const std::optional<FillMode>& fill() const { return fill_; }
    void setFill(std::optional<FillMode> fill);

    LayerArming arming() const;

    // Forgets everything kept from a file, counting the set-aside key entries as left out, so that an
    // imported layer carries nothing it does not understand.
    void dropUnknownParts();

    // Whether a key may carry a layer action: not modifiers, not inert keys, not keys without a key code.
    static bool canTake(KeyID key);
    // The board's face for the layer: its name, its fill and the faces of the keys it may carry.
    LayerFace face(const LegendSet& legends, const InstalledTest& isInstalled) const;

    bool operator==(const Layer&) const = default;

private:
    bool enabled_ = false;
    LayerKind kind_ = LayerKind::custom;
    double holdDelay_ = customHoldDelay;
    std::optional<FillMode> fill_;
};

// The layer's object, kept parts included.
JSONValue toJSON(const Layer& layer);
// Fails with badLayer only when the value is not an object, the id or trigger is missing or unreadable,
// the trigger is empty, or the application scope is not a plausible identifier; everything else is
// repaired or kept in extras.
std::expected<Layer, LayerError> layerFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::Layer> {
    std::size_t operator()(const orvanta::Layer& layer) const noexcept;
};
