#pragma once
#include <optional>
#include <vector>

namespace orvanta {

// A sliding one-second window of admitted links and documents, so that a flood of them cannot keep
// the program busy.
class CommandRate final {
public:
    explicit CommandRate(int perSecond) : perSecond_(perSecond) {}

    struct Admission {
        bool taken = false;
        bool floodStart = false;  // the first drop of a flood, to be told once
        bool operator==(const Admission&) const = default;
    };
    Admission admit(double now);

private:
    int perSecond_;
    std::vector<double> taken_;
    std::optional<double> lastDrop_;
};

}  // namespace orvanta
