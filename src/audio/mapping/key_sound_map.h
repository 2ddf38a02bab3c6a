#pragma once
#include <array>
#include <optional>
#include <unordered_map>

#include "audio/synth/sound_recipes.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/presentation/typing_visibility.h"

namespace orvanta {

using PanTable = std::unordered_map<KeyID, float>;

// Which sound, if any, a key event makes: press or release, the variant, and the pan from the key's
// place on the board.
namespace KeySoundMap {
inline constexpr float maxPan = 0.7f;

std::optional<KeySound> sound(const KeyEvent& event, const PanTable& pans, TypingVisibility typing);
// Left edge of the board -0.7, centre 0, right edge +0.7.
PanTable panTable(const KeyboardGeometry& geometry);
// Keys whose sound could tell what was typed: characters and the keypad's digits and operators.
bool isTyping(KeyID key);
}  // namespace KeySoundMap

// The typing visibility in effect when each key went down, so that its repeats and its release sound
// the way its press did.
class HeldTyping {
public:
    TypingVisibility typing(const KeyEvent& event, TypingVisibility now);
    void reset() { atDown_ = {}; }

private:
    std::array<std::optional<TypingVisibility>, keyIDCount> atDown_{};
};

// Which media keys are down, so that their automatic repeats stay silent.
class SoundRepeats {
public:
    bool isRepeat(const KeyEvent& event, const std::optional<KeySet>& held);
    void reset() { mediaDown_.clear(); }

private:
    std::vector<MediaKey> mediaDown_;
};

}  // namespace orvanta
