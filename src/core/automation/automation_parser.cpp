#include "core/automation/automation_parser.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/automation/key_name.h"
#include "core/automation/link_text.h"
#include "core/automation/trigger_text.h"
#include "core/brand.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_text.h"
#include "core/text/unicode.h"

namespace orvanta {

namespace {

using unicode::GeneralCategory;

bool isSpaceOrTab(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == GeneralCategory::spaceSeparator;
}

bool isWhiteOrBreak(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const GeneralCategory category = unicode::generalCategory(c);
    return category == GeneralCategory::spaceSeparator || category == GeneralCategory::lineSeparator ||
           category == GeneralCategory::paragraphSeparator;
}

template <typename Predicate>
std::string trimmedBy(std::string_view text, Predicate drop) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t start = 0;
    std::size_t end = scalars.size();
    while (start < end && drop(scalars[start]))
        ++start;
    while (end > start && drop(scalars[end - 1]))
        --end;
    if (start == 0 && end == scalars.size() && unicode::isValidUTF8(text))
        return std::string(text);
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

// Names and values of at most 2000 bytes never hold more than 2000 scalars, so they are not counted.
bool tooLong(std::string_view text) {
    if (text.size() <= AutomationParser::maxValueLength)
        return false;
    return unicode::decodeUTF8(text).size() > AutomationParser::maxValueLength;
}

std::string layerName(const std::string& name) {
    return AutomationParameters::trimmedSpaces(TextLimits::cut(name, TextLimits::layerName));
}

using Result = std::expected<AutomationCommand, AutomationError>;

struct VerbRow {
    std::vector<std::string_view> known;
    bool takesKeys = false;
};

std::vector<std::string_view> showKnown() {
    std::vector<std::string_view> known(ShowOptions::parameterNames().begin(),
                                        ShowOptions::parameterNames().end());
    known.push_back("name");
    return known;
}

const VerbRow& row(std::string_view verb) {
    static const std::map<std::string_view, VerbRow> rows{
        {"show", {showKnown(), true}},
        {"toggle", {showKnown(), true}},
        {"layer/show", {showKnown(), true}},
        {"hide", {{"fadeOutMS"}, false}},
        {"profile", {{"name"}, false}},
        {"theme", {{"name"}, false}},
        {"layer/reset", {{}, false}},
        {"layer/store", {{"modifiers", "name", "app", "holdDelay", "fill", "blank"}, true}},
        {"layer/edit", {{"modifiers", "app", "name"}, true}},
        {"layer/remove", {{"modifiers", "app", "name"}, false}},
        {"export", {{"what", "file", "name", "app"}, false}},
        {"import", {{"file"}, false}},
        {"clickToType", {{"on"}, false}},
    };
    return rows.at(verb);
}

struct ShowRead {
    ShowOptions options;
    std::optional<std::string> name;
    KeyAssignments keys;
};

std::expected<ShowRead, AutomationError> readShow(const AutomationParameters& parameters) {
    ShowRead read;
    auto options = parameters.showOptions();
    if (!options)
        return std::unexpected(options.error());
    read.options = std::move(*options);
    auto name = parameters.name("name");
    if (!name)
        return std::unexpected(name.error());
    if (*name)
        read.name = layerName(**name);
    auto keys = parameters.assignments();
    if (!keys)
        return std::unexpected(keys.error());
    read.keys = std::move(*keys);
    return read;
}

Result readCommand(std::string_view verb, const AutomationParameters& p) {
    using Command = AutomationCommand;
    if (verb == "show" || verb == "toggle" || verb == "layer/show") {
        auto read = readShow(p);
        if (!read)
            return std::unexpected(read.error());
        TemporaryLayerSpec layer{read->name, std::move(read->keys)};
        if (verb == "layer/show")
            return Command{Command::LayerShow{std::move(layer), read->options}};
        std::optional<TemporaryLayerSpec> shown;
        if (!layer.keys.empty() || read->options.fill)
            shown = std::move(layer);
        if (verb == "show")
            return Command{Command::Show{read->options, std::move(shown)}};
        return Command{Command::Toggle{read->options, std::move(shown)}};
    }
    if (verb == "hide") {
        auto fade = p.integer("fadeOutMS", 0, ShowOptions::maxFadeOutMS);
        if (!fade)
            return std::unexpected(fade.error());
        return Command{Command::Hide{*fade}};
    }
    if (verb == "profile" || verb == "theme") {
        auto name = p.name("name");
        if (!name)
            return std::unexpected(name.error());
        if (!*name)
            return std::unexpected(AutomationError::missing("name"));
        if (verb == "profile")
            return Command{Command::Profile{std::move(**name)}};
        return Command{Command::Theme{std::move(**name)}};
    }
    if (verb == "layer/reset")
        return Command{Command::LayerReset{}};
    if (verb == "layer/store") {
        StoredLayerSpec spec;
        const auto found = p.values().find("modifiers");
        if (found == p.values().end())
            return std::unexpected(AutomationError::missing("modifiers"));
        auto trigger = TriggerText::parse(found->second);
        if (!trigger)
            return std::unexpected(AutomationError::badValue("modifiers"));
        spec.trigger = std::move(*trigger);
        auto name = p.name("name");
        if (!name)
            return std::unexpected(name.error());
        if (*name)
            spec.name = layerName(**name);
        auto app = p.bundleID("app");
        if (!app)
            return std::unexpected(app.error());
        spec.appScope = std::move(*app);
        auto delay = p.number("holdDelay", 0, 5);
        if (!delay)
            return std::unexpected(delay.error());
        spec.holdDelay = *delay;
        auto fill = p.fill();
        if (!fill)
            return std::unexpected(fill.error());
        spec.fill = *fill;
        auto keys = p.assignments();
        if (!keys)
            return std::unexpected(keys.error());
        spec.keys = std::move(*keys);
        return Command{Command::LayerStore{std::move(spec)}};
    }
    if (verb == "layer/edit" || verb == "layer/remove") {
        auto selector = p.selector();
        if (!selector)
            return std::unexpected(selector.error());
        if (verb == "layer/remove")
            return Command{Command::LayerRemove{std::move(*selector)}};
        auto changes = p.changes();
        if (!changes)
            return std::unexpected(changes.error());
        return Command{Command::LayerEdit{std::move(*selector), std::move(*changes)}};
    }
    if (verb == "export") {
        Command::Export command;
        if (const auto what = p.values().find("what"); what != p.values().end()) {
            auto kind = exportKindFromRaw(asciiLower(AutomationParameters::trimmedSpaces(what->second)));
            if (!kind)
                return std::unexpected(AutomationError::badValue("what"));
            command.kind = *kind;
        }
        auto file = p.file("file");
        if (!file)
            return std::unexpected(file.error());
        if (!*file)
            return std::unexpected(AutomationError::missing("file"));
        command.file = std::move(**file);
        auto app = p.bundleID("app");
        if (!app)
            return std::unexpected(app.error());
        if (command.kind == ExportKind::sheet && !*app)
            return std::unexpected(AutomationError::missing("app"));
        command.app = std::move(*app);
        auto name = p.name("name");
        if (!name)
            return std::unexpected(name.error());
        command.name = std::move(*name);
        return Command{std::move(command)};
    }
    if (verb == "import") {
        auto file = p.file("file");
        if (!file)
            return std::unexpected(file.error());
        if (!*file)
            return std::unexpected(AutomationError::missing("file"));
        return Command{Command::ImportFile{std::move(**file)}};
    }
    auto on = p.boolean("on");
    if (!on)
        return std::unexpected(on.error());
    if (!*on)
        return std::unexpected(AutomationError::missing("on"));
    return Command{Command::ClickToType{**on}};
}

// Writing links.

using Items = std::vector<std::pair<std::string, std::string>>;

std::string_view fillWord(FillMode fill) {
    switch (fill) {
        case FillMode::visible:
            return "visible";
        case FillMode::dimmed:
            return "dimmed";
        case FillMode::blank:
            return "blank";
    }
    return "";
}

void addOptions(Items& items, const ShowOptions& options) {
    if (options.position) {
        if (const auto* named = std::get_if<NamedPosition>(&*options.position))
            items.emplace_back("position", std::string(rawValue(*named)));
        else {
            const auto& point = std::get<PointRequest>(*options.position);
            items.emplace_back("position",
                               AutomationParser::number(point.x) + ":" + AutomationParser::number(point.y));
        }
    }
    if (options.width)
        items.emplace_back("width", AutomationParser::number(*options.width));
    if (options.screen) {
        if (const auto* number = std::get_if<ScreenNumber>(&*options.screen))
            items.emplace_back("screen", std::to_string(number->number));
        else
            items.emplace_back("screen", std::get<ScreenName>(*options.screen).name);
    }
    if (options.theme)
        items.emplace_back("theme", *options.theme);
    if (options.fill)
        items.emplace_back("fill", std::string(fillWord(*options.fill)));
    if (options.hideAfterMS)
        items.emplace_back("hideAfterMS", std::to_string(*options.hideAfterMS));
    if (options.fadeOutMS)
        items.emplace_back("fadeOutMS", std::to_string(*options.fadeOutMS));
}

void addKeys(Items& items, const KeyAssignments& keys) {
    for (const auto& [key, assignment] : keys)
        items.emplace_back(KeyName::written(key), assignment.written());
}

void addLayer(Items& items, const TemporaryLayerSpec& layer) {
    if (layer.name)
        items.emplace_back("name", *layer.name);
    addKeys(items, layer.keys);
}

void addSelector(Items& items, const LayerSelector& selector) {
    if (selector.trigger)
        items.emplace_back("modifiers", TriggerText::formatPortable(*selector.trigger));
    if (selector.appScope)
        items.emplace_back("app", *selector.appScope);
    if (selector.name)
        items.emplace_back("name", *selector.name);
}

Items queryItems(const AutomationCommand& command) {
    using Command = AutomationCommand;
    Items items;
    std::visit(
        [&items](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, Command::Show> || std::is_same_v<T, Command::Toggle>) {
                addOptions(items, c.options);
                if (c.layer)
                    addLayer(items, *c.layer);
            } else if constexpr (std::is_same_v<T, Command::LayerShow>) {
                addOptions(items, c.options);
                addLayer(items, c.layer);
            } else if constexpr (std::is_same_v<T, Command::Hide>) {
                if (c.fadeOutMS)
                    items.emplace_back("fadeOutMS", std::to_string(*c.fadeOutMS));
            } else if constexpr (std::is_same_v<T, Command::Profile> || std::is_same_v<T, Command::Theme>) {
                items.emplace_back("name", c.name);
            } else if constexpr (std::is_same_v<T, Command::LayerStore>) {
                items.emplace_back("modifiers", TriggerText::formatPortable(c.layer.trigger));
                if (c.layer.name)
                    items.emplace_back("name", *c.layer.name);
                if (c.layer.appScope)
                    items.emplace_back("app", *c.layer.appScope);
                if (c.layer.holdDelay)
                    items.emplace_back("holdDelay", AutomationParser::number(*c.layer.holdDelay));
                if (c.layer.fill)
                    items.emplace_back("fill", std::string(fillWord(*c.layer.fill)));
                addKeys(items, c.layer.keys);
            } else if constexpr (std::is_same_v<T, Command::LayerEdit>) {
                addSelector(items, c.selector);
                for (const auto& [key, change] : c.changes)
                    items.emplace_back(key, change ? change->written() : std::string("-"));
            } else if constexpr (std::is_same_v<T, Command::LayerRemove>) {
                addSelector(items, c.selector);
            } else if constexpr (std::is_same_v<T, Command::Export>) {
                items.emplace_back("what", std::string(rawValue(c.kind)));
                items.emplace_back("file", c.file);
                if (c.name)
                    items.emplace_back("name", *c.name);
                if (c.app)
                    items.emplace_back("app", *c.app);
            } else if constexpr (std::is_same_v<T, Command::ImportFile>) {
                items.emplace_back("file", c.file);
            } else if constexpr (std::is_same_v<T, Command::ClickToType>) {
                items.emplace_back("on", c.on ? "1" : "0");
            }
        },
        command.value);
    return items;
}

}  // namespace

