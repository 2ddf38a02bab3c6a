#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "core/automation/key_assignment.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/layers/layer_trigger.h"

namespace orvanta {

// Where a command came from; some verbs are refused from some roads.
enum class AutomationSource : uint8_t { url, notification, commandLine, intent };

enum class ExportKind : uint8_t { layers, theme, sheet };
std::string_view rawValue(ExportKind kind);
std::optional<ExportKind> exportKindFromRaw(std::string_view raw);

enum class NamedPosition : uint8_t {
    top,
    bottom,
    left,
    right,
    center,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};
std::string_view rawValue(NamedPosition position);
// Exact, case-sensitive.
std::optional<NamedPosition> namedPositionFromRaw(std::string_view raw);
const std::array<NamedPosition, 9>& allNamedPositions();

struct PointRequest {
    double x = 0;
    double y = 0;  // from the top-left corner of the display's visible frame, downwards
    bool operator==(const PointRequest&) const = default;
};
using PositionRequest = std::variant<NamedPosition, PointRequest>;

struct ScreenNumber {
    uint32_t number = 0;
    bool operator==(const ScreenNumber&) const = default;
};
struct ScreenName {
    std::string name;
    bool operator==(const ScreenName&) const = default;
};
using ScreenRequest = std::variant<ScreenNumber, ScreenName>;

// What a command that shows the board may ask of this showing.
struct ShowOptions {
    std::optional<PositionRequest> position;
    std::optional<double> width;
    std::optional<ScreenRequest> screen;
    std::optional<std::string> theme;
    std::optional<FillMode> fill;
    std::optional<int64_t> hideAfterMS;
    std::optional<int64_t> fadeOutMS;

    static constexpr double minWidth = 300;
    static constexpr double maxWidth = 4000;
    static constexpr int64_t maxHideAfterMS = 3'600'000;
    static constexpr int64_t maxFadeOutMS = 10'000;
    static constexpr int64_t defaultFadeOutMS = 250;
    // The parameters that belong to the options, in the order they are read.
    static const std::array<std::string_view, 10>& parameterNames();

    bool isEmpty() const { return *this == ShowOptions{}; }
    bool operator==(const ShowOptions&) const = default;
};

using KeyAssignments = std::map<std::string, KeyAssignment>;

struct TemporaryLayerSpec {
    std::optional<std::string> name;
    KeyAssignments keys;
    bool operator==(const TemporaryLayerSpec&) const = default;
};

struct StoredLayerSpec {
    LayerTrigger trigger;
    std::optional<std::string> name;
    std::optional<std::string> appScope;
    std::optional<double> holdDelay;
    std::optional<FillMode> fill;
    KeyAssignments keys;
    bool operator==(const StoredLayerSpec&) const = default;
};

struct LayerSelector {
    std::optional<LayerTrigger> trigger;
    std::optional<std::string> appScope;
    std::optional<std::string> name;
    bool operator==(const LayerSelector&) const = default;
};

// One request of the automation language.
struct AutomationCommand {
    struct Show {
        ShowOptions options;
        std::optional<TemporaryLayerSpec> layer;
        bool operator==(const Show&) const = default;
    };
    struct Hide {
        std::optional<int64_t> fadeOutMS;
        bool operator==(const Hide&) const = default;
    };
    struct Toggle {
        ShowOptions options;
        std::optional<TemporaryLayerSpec> layer;
        bool operator==(const Toggle&) const = default;
    };
    struct Profile {
        std::string name;
        bool operator==(const Profile&) const = default;
    };
    struct Theme {
        std::string name;
        bool operator==(const Theme&) const = default;
    };
    struct LayerShow {
        TemporaryLayerSpec layer;
        ShowOptions options;
        bool operator==(const LayerShow&) const = default;
    };
    struct LayerReset {
        bool operator==(const LayerReset&) const = default;
    };
    struct LayerStore {
        StoredLayerSpec layer;
        bool operator==(const LayerStore&) const = default;
    };
    struct LayerEdit {
        LayerSelector selector;
        std::map<std::string, std::optional<KeyAssignment>> changes;  // nothing clears the key
        bool operator==(const LayerEdit&) const = default;
    };
    struct LayerRemove {
        LayerSelector selector;
        bool operator==(const LayerRemove&) const = default;
    };
    struct Export {
        ExportKind kind = ExportKind::layers;
        std::string file;
        std::optional<std::string> name;
        std::optional<std::string> app;
        bool operator==(const Export&) const = default;
    };
    struct ImportFile {
        std::string file;
        bool operator==(const ImportFile&) const = default;
    };
    struct ClickToType {
        bool on = false;
        bool operator==(const ClickToType&) const = default;
    };
    using Value = std::variant<Show, Hide, Toggle, Profile, Theme, LayerShow, LayerReset, LayerStore,
                               LayerEdit, LayerRemove, Export, ImportFile, ClickToType>;
    Value value;

    static constexpr std::size_t maxApps = 8;
    static const std::string& tooManyApps();

    std::string_view verb() const;
    bool isAllowed(AutomationSource source) const;
    // The application identifiers the command's keys open, each once.
    std::set<std::string> appsNamed() const;

    bool operator==(const AutomationCommand&) const = default;
};

// The one failure of the language; every case reads as one sentence.
struct AutomationError {
    enum class Kind : uint8_t { unknownVerb, missing, badValue, notAllowed, badArgument, tooLarge };
    // What is wrong with a badValue beyond its not fitting, for a sentence that names it.
    enum class Detail : uint8_t { none, givenTwice, textTooLong };
    Kind kind = Kind::tooLarge;
    // The verb (unknownVerb, already made safe; notAllowed), the parameter (missing, badValue) or the
    // finished sentence (badArgument).
    std::string text;
    Detail detail = Detail::none;

    static AutomationError unknownVerb(std::string_view verb) { return {Kind::unknownVerb, safeVerb(verb)}; }
    static AutomationError missing(std::string parameter) { return {Kind::missing, std::move(parameter)}; }
    static AutomationError badValue(std::string parameter) { return {Kind::badValue, std::move(parameter)}; }
    // A parameter given twice (a key given twice has the key's own sentence).
    static AutomationError givenTwice(std::string parameter) {
        return {Kind::badValue, std::move(parameter), Detail::givenTwice};
    }
    // A key whose text has more characters than a key may show.
    static AutomationError textTooLong(std::string key) {
        return {Kind::badValue, std::move(key), Detail::textTooLong};
    }
    static AutomationError notAllowed(std::string verb) { return {Kind::notAllowed, std::move(verb)}; }
    static AutomationError badArgument(std::string sentence) {
        return {Kind::badArgument, std::move(sentence)};
    }
    static AutomationError tooLarge() { return {Kind::tooLarge, {}}; }

    // What each parameter must be, for the sentences of missing and bad values.
    static const std::map<std::string, std::string, std::less<>>& expectations();
    // The verb when it is safe to repeat to a person (1 to 32 ASCII letters and "/", a letter first),
    // else the empty text.
    static std::string safeVerb(std::string_view verb);

    std::string message() const;
    bool operator==(const AutomationError&) const = default;
};

std::string_view caseName(AutomationError::Kind kind);
// The sentence of a badValue whose detail says what is wrong, when it has one.
std::optional<std::string> detailSentence(const AutomationError& error);

}  // namespace orvanta
