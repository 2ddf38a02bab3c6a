#include "core/automation/placement_resolver.h"

#include <cmath>

#include "core/automation/automation_parser.h"
#include "core/text/name_order.h"

namespace orvanta::PlacementResolver {

const DisplayInfo* display(const std::optional<ScreenRequest>& request, const Screens& screens) {
    if (request) {
        if (const auto* number = std::get_if<ScreenNumber>(&*request)) {
            for (const DisplayInfo& each : screens.displays)
                if (auto found = screens.numbers.find(each.id);
                    found != screens.numbers.end() && found->second == number->number)
                    return &each;
        } else {
            const std::string wanted =
                AutomationParameters::trimmedSpaces(std::get<ScreenName>(*request).name);
            if (!wanted.empty())
                for (const DisplayInfo& each : screens.displays)
                    if (auto found = screens.names.find(each.id);
                        found != screens.names.end() &&
                        unicode::containsIgnoringCaseAndDiacritics(found->second, wanted))
                        return &each;
        }
    }
    if (screens.current)
        for (const DisplayInfo& each : screens.displays)
            if (each.id == *screens.current)
                return &each;
    for (const DisplayInfo& each : screens.displays)
        if (each.isMain)
            return &each;
    return screens.displays.empty() ? nullptr : &screens.displays.front();
}

std::optional<PlacementOverride> override(const ShowOptions& options, ScreenSize boardSize, double unitNow,
                                          const Screens& screens) {
    std::optional<double> unit;
    double width = boardSize.width;
    double height = boardSize.height;
    if (options.width && boardSize.width > 0 && std::isnormal(unitNow) && unitNow > 0) {
        const double asked = *options.width * unitNow / boardSize.width;
        unit = std::clamp(asked, minUnit, maxUnit);
        width = boardSize.width * (*unit / unitNow);
        height = boardSize.height * (*unit / unitNow);
    }
    const auto unitOnly = [&]() -> std::optional<PlacementOverride> {
        if (!unit)
            return std::nullopt;
        return PlacementOverride{std::nullopt, std::nullopt, unit};
    };
    if (!options.position && !options.screen)
        return unitOnly();
    const DisplayInfo* chosen = display(options.screen, screens);
    if (chosen == nullptr)
        return unitOnly();
    PlacementOverride result{chosen->id, std::nullopt, unit};
    if (options.position) {
        const ScreenRect& vf = chosen->visibleFrame;
        std::optional<ScreenRect> frame;
        if (const auto* point = std::get_if<PointRequest>(&*options.position)) {
            if (std::isfinite(point->x) && std::isfinite(point->y))
                frame = ScreenRect{vf.minX() + point->x, vf.maxY() - point->y - height, width, height};
        } else {
            const NamedPosition named = std::get<NamedPosition>(*options.position);
            constexpr double margin = OverlayPlacement::margin;
            double x = vf.midX() - width / 2;
            double y = vf.midY() - height / 2;
            if (named == NamedPosition::left || named == NamedPosition::topLeft ||
                named == NamedPosition::bottomLeft)
                x = vf.minX() + margin;
            if (named == NamedPosition::right || named == NamedPosition::topRight ||
                named == NamedPosition::bottomRight)
                x = vf.maxX() - margin - width;
            if (named == NamedPosition::top || named == NamedPosition::topLeft ||
                named == NamedPosition::topRight)
                y = vf.maxY() - margin - height;
            if (named == NamedPosition::bottom || named == NamedPosition::bottomLeft ||
                named == NamedPosition::bottomRight)
                y = vf.minY() + margin;
            frame = ScreenRect{x, y, width, height};
        }
        if (frame)
            result.position = OverlayPlacement::position(OverlayPlacement::clamp(*frame, *chosen), *chosen);
    }
    return result;
}

}  // namespace orvanta::PlacementResolver