// Parameters.

namespace {

AutomationError refusedAssignment(const std::string& key, std::string_view value) {
    return KeyAssignment::isTextTooLong(value) ? AutomationError::textTooLong(key)
                                               : AutomationError::badValue(key);
}

}  // namespace

std::expected<AutomationParameters, AutomationError> AutomationParameters::gather(
    const ParameterPairs& pairs, std::span<const std::string_view> known, bool takesKeys) {
    std::map<std::string, std::string_view> byLowerName;
    for (std::string_view name : known)
        byLowerName.emplace(asciiLower(name), name);
    std::vector<const std::pair<std::string, std::string>*> sorted;
    sorted.reserve(pairs.size());
    for (const auto& pair : pairs)
        sorted.push_back(&pair);
    // UTF-8 byte order is the order of Unicode scalars.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->first < b->first; });
    AutomationParameters parameters;
    for (const auto* pair : sorted) {
        if (const auto found = byLowerName.find(unicode::lowercased(pair->first));
            found != byLowerName.end()) {
            std::string name(found->second);
            if (parameters.values_.contains(name))
                return std::unexpected(AutomationError::givenTwice(name));
            parameters.values_.emplace(std::move(name), pair->second);
            continue;
        }
        if (!takesKeys)
            continue;
        auto key = KeyName::canonical(pair->first);
        if (!key)
            continue;
        if (parameters.keys_.contains(*key))
            return std::unexpected(AutomationError::badValue(*key));
        parameters.keys_.emplace(std::move(*key), pair->second);
        if (parameters.keys_.size() > AutomationParser::maxKeys)
            return std::unexpected(AutomationError::tooLarge());
    }
    return parameters;
}

