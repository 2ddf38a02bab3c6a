#pragma once
// Readable failure messages for the pill's values.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/pill/pill_input.h"
#include "core/pill/pill_model.h"

namespace orvanta {

inline void PrintTo(const KeyCapText& cap, std::ostream* os) {
    *os << (cap.isSymbol() ? "symbol(" : "text(") << cap.string() << ")";
}

namespace pill_printing {

inline std::string caps(const std::vector<KeyCapText>& keycaps) {
    std::string out = "[";
    for (const auto& cap : keycaps) {
        if (out.size() > 1)
            out += " ";
        out += (cap.isSymbol() ? "#" : "") + cap.string();
    }
    return out + "]";
}

inline std::string name(const std::optional<std::string>& name) {
    return name ? "\"" + *name + "\"" : "-";
}

}  // namespace pill_printing

inline void PrintTo(const PillInput& input, std::ostream* os) {
    using namespace pill_printing;
    struct Visitor {
        std::ostream& os;
        void operator()(const PillInput::Typed& v) const { os << "typed(\"" << v.text << "\")"; }
        void operator()(const PillInput::Space& v) const {
            os << "space(repeat " << v.isRepeat << ", inTextField " << v.inTextField << ")";
        }
        void operator()(const PillInput::Shortcut& v) const {
            os << "shortcut(" << caps(v.keycaps) << ", " << name(v.name) << ", repeat " << v.isRepeat << ")";
        }
        void operator()(const PillInput::Special& v) const {
            os << "special(" << caps(v.keycaps) << ", " << name(v.name) << ", repeat " << v.isRepeat << ")";
        }
        void operator()(const PillInput::Layer& v) const {
            os << "layer(" << caps(v.keycaps) << ", " << v.caption << ")";
        }
        void operator()(const PillInput::Notice& v) const { os << "notice(" << v.text << ")"; }
        void operator()(const PillInput::Chord& v) const {
            os << "chord(" << caps(v.first) << ", " << caps(v.then) << ", " << v.name << ")";
        }
        void operator()(const PillInput::Click& v) const {
            os << "click(" << caps(v.keycaps) << ", " << v.name << ")";
        }
    };
    std::visit(Visitor{*os}, input.value);
}

inline void PrintTo(const PillChip& chip, std::ostream* os) {
    using namespace pill_printing;
    if (const auto* typing = std::get_if<PillChip::Typing>(&chip.value)) {
        *os << "typing(\"" << typing->text << "\")";
        return;
    }
    const auto& keys = std::get<PillChip::Keys>(chip.value);
    *os << "keys(" << caps(keys.keycaps) << ", " << name(keys.name) << ", " << keys.count << ", kind "
        << static_cast<int>(keys.kind) << ")";
}

inline void PrintTo(const PillItem& item, std::ostream* os) {
    *os << "#" << item.id << " ";
    PrintTo(item.chip, os);
    *os << " touched " << item.touched;
    if (item.leavingSince)
        *os << " leaving " << *item.leavingSince;
}

}  // namespace orvanta
