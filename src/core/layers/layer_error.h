#pragma once
#include <cstdint>
#include <string_view>

namespace orvanta {

// Why a layers file, a layer, a layer key or a key's action could not be read. It carries no sentence:
// the store, the import and automation each word the failure for their own setting.
struct LayerError {
    enum class Kind : uint8_t {
        unsupportedVersion,
        notJSON,
        notLayers,
        tooLarge,
        badLayer,
        badKey,
        badAction
    };

    Kind kind = Kind::notJSON;
    int64_t version = 0;  // the version read, for unsupportedVersion only

    static LayerError unsupportedVersion(int64_t version) { return {Kind::unsupportedVersion, version}; }
    static LayerError notJSON() { return {Kind::notJSON}; }
    static LayerError notLayers() { return {Kind::notLayers}; }
    static LayerError tooLarge() { return {Kind::tooLarge}; }
    static LayerError badLayer() { return {Kind::badLayer}; }
    static LayerError badKey() { return {Kind::badKey}; }
    static LayerError badAction() { return {Kind::badAction}; }

    bool operator==(const LayerError&) const = default;
};

// "unsupportedVersion", "notJSON", "notLayers", "tooLarge", "badLayer", "badKey", "badAction".
std::string_view caseName(LayerError::Kind kind);

}  // namespace orvanta
