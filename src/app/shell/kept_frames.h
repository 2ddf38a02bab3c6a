#pragma once
#include <QRect>
#include <cstdio>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "system/defaults/user_defaults.h"

namespace orvanta {

// A window's frame kept in the defaults under `key` as "x y width height"; a text that is not four whole
// numbers is no frame.
template <typename FrameStore>
FrameStore framesKeptIn(UserDefaults* defaults, const std::string& key) {
    return FrameStore{
        [defaults, key]() -> std::optional<QRect> {
            const auto text = defaults->text(key);
            int x = 0, y = 0, width = 0, height = 0;
            if (!text || std::sscanf(text->c_str(), "%d %d %d %d", &x, &y, &width, &height) != 4)
                return std::nullopt;
            return QRect(x, y, width, height);
        },
        [defaults, key](const QRect& frame) {
            defaults->set(key,
                          fmt::format("{} {} {} {}", frame.x(), frame.y(), frame.width(), frame.height()));
        }};
}

}  // namespace orvanta
