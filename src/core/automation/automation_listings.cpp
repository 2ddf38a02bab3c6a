#include "core/automation/automation_listings.h"

#include <algorithm>
#include <set>

#include "core/automation/automation_parser.h"
#include "core/automation/trigger_text.h"
#include "core/json/json_value.h"
#include "core/layers/layer_codec.h"
#include "core/text/name_order.h"
#include "core/text/unicode.h"
#include "core/theme/theme_codec.h"

namespace orvanta::AutomationListings {

namespace {

std::string tableText(const std::vector<std::vector<std::string>>& cells) {
    std::size_t columns = 0;
    for (const auto& row : cells)
        columns = std::max(columns, row.size());
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& row : cells)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], unicode::graphemeCount(row[i]));
    std::string out;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const auto& row = cells[r];
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                line += "   ";
            line += row[i];
            if (i + 1 < row.size())
                line.append(widths[i] - unicode::graphemeCount(row[i]), ' ');
        }
        // Trailing white space of any kind goes, as a table a person reads should not carry it.
        std::u32string scalars = unicode::decodeUTF8(line);
        while (!scalars.empty() && unicode::isWhiteSpace(scalars.back()))
            scalars.pop_back();
        if (r > 0)
            out += '\n';
        out += unicode::encodeUTF8(scalars);
    }
    return out;
}

std::string arrayText(JSONArray array) {
    auto written = JSONValue(std::move(array)).write(JSONStyle::pretty);
    return written ? *written : std::string("[]");
}

}  // namespace

std::vector<LayerRow> rows(std::span<const Layer> layers) {
    std::vector<LayerRow> out;
    out.reserve(layers.size());
    for (const Layer& layer : layers)
        out.push_back({layer.name, TriggerText::format(layer.trigger), layer.appScope,
                       layer.enabled() && !layer.needsReview, layer.needsReview,
                       static_cast<int64_t>(layer.keys.size())});
    return out;
}

std::vector<LayerRow> layers(const std::optional<std::string>& data) {
    if (!data)
        return {};
    auto file = LayerCodec::decodeFile(*data);
    if (!file)
        return {};
    return rows(file->layers);
}

bool isOwnThemeID(std::string_view id) {
    if (!id.starts_with(ownThemePrefix) || id.size() > 64 || id.ends_with('-'))
        return false;
    char previous = 0;
    for (char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed || (c == '-' && previous == '-'))
            return false;
        previous = c;
    }
    return true;
}

std::vector<Theme> mineThemes(std::span<const std::string> files) {
    std::vector<Theme> out;
    for (const std::string& file : files) {
        if (file.size() > maxThemeFileBytes)
            continue;
        if (auto theme = ThemeCodec::decode(file))
            out.push_back(std::move(*theme));
    }
    return out;
}

