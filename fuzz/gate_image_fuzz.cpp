// The blank gate judges any image it is given: whatever the image decoder makes of the bytes, judging
// it must neither crash nor report an impossible count of colours.
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "render/gates/render_gates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image =
        QImage::fromData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (image.isNull()) {
        return 0;
    }
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const orvanta::GateFailure& failure : orvanta::RenderGates::blankFailures(premultiplied, false)) {
        if (failure.colours &&
            (*failure.colours < 0 || *failure.colours > orvanta::GateFailure::maxColours)) {
            __builtin_trap();
        }
    }
    return 0;
}
