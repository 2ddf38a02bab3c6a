#pragma once
#include "core/keys/key_id.h"

namespace orvanta {

// Asks the system whether a key is down at this moment. Key state puts keys it has not heard of for a
// while to it, so that a key whose release was lost stops showing.
class LiveKeyState {
public:
    virtual ~LiveKeyState() = default;
    virtual bool isDown(KeyID key) const = 0;
};

}  // namespace orvanta