const std::string* AutomationParameters::find(std::string_view parameter) const {
    const auto found = values_.find(parameter);
    return found == values_.end() ? nullptr : &found->second;
}

std::string AutomationParameters::trimmedWhite(std::string_view text) {
    return trimmedBy(text, isWhiteOrBreak);
}

std::string AutomationParameters::trimmedSpaces(std::string_view text) {
    return trimmedBy(text, isSpaceOrTab);
}

std::string AutomationParameters::oneLine(std::string_view text) {
    const std::string cleaned = LayerText::clean(text).text;
    std::string line;
    line.reserve(cleaned.size());
    for (const std::string& character : unicode::graphemeClusters(cleaned)) {
        const char32_t first = unicode::decodeUTF8(character).front();
        if ((first >= 0x0A && first <= 0x0D) || first == 0x85 || first == 0x2028 || first == 0x2029 ||
            first == U'\t')
            line.push_back(' ');
        else
            line += character;
    }
    return trimmedSpaces(line);
}

std::optional<double> AutomationParameters::readNumber(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // strtod skips leading white space on its own; a number here has none.
    const char first = text.front();
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> AutomationParameters::readWholeNumber(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (error != std::errc() || end != signedText.data() + signedText.size())
        return std::nullopt;
    return value;
}

std::optional<PointRequest> AutomationParameters::point(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        return std::nullopt;
    auto x = readNumber(text.substr(0, colon));
    auto y = readNumber(text.substr(colon + 1));
    if (!x || !y)
        return std::nullopt;
    return PointRequest{*x, *y};
}

std::expected<std::optional<std::string>, AutomationError> AutomationParameters::name(
    std::string_view parameter) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    std::string line = oneLine(*value);
    if (line.empty())
        return std::unexpected(AutomationError::badValue(std::string(parameter)));
    return line;
}

