#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <string_view>

namespace orvanta {

// The settings window's texts are UTF-8 in the models and QString in the widgets.
inline QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The scale pictures of the settings window are drawn at: the primary screen's, 2 without a screen.
inline double screenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 2;
}

}  // namespace orvanta
