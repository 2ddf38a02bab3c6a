// A Qt Widgets window with a menu bar, for the menu-reading tests: File > Save (Ctrl+S), a check item and
// a submenu; Format > Font > Bold (Ctrl+B). It prints "ready" once shown and quits when its standard
// input closes.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Orvanta Qt menu test");
    window.setCentralWidget(new QTextEdit);
    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&New")->setShortcut(QKeySequence("Ctrl+N"));
    file->addAction("&Save")->setShortcut(QKeySequence("Ctrl+S"));
    file->addAction("Save &As...")->setShortcut(QKeySequence("Ctrl+Shift+S"));
    file->addSeparator();
    QAction* lines = file->addAction("Show &Line Numbers");
    lines->setCheckable(true);
    lines->setShortcut(QKeySequence("Ctrl+L"));
    QMenu* recent = file->addMenu("Open &Recent");
    recent->addAction("Clear List")->setShortcut(QKeySequence("Ctrl+Alt+R"));
    file->addAction("&Quit")->setShortcut(QKeySequence("Ctrl+Q"));
    QMenu* format = window.menuBar()->addMenu("F&ormat");
    QMenu* font = format->addMenu("&Font");
    font->addAction("&Bold")->setShortcut(QKeySequence("Ctrl+B"));
    font->addAction("&Italic")->setShortcut(QKeySequence("Ctrl+I"));
    format->addAction("Wrap Lines")->setCheckable(true);
    window.resize(420, 240);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(300, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}
