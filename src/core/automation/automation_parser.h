#pragma once

#include <array>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/automation/automation_command.h"

namespace orvanta {

using ParameterPairs = std::vector<std::pair<std::string, std::string>>;

// The parameters of one request for one verb, gathered once and read as typed values. Every reader
// refuses with an error that names its parameter, so the sentence says what the value must be.
class AutomationParameters {
public:
    static std::expected<AutomationParameters, AutomationError> gather(
        const ParameterPairs& pairs, std::span<const std::string_view> known, bool takesKeys);

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }
    const std::map<std::string, std::string>& keys() const { return keys_; }

    std::expected<std::optional<std::string>, AutomationError> name(std::string_view parameter) const;
    std::expected<std::optional<bool>, AutomationError> boolean(std::string_view parameter) const;
    std::expected<std::optional<FillMode>, AutomationError> fill() const;
    std::expected<std::optional<int64_t>, AutomationError> integer(std::string_view parameter, int64_t low,
                                                                   int64_t high) const;
    std::expected<std::optional<double>, AutomationError> number(std::string_view parameter, double low,
                                                                 double high) const;
    std::expected<std::optional<PositionRequest>, AutomationError> position() const;
    std::expected<std::optional<ScreenRequest>, AutomationError> screen() const;
    std::expected<std::optional<std::string>, AutomationError> bundleID(std::string_view parameter) const;
    std::expected<std::optional<std::string>, AutomationError> file(std::string_view parameter) const;
    std::expected<LayerSelector, AutomationError> selector() const;
    std::expected<KeyAssignments, AutomationError> assignments() const;
    std::expected<std::map<std::string, std::optional<KeyAssignment>>, AutomationError> changes() const;
    std::expected<ShowOptions, AutomationError> showOptions() const;

    // The text on one line: cleaned, line breaks and tabs as spaces, trimmed of spaces and tabs.
    static std::string oneLine(std::string_view text);
    // "x:y": two numbers joined by one ":".
    static std::optional<PointRequest> point(std::string_view text);
    // The C library's reading in the C locale: the whole text, nothing around it, finite.
    static std::optional<double> readNumber(std::string_view text);
    // An optional sign and ASCII digits, within 64 bits.
    static std::optional<int64_t> readWholeNumber(std::string_view text);
    // Trimmed of Unicode separators, U+0009 to U+000D and U+0085.
    static std::string trimmedWhite(std::string_view text);
    // Trimmed of space separators and tabs.
    static std::string trimmedSpaces(std::string_view text);

private:
    const std::string* find(std::string_view parameter) const;

    std::map<std::string, std::string, std::less<>> values_;
    std::map<std::string, std::string> keys_;
};

// The grammar of the automation language: links, notifications and the command-line tool all meet in
// `parse(verb, pairs, source)`. Pure and stateless.
namespace AutomationParser {

inline constexpr std::size_t maxURLBytes = 16384;
inline constexpr std::size_t maxParameters = 200;
inline constexpr std::size_t maxKeys = 80;
inline constexpr std::size_t maxValueLength = 2000;

const std::array<std::string_view, 13>& verbs();
// "reset", "store", "edit" and "remove" stand for the layer verbs.
const std::array<std::pair<std::string_view, std::string_view>, 4>& verbAliases();

std::expected<AutomationCommand, AutomationError> parseLink(std::string_view link);
std::expected<AutomationCommand, AutomationError> parse(std::string_view verb, const ParameterPairs& pairs,
                                                        AutomationSource source);
std::expected<AutomationCommand, AutomationError> parse(std::string_view verb,
                                                        const std::map<std::string, std::string>& parameters,
                                                        AutomationSource source);

bool isAllowed(std::string_view verb, AutomationSource source);
std::string notificationName(std::string_view verb);
const std::vector<std::string>& notificationNames();
std::optional<std::string> verb(std::string_view notificationName);

// The command as a link that `parseLink` reads back as the same command.
std::string link(const AutomationCommand& command);
// A number as links write it: whole numbers below 10^15 without a point, others in their shortest form.
std::string number(double value);

}  // namespace AutomationParser

}  // namespace orvanta