std::vector<Theme> mine(std::span<const Theme> themes) {
    std::vector<Theme> kept;
    std::set<std::string> seen;
    for (const Theme& theme : themes)
        if (isOwnThemeID(theme.id) && seen.insert(theme.id).second)
            kept.push_back(theme);
    std::ranges::stable_sort(kept, [](const Theme& a, const Theme& b) {
        const int order = unicode::compareAsFileBrowser(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return kept;
}

std::vector<ThemeRow> themes(std::span<const Theme> builtIns, std::span<const Theme> mineThemes,
                             const std::optional<std::string>& inUseID) {
    std::vector<ThemeRow> out;
    for (const Theme& theme : builtIns)
        out.push_back({theme.id, theme.name, theme.family, inUseID == theme.id});
    for (const Theme& theme : mine(mineThemes))
        out.push_back({theme.id, theme.name, std::nullopt, inUseID == theme.id});
    return out;
}

std::string text(std::span<const LayerRow> rows) {
    if (rows.empty())
        return "No layers yet. Add one in Orvanta's Settings, in Layers, or with orvanta layers store.";
    std::vector<std::vector<std::string>> cells;
    for (const LayerRow& row : rows) {
        const std::string state = row.needsReview ? "off, needs review" : (row.enabled ? "on" : "off");
        const std::string keys = row.keys == 1 ? std::string("1 key") : std::to_string(row.keys) + " keys";
        cells.push_back({row.name, row.trigger, row.app.value_or("all apps"), state, keys});
    }
    return tableText(cells);
}

std::string text(std::span<const ThemeRow> rows) {
    std::vector<std::vector<std::string>> cells;
    for (const ThemeRow& row : rows)
        cells.push_back({row.id, row.name, row.family.value_or("Mine")});
    const std::string table = tableText(cells);
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < rows.size() && start <= table.size(); ++i) {
        std::size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        if (i > 0)
            out += '\n';
        out += rows[i].inUse ? "* " : "  ";
        out += table.substr(start, end - start);
        start = end + 1;
    }
    return out;
}

std::string text(std::span<const SheetRow> rows) {
    if (rows.empty())
        return "No changed cheatsheets yet. Change one in Orvanta's Settings, in Cheatsheets.";
    std::vector<std::vector<std::string>> cells;
    for (const SheetRow& row : rows)
        cells.push_back({row.name, row.app,
                         std::to_string(row.renamed) + " renamed, " + std::to_string(row.hidden) +
                             " hidden, " + std::to_string(row.added) + " added"});
    return tableText(cells);
}

std::string json(std::span<const LayerRow> rows) {
    JSONArray array;
    for (const LayerRow& row : rows) {
        JSONObject object{{"name", JSONValue(row.name)},
                          {"trigger", JSONValue(row.trigger)},
                          {"enabled", JSONValue(row.enabled)},
                          {"needsReview", JSONValue(row.needsReview)},
                          {"keys", JSONValue(row.keys)}};
        if (row.app)
            object.emplace("app", JSONValue(*row.app));
        array.emplace_back(std::move(object));
    }
    return arrayText(std::move(array));
}

std::string json(std::span<const ThemeRow> rows) {
    JSONArray array;
    for (const ThemeRow& row : rows) {
        JSONObject object{
            {"id", JSONValue(row.id)}, {"name", JSONValue(row.name)}, {"inUse", JSONValue(row.inUse)}};
        if (row.family)
            object.emplace("family", JSONValue(*row.family));
        array.emplace_back(std::move(object));
    }
    return arrayText(std::move(array));
}

std::string json(std::span<const SheetRow> rows) {
    JSONArray array;
    for (const SheetRow& row : rows)
        array.emplace_back(JSONObject{{"app", JSONValue(row.app)},
                                      {"name", JSONValue(row.name)},
                                      {"renamed", JSONValue(row.renamed)},
                                      {"hidden", JSONValue(row.hidden)},
                                      {"added", JSONValue(row.added)}});
    return arrayText(std::move(array));
}

std::vector<Layer> layers(std::span<const Layer> all, const std::optional<std::string>& named) {
    if (!named)
        return {all.begin(), all.end()};
    const auto trigger = TriggerText::parse(*named);
    std::vector<Layer> picked;
    for (const Layer& layer : all)
        if (unicode::equalIgnoringCaseAndDiacritics(layer.name, *named) ||
            (trigger && trigger->parts() == layer.trigger.parts()))
            picked.push_back(layer);
    return picked;
}

std::optional<std::string> match(std::string_view rawQuery, std::span<const Candidate> candidates) {
    const std::string query = AutomationParameters::trimmedWhite(rawQuery);
    if (query.empty())
        return std::nullopt;
    const std::string lowerQuery = unicode::lowercased(query);
    for (const Candidate& candidate : candidates)
        if (unicode::lowercased(candidate.id) == lowerQuery)
            return candidate.id;
    std::vector<const Candidate*> equal;
    for (const Candidate& candidate : candidates)
        if (unicode::equalIgnoringCaseAndDiacritics(candidate.name, query))
            equal.push_back(&candidate);
    if (equal.size() == 1)
        return equal.front()->id;
    if (equal.size() > 1)
        return std::nullopt;
    std::vector<const Candidate*> containing;
    for (const Candidate& candidate : candidates)
        if (unicode::containsIgnoringCaseAndDiacritics(candidate.name, query))
            containing.push_back(&candidate);
    if (containing.size() == 1)
        return containing.front()->id;
    return std::nullopt;
}

}  // namespace orvanta::AutomationListings
