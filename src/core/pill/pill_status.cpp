#include "core/pill/pill_status.h"

namespace orvanta {
namespace {
constexpr std::string_view hiddenInPrefix = "Typing hidden in ";
constexpr std::string_view secureInputText = "Typing hidden in a password field";
}  // namespace

std::string PillStatus::text() const {
    struct Visitor {
        std::string operator()(const SecureInputIn& s) const {
            // Without a name the sentence would end in a dangling "in ": say what is known instead.
            if (s.app.empty())
                return std::string(secureInputText);
            return std::string(hiddenInPrefix) + s.app;
        }
        std::string operator()(const HiddenIn& s) const {
            if (s.app.empty())
                return "Typing hidden";
            return std::string(hiddenInPrefix) + s.app;
        }
        std::string operator()(const SecureInput&) const { return std::string(secureInputText); }
        std::string operator()(const Paused&) const { return "Paused"; }
    };
    return std::visit(Visitor{}, value);
}

std::string_view PillStatus::symbol() const {
    return std::holds_alternative<Paused>(value) ? "pause.fill" : "lock.fill";
}

}  // namespace orvanta
