#include "core/clicktyping/synthetic_event.h"

#include <algorithm>
#include <array>

#include "core/clicktyping/key_post_mapping.h"

namespace orvanta::SyntheticKeys {

namespace {

bool has(std::span<const uint16_t> codes, uint16_t code) {
    return std::ranges::find(codes, code) != codes.end();
}

}  // namespace

std::span<const uint16_t> arrowCodes() {
    static constexpr std::array<uint16_t, 4> codes{123, 124, 125, 126};
    return codes;
}

std::span<const uint16_t> secondaryFnCodes() {
    static const std::vector<uint16_t> codes = [] {
        std::vector<uint16_t> out;
        for (KeyID key : allKeyIDs()) {
            auto code = macKeyCode(key);
            if (carriesImpliedFn(key) && code)
                out.push_back(*code);
        }
        auto aliases = KeyPostMapping::topRowAliasCodes();
        out.insert(out.end(), aliases.begin(), aliases.end());
        out.push_back(131);
        return out;
    }();
    return codes;
}

std::span<const uint16_t> numericPadCodes() {
    static constexpr std::array<uint16_t, 23> codes{
        82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 65, 67, 69, 71, 75, 76, 78, 81, 95, 123, 124, 125, 126,
    };
    return codes;
}

uint64_t impliedFlags(uint16_t code) {
    uint64_t flags = 0;
    if (has(secondaryFnCodes(), code))
        flags |= secondaryFnFlag;
    if (code == helpCode)
        flags |= helpFlag;
    if (has(numericPadCodes(), code))
        flags |= numericPadFlag;
    return flags;
}

std::vector<SyntheticEvent> events(const KeyPost& request) {
    struct Visitor {
        std::vector<SyntheticEvent> operator()(const KeyCodePost& key) const {
            return {SyntheticKeyEvent{
                .code = key.code,
                .isDown = key.isDown,
                .isRepeat = key.isRepeat,
                .flags = impliedFlags(key.code) | key.flags,
            }};
        }
        std::vector<SyntheticEvent> operator()(const MediaKeyPost& media) const {
            return {SyntheticMediaEvent{.key = media.key, .isDown = media.isDown}};
        }
        std::vector<SyntheticEvent> operator()(const CapsLockToggle&) const { return {}; }
    };
    return std::visit(Visitor{}, request);
}

}  // namespace orvanta::SyntheticKeys
