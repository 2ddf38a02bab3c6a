#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QWindow;

namespace orvanta {

// The program's own windows as the overlay must see them: the one source of which of them is in front,
// for everything that asks. Main thread only.
class OwnWindows {
public:
    // A window of the program's the board and the pill must leave uncovered.
    struct InFront {
        const void* id = nullptr;  // only compared, never followed
        QRect frame;               // Qt's coordinates, with the window manager's frame
        // An open menu or list: what it covers matters, not what typing may bring up there.
        bool popup = false;
        bool operator==(const InFront&) const = default;
    };

    virtual ~OwnWindows() = default;
    // Whether one of the program's windows has the keyboard.
    virtual bool hasKeyboard() const = 0;
    // What stands in front now: the window with the keyboard first, then the windows it belongs to (a
    // file dialog's Cheatsheet List), then every open popup (menus, a combo box's list). While a popup or
    // the panel's menu holds the keyboard, the window that had it keeps its place in front.
    virtual std::vector<InFront> inFront() const = 0;
    // Runs the block on a later turn of the main loop once anything of that may have changed (a window
    // shown, hidden, moved, resized, minimised, gone; the keyboard moved; the panel's menu opened or
    // closed); many changes in one turn run it once.
    virtual void observe(std::function<void()> changed) = 0;
    // The desktop's panel opened (true) or closed the program's menu, which it draws itself from the
    // status item's exported menu: no window of the program shows it, but it takes the keyboard.
    virtual void panelMenuShown(bool open) = 0;
};

// The toolkit's windows of this process: every top-level window that takes the keyboard, every popup;
// the overlay's own panels, which never take the keyboard, and tool tips are not among them.
class QtOwnWindows final : public QObject, public OwnWindows {
public:
    QtOwnWindows();
    ~QtOwnWindows() override;

    bool hasKeyboard() const override;
    std::vector<InFront> inFront() const override;
    void observe(std::function<void()> changed) override;
    void panelMenuShown(bool open) override;

    // Whether the window counts as one of the program's own windows on screen.
    static bool counts(const QWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteChange();
    bool popupOpen() const;

    std::vector<std::function<void()>> observers_;
    // The last window of ours that had the keyboard, which keeps its place while a menu holds it.
    QPointer<QWindow> lastKey_;
    bool panelMenuOpen_ = false;
    bool pending_ = false;
};

}  // namespace orvanta
