#pragma once
#include <QGuiApplication>

namespace orvanta::bench {

// The one application object a rendering benchmark needs, made on first use; off screen unless the
// environment names a platform.
inline void ensureOffscreenApplication(const char* programName) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static QGuiApplication application(argc, argv);
}

}  // namespace orvanta::bench
