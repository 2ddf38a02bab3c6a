#pragma once
#include <span>
#include <vector>

#include "core/clicktyping/key_posting.h"
#include "core/clicktyping/synthetic_event.h"

namespace orvanta {

// Stands in for the system: keeps every event it is handed and a caps-lock state that can be made
// unavailable, and answers the failed requests the way a live poster does.
class RecordingKeyPoster final : public KeyPosting {
public:
    std::vector<KeyPost> post(std::span<const KeyPost> requests) override {
        std::vector<KeyPost> failed;
        if (keyboardHeld)
            return std::vector<KeyPost>(requests.begin(), requests.end());
        for (const KeyPost& request : requests) {
            if (std::holds_alternative<CapsLockToggle>(request)) {
                if (capsLockAvailable)
                    capsLockOn = !capsLockOn;
                else
                    failed.push_back(request);
                continue;
            }
            auto events = SyntheticKeys::events(request);
            if (events.empty())
                failed.push_back(request);
            posted.insert(posted.end(), events.begin(), events.end());
        }
        return failed;
    }

    std::vector<SyntheticEvent> posted;
    bool capsLockAvailable = true;
    // Another client holds the keyboard: a poster that waits for it refuses everything.
    bool keyboardHeld = false;
    bool capsLockOn = false;
};

}  // namespace orvanta
