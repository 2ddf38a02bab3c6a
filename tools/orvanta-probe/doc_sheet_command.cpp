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

namespace {

using orvanta::JSONObject;
using orvanta::JSONValue;

void printLine(std::FILE* to, JSONObject object) {
    std::fputs(JSONValue(std::move(object)).write(orvanta::JSONStyle::compact).value_or("{}").c_str(), to);
    std::fputc('\n', to);
}

}  // namespace

int runDocSheet(int argc, char**) {
    if (argc != 0) {
        std::fputs("usage: orvanta-probe doc sheet decode < FILE\n", stderr);
        return 1;
    }
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // The sheet store refuses a larger file before decoding it; the probe does the same.
    if (input.size() > orvanta::SheetCodec::maxFileBytes) {
        printLine(stdout, {{"error", JSONValue("tooLarge")}});
        return 1;
    }
    const auto sheet = orvanta::SheetCodec::decode(input);
    if (!sheet) {
        JSONObject error{{"error", JSONValue(orvanta::rawValue(sheet.error().kind))}};
        if (sheet.error().kind == orvanta::SheetError::Kind::unsupportedVersion)
            error.emplace("version", JSONValue(sheet.error().version));
        printLine(stdout, std::move(error));
        return 1;
    }
    const auto written = orvanta::SheetCodec::encode(*sheet);
    if (!written) {
        printLine(stdout, {{"error", JSONValue("notWritable")}});
        return 1;
    }
    std::fputs(written->c_str(), stdout);
    std::fputc('\n', stdout);
    // The reader counts nothing itself; what it set aside is what it could not read.
    printLine(stderr, {{"skipped", JSONValue(static_cast<std::int64_t>(sheet->unparsed.size()))}});
    return 0;
}
