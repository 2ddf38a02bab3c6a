#pragma once
#include <QRect>
#include <QString>
#include <functional>

class QFileDialog;
class QMessageBox;
class QScreen;
class QWidget;

namespace orvanta {

// Shows a file panel or an alert attached to a window when there is one (window-modal, `run` returns
// at once and `done` follows later), else application-modal (`done` is called before `run` returns).
// `done` always runs on the main thread, exactly once. The dialog must outlive the answer.
namespace WindowHosting {
// `done` is told whether the person confirmed.
void run(QFileDialog& panel, QWidget* window, std::function<void(bool confirmed)> done);
// `done` is told the dialog's result: the standard button that ended it, or the index of a button
// of its own.
void run(QMessageBox& alert, QWidget* window, std::function<void(int response)> done);

// The texts of a warning, and of a question's two buttons.
struct AlertText {
    QString message;
    QString info;
};
// A warning question with a confirm button and Cancel, Cancel the default and the Escape answer; `done`
// is told whether the person confirmed.
void ask(const AlertText& text, const QString& confirm, const QString& cancel, bool destructive,
         QWidget* window, std::function<void(bool confirmed)> done);
// A warning the person only closes.
void tell(const AlertText& text, QWidget* window);

// The part of a screen a window's content may take so that the window manager's frame fits too: its
// available area (without docks) less room for a title bar above and a border below.
QRect contentArea(const QScreen& screen);
// `frame` as large as it was within `area`, moved in as far as it lay off it.
QRect within(const QRect& frame, const QRect& area);

// While one lives on the main thread, the program carries out a command from a script (a link, the
// command-line tool, a notification, an intent), whose answer is the command's outcome: no dialog waits
// for a person then. Each dialog asked for meanwhile is logged and answered at once as cancelled.
class ScriptScope final {
public:
    ScriptScope();
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;
    static bool active();
};
}  // namespace WindowHosting

}  // namespace orvanta