std::expected<std::optional<bool>, AutomationError> AutomationParameters::boolean(
    std::string_view parameter) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    const std::string word = unicode::lowercased(trimmedWhite(*value));
    if (word == "1" || word == "true" || word == "yes" || word == "on" || word.empty())
        return true;
    if (word == "0" || word == "false" || word == "no" || word == "off")
        return false;
    return std::unexpected(AutomationError::badValue(std::string(parameter)));
}

std::expected<std::optional<FillMode>, AutomationError> AutomationParameters::fill() const {
    if (const std::string* value = find("fill")) {
        const std::string word = unicode::lowercased(trimmedWhite(*value));
        if (word == "visible")
            return FillMode::visible;
        if (word == "dimmed" || word == "dim")
            return FillMode::dimmed;
        if (word == "blank")
            return FillMode::blank;
        return std::unexpected(AutomationError::badValue("fill"));
    }
    auto blank = boolean("blank");
    if (!blank)
        return std::unexpected(blank.error());
    if (*blank && **blank)
        return FillMode::blank;
    return std::nullopt;
}

std::expected<std::optional<int64_t>, AutomationError> AutomationParameters::integer(
    std::string_view parameter, int64_t low, int64_t high) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    auto read = readWholeNumber(trimmedWhite(*value));
    if (!read || *read < low)
        return std::unexpected(AutomationError::badValue(std::string(parameter)));
    return std::min(*read, high);
}

