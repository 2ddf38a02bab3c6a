#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json_value.h"
#include "core/settings/app_candidate.h"

namespace orvanta {

// An application as the settings lists store it.
struct AppRef {
    std::string bundleID;
    std::string name;

    AppRef(std::string bundleID, std::string name) : bundleID(std::move(bundleID)), name(std::move(name)) {}
    explicit AppRef(const AppCandidate& app) : bundleID(app.bundleID), name(app.name) {}

    bool operator==(const AppRef&) const = default;
};

// {"bundleID": text, "name": text}. Reading needs a text "bundleID"; a missing or non-text "name"
// gives the bundle identifier as the name.
JSONValue toJSON(const AppRef& app);
std::expected<AppRef, DecodeError> appRefFromJSON(const JSONValue& json);

// An array of applications in their order.
JSONValue toJSON(const std::vector<AppRef>& apps);
// None when the member is missing or not an array, so the caller's default applies; an empty array
// is a list. Elements that do not read are dropped, and of several with one bundle identifier only
// the first is kept.
std::optional<std::vector<AppRef>> appRefListFromJSON(const JSONValue* member);

}  // namespace orvanta

template <>
struct std::hash<orvanta::AppRef> {
    std::size_t operator()(const orvanta::AppRef& app) const noexcept {
        const std::hash<std::string> text;
        return text(app.bundleID) * 31 + text(app.name);
    }
};
