// doc profiles decode: reads a stored profile set as the profile store would, and prints what its writer
// makes of it, with the number of profiles it had to set aside.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/profiles/profile_codec.h"
#include "probe_support.h"

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

}  // namespace

int runDocProfiles(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc profiles decode < FILE\n", stderr);
        return 1;
    }
    const std::string input = orvanta::probe::readStandardInput();
    const auto decoded = orvanta::ProfileCodec::decode(input);
    if (!decoded) {
        JSONObject error{{"error", JSONValue(orvanta::caseName(decoded.error().kind))}};
        if (decoded.error().kind == orvanta::ProfileError::Kind::unsupportedVersion)
            error.emplace("version", JSONValue(decoded.error().version));
        orvanta::probe::printJSONLine(JSONValue(std::move(error)));
        return 1;
    }
    const auto written = orvanta::ProfileCodec::encode(decoded->set);
    if (!written) {
        orvanta::probe::printJSONLine(JSONValue(JSONObject{{"error", JSONValue("notWritable")}}));
        return 1;
    }
    std::fputs(written->c_str(), stdout);
    std::fputc('\n', stdout);
    orvanta::probe::printJSONLine(
        JSONValue(JSONObject{{"skipped", JSONValue(static_cast<std::int64_t>(decoded->skipped))}}), stderr);
    return 0;
}