std::expected<std::optional<double>, AutomationError> AutomationParameters::number(std::string_view parameter,
                                                                                   double low,
                                                                                   double high) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    auto read = readNumber(trimmedWhite(*value));
    if (!read || *read < low)
        return std::unexpected(AutomationError::badValue(std::string(parameter)));
    return std::min(*read, high);
}

std::expected<std::optional<PositionRequest>, AutomationError> AutomationParameters::position() const {
    const std::string* value = find("position");
    if (!value)
        return std::nullopt;
    const std::string trimmed = trimmedWhite(*value);
    std::string squeezed;
    for (char c : unicode::lowercased(trimmed))
        if (c != '-' && c != '_' && c != ' ')
            squeezed.push_back(c);
    if (squeezed == "centre")
        squeezed = "center";
    for (NamedPosition named : allNamedPositions())
        if (asciiLower(rawValue(named)) == squeezed)
            return PositionRequest(named);
    if (auto read = point(trimmed))
        return PositionRequest(*read);
    return std::unexpected(AutomationError::badValue("position"));
}

std::expected<std::optional<ScreenRequest>, AutomationError> AutomationParameters::screen() const {
    const std::string* value = find("screen");
    if (!value)
        return std::nullopt;
    const std::string trimmed = trimmedWhite(*value);
    if (trimmed.empty())
        return std::unexpected(AutomationError::badValue("screen"));
    // Digits are looked for in the cleaned name too, so that a name written back reads as a name.
    const std::string name = oneLine(trimmed);
    const bool digits = std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
    if (name.empty() ||
        (digits && !std::ranges::all_of(trimmed, [](char c) { return c >= '0' && c <= '9'; })))
        return std::unexpected(AutomationError::badValue("screen"));
    if (digits) {
        uint32_t number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (error != std::errc() || end != name.data() + name.size())
            return std::unexpected(AutomationError::badValue("screen"));
        return ScreenRequest(ScreenNumber{number});
    }
    return ScreenRequest(ScreenName{name});
}

std::expected<std::optional<std::string>, AutomationError> AutomationParameters::bundleID(
    std::string_view parameter) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    std::string trimmed = trimmedWhite(*value);
    if (!LayerNames::isBundleID(trimmed))
        return std::unexpected(AutomationError::badValue(std::string(parameter)));
    return trimmed;
}

std::expected<std::optional<std::string>, AutomationError> AutomationParameters::file(
    std::string_view parameter) const {
    const std::string* value = find(parameter);
    if (!value)
        return std::nullopt;
    bool hasControl = false;
    for (char32_t c : unicode::decodeUTF8(*value))
        hasControl = hasControl || unicode::generalCategory(c) == GeneralCategory::control;
    if (!value->starts_with('/') || hasControl || !unicode::isValidUTF8(*value))
        return std::unexpected(AutomationError::badValue(std::string(parameter)));
    return *value;
}

std::expected<LayerSelector, AutomationError> AutomationParameters::selector() const {
    LayerSelector selector;
    if (const std::string* modifiers = find("modifiers")) {
        selector.trigger = TriggerText::parse(*modifiers);
        if (!selector.trigger)
            return std::unexpected(AutomationError::badValue("modifiers"));
    }
    auto app = bundleID("app");
    if (!app)
        return std::unexpected(app.error());
    selector.appScope = std::move(*app);
    auto read = name("name");
    if (!read)
        return std::unexpected(read.error());
    if (*read)
        selector.name = layerName(**read);
    if (!selector.trigger && !selector.name)
        return std::unexpected(AutomationError::missing("modifiers"));
    return selector;
}

