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

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

void printLine(std::FILE* to, JSONObject object) {
    std::fputs(JSONValue(std::move(object)).write(orvanta::JSONStyle::compact).value_or("{}").c_str(), to);
    std::fputc('\n', to);
}

}  // namespace

int runDocProfiles(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc profiles decode < FILE\n", stderr);
        return 1;
    }
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const auto decoded = orvanta::ProfileCodec::decode(input);
    if (!decoded) {
        JSONObject error{{"error", JSONValue(orvanta::rawValue(decoded.error().kind))}};
        if (decoded.error().kind == orvanta::ProfileError::Kind::unsupportedVersion)
            error.emplace("version", JSONValue(decoded.error().version));
        printLine(stdout, std::move(error));
        return 1;
    }
    const auto written = orvanta::ProfileCodec::encode(decoded->set);
    if (!written) {
        printLine(stdout, {{"error", JSONValue("notWritable")}});
        return 1;
    }
    std::fputs(written->c_str(), stdout);
    std::fputc('\n', stdout);
    printLine(stderr, {{"skipped", JSONValue(static_cast<std::int64_t>(decoded->skipped))}});
    return 0;
}
