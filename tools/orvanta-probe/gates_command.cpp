#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <expected>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "probe_support.h"
#include "render/gates/gate_failure.h"
#include "render/gates/render_gates.h"
#include "render_commands.h"

using namespace orvanta;

namespace {

constexpr const char* usage =
    "usage: orvanta-probe gates < IMAGE.png\n"
    "       orvanta-probe gates --decode < REPORT.json\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "orvanta-probe: gates: %s\n", message.c_str());
    return 1;
}

// A report is one object per line as this command writes it; a whole JSON array of objects, or a single
// object, reads too.
std::expected<std::vector<JSONValue>, std::string> reportObjects(const std::string& text) {
    if (auto whole = JSONValue::parse(text)) {
        if (const JSONArray* array = whole->asArray()) {
            return *array;
        }
        return std::vector<JSONValue>{*whole};
    }
    std::vector<JSONValue> objects;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++lineNumber;
        const std::string_view line(text.data() + start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            auto json = JSONValue::parse(line);
            if (!json) {
                return std::unexpected("line " + std::to_string(lineNumber) + ": " +
                                       std::string(message(json.error())));
            }
            objects.push_back(std::move(*json));
        }
        start = end + 1;
    }
    return objects;
}

int decode() {
    auto objects = reportObjects(probe::readStandardInput());
    if (!objects) {
        return fail(objects.error());
    }
    std::vector<std::string> lines;
    for (const JSONValue& object : *objects) {
        auto failure = gateFailureFromJSON(object);
        if (!failure) {
            return fail(failure.error().description);
        }
        lines.push_back(failure->summary());
    }
    for (const std::string& line : lines) {
        std::cout << line << '\n';
    }
    return 0;
}

// Without the renderer that drew it, an image can be judged only by its pixels: the blank gate.
int judgeImage() {
    const std::string bytes = probe::readStandardInput();
    if (bytes.empty()) {
        return fail("no image on standard input");
    }
    const orvanta::probe::GuiSession gui;

    const QImage image = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (image.isNull()) {
        return fail("standard input is not an image");
    }
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const GateFailure& failure : RenderGates::blankFailures(premultiplied, false)) {
        auto text = toJSON(failure).write(JSONStyle::compact);
        if (!text) {
            return fail(std::string(message(text.error())));
        }
        std::cout << *text << '\n';
    }
    return 0;
}

}  // namespace

int runGates(int argc, char** argv) {
    if (argc == 0) {
        return judgeImage();
    }
    if (argc == 1 && std::string_view(argv[0]) == "--decode") {
        return decode();
    }
    std::fputs(usage, stderr);
    return 1;
}
