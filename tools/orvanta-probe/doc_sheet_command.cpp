// doc sheet decode: reads one sheet file as the sheet store would, and prints what its writer makes of
// it, with the entries it had to set aside.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "commands.h"
#include "core/json/json_value.h"
#include "core/shortcuts/sheet_codec.h"
#include "probe_support.h"

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

}  // namespace

int runDocSheet(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc sheet decode < FILE\n", stderr);
        return 1;
    }
    const std::string input = orvanta::probe::readStandardInput();
    // The sheet store refuses a larger file before decoding it; the probe does the same.
    if (input.size() > orvanta::SheetCodec::maxFileBytes) {
        orvanta::probe::printJSONLine(JSONValue(JSONObject{{"error", JSONValue("tooLarge")}}));
        return 1;
    }
    const auto sheet = orvanta::SheetCodec::decode(input);
    if (!sheet) {
        JSONObject error{{"error", JSONValue(orvanta::caseName(sheet.error().kind))}};
        if (sheet.error().kind == orvanta::SheetError::Kind::unsupportedVersion)
            error.emplace("version", JSONValue(sheet.error().version));
        orvanta::probe::printJSONLine(JSONValue(std::move(error)));
        return 1;
    }
    const auto written = orvanta::SheetCodec::encode(*sheet);
    if (!written) {
        orvanta::probe::printJSONLine(JSONValue(JSONObject{{"error", JSONValue("notWritable")}}));
        return 1;
    }
    std::fputs(written->c_str(), stdout);
    std::fputc('\n', stdout);
    // The reader counts nothing itself; what it set aside is what it could not read.
    orvanta::probe::printJSONLine(
        JSONValue(JSONObject{{"skipped", JSONValue(static_cast<std::int64_t>(sheet->unparsed.size()))}}),
        stderr);
    return 0;
}
