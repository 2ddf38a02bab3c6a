#include "core/pill/pill_repeats.h"

#include <variant>

namespace orvanta {

bool PillRepeats::isRepeat(const KeyEvent& event, const KeySet& held) {
    bool answer = false;
    if (const auto* down = std::get_if<KeyDown>(&event)) {
        answer = down->isRepeat || this->down.contains(down->key);
        this->down.insert(down->key);
    } else if (const auto* media = std::get_if<MediaKeyEvent>(&event)) {
        if (media->isDown) {
            answer = media->isRepeat || mediaDown.contains(media->key);
            mediaDown.insert(media->key);
        } else {
            mediaDown.erase(media->key);
        }
    }
    // A key-up the filter never saw (lost to a secure field, a reset of the key state) must not leave
    // its key counted as down forever, so the keys follow what the key state holds. A media key may
    // light no cap at all: its repeats say so themselves.
    down &= held;
    return answer;
}

void PillRepeats::reset() {
    down.clear();
    mediaDown = {};
}

}  // namespace orvanta
