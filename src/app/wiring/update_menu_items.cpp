#include "app/wiring/update_menu_items.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "app/settings/about/about_pane.h"
#include "updates/update_copy.h"

namespace orvanta {

UpdateMenuItems::UpdateMenuItems(StatusMenu& status, std::shared_ptr<UpdateController> updates,
                                 std::function<void()> showAbout)
    : QObject(&status.menu()),
      updates_(std::move(updates)),
      showAbout_(std::move(showAbout)),
      separator_(new QAction(this)),
      aboutItem_(new QAction(QString::fromStdString(AboutCopy::menuAbout()), this)),
      checkItem_(new QAction(QString::fromUtf8(UpdateCopy::checkForUpdates.data(),
                                               static_cast<qsizetype>(UpdateCopy::checkForUpdates.size())),
                             this)),
      installItem_(new QAction(this)) {
    separator_->setSeparator(true);
    connect(aboutItem_, &QAction::triggered, this, [this] { aboutChosen(); });
    connect(checkItem_, &QAction::triggered, this, [this] { checkChosen(); });
    connect(installItem_, &QAction::triggered, this, [this] { installChosen(); });
    status.add({separator_, aboutItem_, checkItem_, installItem_}, StatusMenu::Anchor::beforeQuit,
               [self = QPointer<UpdateMenuItems>(this)] {
                   if (self)
                       self->showUpdates();
               });
    showUpdates();
}

void UpdateMenuItems::showUpdates() {
    const UpdateState& state = updates_->state();
    const bool ready = state.kind == UpdateState::Kind::ready;
    if (ready)
        installItem_->setText(QString::fromStdString(UpdateCopy::installMenu(state.version)));
    installItem_->setVisible(ready);
    installItem_->setEnabled(ready);
    separator_->setVisible(true);
    aboutItem_->setVisible(true);
    checkItem_->setVisible(true);
    checkItem_->setEnabled(state.kind != UpdateState::Kind::checking);
}

void UpdateMenuItems::aboutChosen() {
    if (showAbout_)
        showAbout_();
}

void UpdateMenuItems::checkChosen() {
    aboutChosen();
    updates_->checkNow();
}

void UpdateMenuItems::installChosen() {
    if (!updates_->install())
        aboutChosen();
}

}  // namespace orvanta
