#pragma once
#include <functional>
#include <memory>

#include <QObject>

#include "app/menus/status_menu.h"
#include "updates/update_controller.h"

class QAction;

namespace orvanta {

// The About, Check for Updates and Install items at the end of the status menu, above Quit. They are
// brought up to date each time the menu opens. Main thread only.
class UpdateMenuItems final : public QObject {
public:
    // `showAbout` opens the settings window at the About pane.
    UpdateMenuItems(StatusMenu& status, std::shared_ptr<UpdateController> updates,
                    std::function<void()> showAbout);

    // Titles, visibility and enabled state from the updater's state.
    void showUpdates();

    QAction* aboutItem() const { return aboutItem_; }
    QAction* checkItem() const { return checkItem_; }
    QAction* installItem() const { return installItem_; }

    void aboutChosen();
    // Shows the About pane first, so that its status line tells how the check goes.
    void checkChosen();
    // When the package was not handed over, the About pane shows why.
    void installChosen();

private:
    std::shared_ptr<UpdateController> updates_;
    std::function<void()> showAbout_;
    QAction* separator_;
    QAction* aboutItem_;
    QAction* checkItem_;
    QAction* installItem_;
};

}  // namespace orvanta
