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
#include "gate_image.h"
#include "probe_support.h"
#include "render/gates/gate_failure.h"
#include "render/gates/gate_report.h"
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

int decode() {
    auto failures = GateReport::decode(probe::readStandardInput());
    if (!failures) {
        return fail(failures.error().description);
    }
    for (const GateFailure& failure : *failures) {
        std::cout << failure.summary() << '\n';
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

    const auto image = probe::decodeGateImage(bytes);
    if (!image) {
        return fail(image.error());
    }
    for (const GateFailure& failure : RenderGates::blankFailures(*image, false)) {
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
