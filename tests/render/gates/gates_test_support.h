#pragma once
#include <gtest/gtest.h>

#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <string>
#include <utility>

#include "render/gates/gate_failure.h"

namespace orvanta::gates::testing {

// An image of the given size in one colour, in the format the renderers produce.
inline QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(colour));
    return image;
}

// Failures as the gates fill them, one maker per shape of record.
inline GateFailure blankFailure(std::int64_t colours) {
    GateFailure failure;
    failure.gate = GateFailure::Gate::blank;
    failure.colours = colours;
    return failure;
}

inline GateFailure missingFailure(std::string key, GateFailure::Frame cap) {
    GateFailure failure;
    failure.gate = GateFailure::Gate::legendMissing;
    failure.key = std::move(key);
    failure.capFrame = cap;
    return failure;
}

inline GateFailure outsideFailure(GateFailure::Gate gate, std::string key, GateFailure::Frame cap,
                                  GateFailure::Frame legend) {
    GateFailure failure;
    failure.gate = gate;
    failure.key = std::move(key);
    failure.capFrame = cap;
    failure.legendFrame = legend;
    return failure;
}

inline GateFailure contrastFailure(GateFailure::Gate gate, std::string key, double ratio, double minimum,
                                   std::string legend, std::string cap) {
    GateFailure failure;
    failure.gate = gate;
    failure.key = std::move(key);
    failure.ratio = ratio;
    failure.minimum = minimum;
    failure.legend = std::move(legend);
    failure.cap = std::move(cap);
    return failure;
}

inline GateFailure::Frame frameOf(double x, double y, double width, double height) {
    return {x, y, width, height};
}

inline void paint(QImage& image, const QRect& area, QRgb colour) {
    QPainter painter(&image);
    painter.fillRect(area, QColor::fromRgba(colour));
}

}  // namespace orvanta::gates::testing
