// doc layers decode: reads one layers file as the layer store would, and prints what its writer makes of
// it, layers it had to set aside included.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/layers/layer_codec.h"
#include "probe_support.h"

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

}  // namespace

int runDocLayers(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc layers decode < FILE\n", stderr);
        return 1;
    }
    const std::string input = orvanta::probe::readStandardInput();
    const auto file = orvanta::LayerCodec::decodeFile(input);
    if (!file) {
        JSONObject error{{"error", JSONValue(orvanta::caseName(file.error().kind))}};
        if (file.error().kind == orvanta::LayerError::Kind::unsupportedVersion)
            error.emplace("version", JSONValue(file.error().version));
        orvanta::probe::printJSONLine(JSONValue(std::move(error)));
        return 1;
    }
    const auto written = orvanta::LayerCodec::encode(*file);
    if (!written) {
        orvanta::probe::printJSONLine(
            JSONValue(JSONObject{{"error", JSONValue("notEncodable")},
                                 {"message", JSONValue(orvanta::message(written.error()))}}));
        return 1;
    }
    std::fputs(written->c_str(), stdout);
    std::fputc('\n', stdout);
    orvanta::probe::printJSONLine(JSONValue(JSONObject{{"skipped", JSONValue(file->unparsed.size())},
                                                       {"fromNewer", JSONValue(file->unparsedFromNewer)},
                                                       {"layers", JSONValue(file->layers.size())}}),
                                  stderr);
    return 0;
}
