#pragma once
#include <optional>

typedef struct _XDisplay Display;

namespace orvanta {

// How the keyboard repeats a held key, in seconds.
struct KeyRepeatTiming {
    double delay = 0;     // from the press to the first repeat
    double interval = 0;  // between repeats
    bool operator==(const KeyRepeatTiming&) const = default;
};

// The system's key-repeat timing, read anew on each call.
class KeyRepeatReading {
public:
    virtual ~KeyRepeatReading() = default;
    // Nothing when the system cannot be asked.
    virtual std::optional<KeyRepeatTiming> keyRepeat() = 0;
};

// The X server's XKB repeat controls. Reads on the shared display when given one (main thread only),
// else on a short-lived connection to $DISPLAY for each read.
class XkbKeyRepeat final : public KeyRepeatReading {
public:
    explicit XkbKeyRepeat(Display* shared = nullptr) : shared_(shared) {}
    std::optional<KeyRepeatTiming> keyRepeat() override;

private:
    Display* shared_;
};

}  // namespace orvanta