std::expected<KeyAssignments, AutomationError> AutomationParameters::assignments() const {
    KeyAssignments result;
    for (const auto& [key, value] : keys_) {
        auto assignment = KeyAssignment::parse(value);
        if (!assignment)
            return std::unexpected(refusedAssignment(key, value));
        result.emplace(key, std::move(*assignment));
    }
    return result;
}

std::expected<std::map<std::string, std::optional<KeyAssignment>>, AutomationError>
AutomationParameters::changes() const {
    std::map<std::string, std::optional<KeyAssignment>> result;
    for (const auto& [key, value] : keys_) {
        if (trimmedSpaces(value) == "-") {
            result.emplace(key, std::nullopt);
            continue;
        }
        auto assignment = KeyAssignment::parse(value);
        if (!assignment)
            return std::unexpected(refusedAssignment(key, value));
        result.emplace(key, std::move(*assignment));
    }
    return result;
}

std::expected<ShowOptions, AutomationError> AutomationParameters::showOptions() const {
    ShowOptions options;
    auto position = this->position();
    if (!position)
        return std::unexpected(position.error());
    options.position = *position;
    if (const std::string* pointText = find("x:y")) {
        auto read = point(trimmedWhite(*pointText));
        if (!read)
            return std::unexpected(AutomationError::badValue("x:y"));
        options.position = PositionRequest(*read);
    }
    auto width = number("width", ShowOptions::minWidth, ShowOptions::maxWidth);
    if (!width)
        return std::unexpected(width.error());
    options.width = *width;
    auto screen = this->screen();
    if (!screen)
        return std::unexpected(screen.error());
    options.screen = std::move(*screen);
    auto theme = name("theme");
    if (!theme)
        return std::unexpected(theme.error());
    options.theme = std::move(*theme);
    auto fill = this->fill();
    if (!fill)
        return std::unexpected(fill.error());
    options.fill = *fill;
    auto hideAfter = integer("hideAfterMS", 0, ShowOptions::maxHideAfterMS);
    if (!hideAfter)
        return std::unexpected(hideAfter.error());
    options.hideAfterMS = *hideAfter;
    auto fade = integer("fadeOutMS", 0, ShowOptions::maxFadeOutMS);
    if (!fade)
        return std::unexpected(fade.error());
    options.fadeOutMS = *fade;
    auto seconds = number("seconds", 0, static_cast<double>(ShowOptions::maxHideAfterMS) / 1000.0);
    if (!seconds)
        return std::unexpected(seconds.error());
    if (*seconds && !options.hideAfterMS)
        options.hideAfterMS = static_cast<int64_t>(std::llround(**seconds * 1000.0));
    return options;
}

// The grammar.

namespace AutomationParser {

const std::array<std::string_view, 13>& verbs() {
    static const std::array<std::string_view, 13> all{
        "show",        "hide",       "toggle",       "profile", "theme",  "layer/show",  "layer/reset",
        "layer/store", "layer/edit", "layer/remove", "export",  "import", "clickToType",
    };
    return all;
}

const std::array<std::pair<std::string_view, std::string_view>, 4>& verbAliases() {
    static const std::array<std::pair<std::string_view, std::string_view>, 4> aliases{{
        {"reset", "layer/reset"},
        {"store", "layer/store"},
        {"edit", "layer/edit"},
        {"remove", "layer/remove"},
    }};
    return aliases;
}

bool isAllowed(std::string_view verb, AutomationSource source) {
    if (verb == "export" || verb == "import")
        return source != AutomationSource::notification;
    if (verb == "clickToType")
        return source == AutomationSource::intent;
    return true;
}

std::string notificationName(std::string_view verb) {
    std::string name(Brand::notificationPrefix);
    for (char c : verb)
        name.push_back(c == '/' ? '.' : c);
    return name;
}

const std::vector<std::string>& notificationNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::string_view verb : verbs())
            all.push_back(notificationName(verb));
        std::vector<std::string_view> aliases;
        for (const auto& [alias, verb] : verbAliases())
            aliases.push_back(alias);
        std::ranges::sort(aliases);
        for (std::string_view alias : aliases)
            all.push_back(notificationName(alias));
        return all;
    }();
    return names;
}

