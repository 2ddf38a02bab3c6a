#include "app/profiles/profile_store.h"

#include "core/brand.h"
#include "core/log/log.h"
#include "core/profiles/profile_codec.h"
#include "system/files/atomic_file.h"

namespace orvanta {

namespace {

const Logger& profileStoreLog() {
    static const Logger logger(LogCategory::profiles);
    return logger;
}

}  // namespace

const std::string& ProfileStore::loadProblemText() {
    static const std::string text = std::string(Brand::name) +
                                    " could not read your profiles and made new ones. " +
                                    ("Your old profiles are kept in " + std::string(Brand::name) +
                                     "'s settings. Set up the new ones below as you had them.");
    return text;
}

ProfileStore::ProfileStore(UserDefaults& defaults, WallClock now)
    : defaults_(defaults), now_(std::move(now)) {
    const std::optional<DefaultsValue> stored = defaults_.value(key);
    if (!stored)
        return;
    if (const auto* data = std::get_if<DefaultsData>(&*stored)) {
        if (auto decoded = ProfileCodec::decode(data->bytes)) {
            current_ = std::move(decoded->set);
            if (decoded->skipped >= 1)
                profileStoreLog().error("kept {} profiles this version cannot read", decoded->skipped);
            return;
        }
    }
    keptAsideKey_ = keepAside(*stored);
    loadProblem_ = loadProblemText();
}

std::string ProfileStore::keepAside(const DefaultsValue& value) {
    const std::string base =
        std::string(key) + ".bad-" + badStamp(now_ ? now_() : std::chrono::system_clock::now());
    std::string chosen = base;
    for (int n = 2; defaults_.value(chosen); ++n)
        chosen = base + "-" + std::to_string(n);
    defaults_.set(chosen, value);
    profileStoreLog().error("kept unreadable profiles aside as {}", priv(chosen));
    return chosen;
}

bool ProfileStore::reload() {
    const std::optional<DefaultsValue> stored = defaults_.value(key);
    if (!stored)
        return false;
    if (const auto* data = std::get_if<DefaultsData>(&*stored)) {
        if (auto decoded = ProfileCodec::decode(data->bytes)) {
            if (current_ && decoded->set == *current_)
                return false;
            current_ = std::move(decoded->set);
            return true;
        }
    }
    keptAsideKey_ = keepAside(*stored);
    loadProblem_ = loadProblemText();
    return false;
}

void ProfileStore::setValue(std::optional<ProfileSet> value) {
    current_ = std::move(value);
    if (!current_)
        return;
    auto encoded = ProfileCodec::encode(*current_);
    if (!encoded) {
        profileStoreLog().error("profiles could not be saved ({})",
                                priv(std::string(caseName(encoded.error().kind))));
        return;
    }
    defaults_.set(key, DefaultsData{std::move(*encoded)});
}

}  // namespace orvanta