std::optional<std::string> verb(std::string_view name) {
    if (!name.starts_with(Brand::notificationPrefix))
        return std::nullopt;
    std::string rest(name.substr(Brand::notificationPrefix.size()));
    std::ranges::replace(rest, '.', '/');
    for (const auto& [alias, verb] : verbAliases())
        if (alias == rest)
            return std::string(verb);
    for (std::string_view verb : verbs())
        if (verb == rest)
            return std::string(verb);
    return std::nullopt;
}

Result parse(std::string_view verbText, const ParameterPairs& pairs, AutomationSource source) {
    if (pairs.size() > maxParameters)
        return std::unexpected(AutomationError::tooLarge());
    for (const auto& [name, value] : pairs)
        if (tooLong(name) || tooLong(value))
            return std::unexpected(AutomationError::tooLarge());
    std::string_view text = verbText;
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    std::string_view canonical;
    std::string_view lookFor = text;
    for (const auto& [alias, aliased] : verbAliases())
        if (equalsIgnoringCase(alias, text))
            lookFor = aliased;
    for (std::string_view known : verbs())
        if (equalsIgnoringCase(known, lookFor)) {
            canonical = known;
            break;
        }
    if (canonical.empty())
        return std::unexpected(AutomationError::unknownVerb(text));
    if (!isAllowed(canonical, source))
        return std::unexpected(AutomationError::notAllowed(std::string(canonical)));
    const VerbRow& verbRow = row(canonical);
    Result command = [&]() -> Result {
        if (canonical == "layer/reset")
            return AutomationCommand{AutomationCommand::LayerReset{}};
        auto parameters = AutomationParameters::gather(pairs, verbRow.known, verbRow.takesKeys);
        if (!parameters)
            return std::unexpected(parameters.error());
        return readCommand(canonical, *parameters);
    }();
    if (!command)
        return command;
    if (link(*command).size() > maxURLBytes)
        return std::unexpected(AutomationError::tooLarge());
    return command;
}

Result parse(std::string_view verbText, const std::map<std::string, std::string>& parameters,
             AutomationSource source) {
    return parse(verbText, ParameterPairs(parameters.begin(), parameters.end()), source);
}

Result parseLink(std::string_view text) {
    if (text.size() > maxURLBytes)
        return std::unexpected(AutomationError::tooLarge());
    auto parts = LinkText::split(text);
    if (!parts) {
        // An Orvanta link that cannot be read is told why; anything else is no command of ours.
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos && asciiLower(text.substr(0, colon)) == Brand::urlScheme) {
            if (parts.error() == LinkText::Problem::brokenEscape)
                return std::unexpected(AutomationError::badArgument(
                    "The link has a broken percent escape: each % must be followed by two hexadecimal "
                    "digits."));
            if (parts.error() == LinkText::Problem::notUTF8)
                return std::unexpected(AutomationError::badArgument(
                    "The link is not valid UTF-8 text once its percent escapes are decoded."));
        }
        return std::unexpected(AutomationError::unknownVerb(""));
    }
    if (asciiLower(parts->scheme) != Brand::urlScheme)
        return std::unexpected(AutomationError::unknownVerb(""));
    return parse(parts->host + parts->path, parts->query, AutomationSource::url);
}

std::string number(double value) {
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_string(static_cast<int64_t>(value));
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string link(const AutomationCommand& command) {
    std::string text = std::string(Brand::urlScheme) + "://" + std::string(command.verb());
    const Items items = queryItems(command);
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? '?' : '&';
        text += LinkText::percentEncoded(items[i].first);
        text += '=';
        text += LinkText::percentEncoded(items[i].second);
    }
    return text;
}

}  // namespace AutomationParser

}  // namespace orvanta
