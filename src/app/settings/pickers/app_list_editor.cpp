#include "app/settings/pickers/app_list_editor.h"

#include <algorithm>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/presentation/presentation_copy.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/pickers/app_icons.h"
#include "app/settings/pickers/app_picker_model.h"

namespace orvanta {

namespace {

QIcon iconOf(AppPickerModel& picker, const AppCandidate& app, int size) {
    return QIcon(QPixmap::fromImage(
        picker.icon(app).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

constexpr int rowHeight = 34;
constexpr int iconSize = 22;

}  // namespace

// The add button

AppAddButton::AppAddButton(std::shared_ptr<AppPickerModel> picker, QWidget* parent)
    : QWidget(parent), picker_(std::move(picker)), button_(new QToolButton(this)), menu_(new QMenu(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_->setText(QStringLiteral("+"));
    button_->setAutoRaise(true);
    button_->setFixedSize(26, 22);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setMenu(menu_);
    button_->setToolTip(qt(PresentationCopy::AppList::addApp));
    button_->setAccessibleName(qt(PresentationCopy::AppList::addApp));
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    layout->addWidget(button_);
    // The installed applications are read again each time the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        if (picker_)
            picker_->refresh();
    });
    if (picker_)
        observer_ = picker_->observe([this] { update(); });
    update();
}

AppAddButton::~AppAddButton() {
    if (picker_)
        picker_->forget(observer_);
}

void AppAddButton::setListed(const std::set<std::string>& bundleIDs) {
    if (bundleIDs == listed_)
        return;
    listed_ = bundleIDs;
    update();
}

void AppAddButton::choose(const std::string& bundleID) {
    const auto found = apps_.find(bundleID);
    if (found != apps_.end() && !listed_.contains(bundleID) && onAdd)
        onAdd(found->second);
}

void AppAddButton::update() {
    if (!picker_)
        return;
    const auto sections = picker_->sections();
    apps_.clear();
    for (const auto& section : sections)
        for (const AppCandidate& app : section.apps)
            apps_.emplace(app.bundleID, app);
    std::vector<std::string> signature;
    std::string listed;
    for (const std::string& id : listed_)
        listed += (listed.empty() ? "" : ",") + id;
    signature.push_back(listed);
    for (const auto& section : sections) {
        std::string line = section.title + ":";
        for (std::size_t i = 0; i < section.apps.size(); ++i)
            line += (i ? "," : "") + section.apps[i].bundleID;
        signature.push_back(line);
    }
    if (signature == signature_) {
        if (picker_->iconVersion() != iconVersion_) {
            iconVersion_ = picker_->iconVersion();
            for (QAction* action : menu_->actions())
                if (auto found = apps_.find(action->data().toString().toStdString()); found != apps_.end())
                    action->setIcon(iconOf(*picker_, found->second, 16));
        }
        return;
    }
    signature_ = std::move(signature);
    iconVersion_ = picker_->iconVersion();
    ++rebuilds_;
    menu_->clear();
    for (const auto& section : sections) {
        if (section.apps.empty())
            continue;
        menu_->addSection(qt(section.title));
        for (const AppCandidate& app : section.apps) {
            QAction* action = menu_->addAction(iconOf(*picker_, app, 16), qt(app.name));
            action->setData(qt(app.bundleID));
            const bool already = listed_.contains(app.bundleID);
            action->setCheckable(already);
            action->setChecked(already);
            action->setEnabled(!already);
            connect(action, &QAction::triggered, this, [this, id = app.bundleID] { choose(id); });
        }
    }
}

// The list editor

AppListEditor::AppListEditor(Parts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      list_(new QListWidget(this)),
      empty_(new QLabel(this)),
      remove_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(iconSize, iconSize));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFixedHeight(listHeight(0));
    list_->setUniformItemSizes(true);
    layout->addWidget(list_);

    // Over the middle of the empty list.
    empty_->setText(qt(parts_.emptyText));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setContentsMargins(24, 0, 24, 0);
    auto* over = new QVBoxLayout(list_->viewport());
    over->addWidget(empty_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    layout->addSpacing(6);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(2);
    if (parts_.picker) {
        add_ = new AppAddButton(parts_.picker, this);
        add_->onAdd = [this](const AppCandidate& app) {
            if (parts_.onAdd)
                parts_.onAdd(app);
        };
        bar->addWidget(add_);
    }
    remove_->setText(QStringLiteral("−"));
    remove_->setAutoRaise(true);
    remove_->setFixedSize(22, 18);
    remove_->setToolTip(qt(PresentationCopy::AppList::removeApps));
    remove_->setAccessibleName(qt(PresentationCopy::AppList::removeApps));
    remove_->setEnabled(false);
    bar->addWidget(remove_);
    bar->addStretch(1);
    layout->addLayout(bar);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(remove_, &QToolButton::clicked, this, [this] {
        const auto chosen = selection();
        list_->clearSelection();
        if (!chosen.empty() && parts_.onRemove)
            parts_.onRemove(chosen);
    });
    if (parts_.picker)
        observer_ = parts_.picker->observe([this] { rebuild(); });
}

AppListEditor::~AppListEditor() {
    if (parts_.picker)
        parts_.picker->forget(observer_);
}

int AppListEditor::listHeight(std::size_t rows) {
    return 6 + rowHeight * static_cast<int>(std::clamp<std::size_t>(rows, 3, 6));
}

void AppListEditor::setApps(const std::vector<AppRef>& apps) {
    apps_ = apps;
    std::set<std::string> listed;
    for (const AppRef& ref : apps_)
        listed.insert(ref.bundleID);
    if (add_)
        add_->setListed(listed);
    rebuild();
}

std::set<std::string> AppListEditor::selection() const {
    std::set<std::string> chosen;
    for (const QListWidgetItem* item : list_->selectedItems())
        chosen.insert(item->data(Qt::UserRole).toString().toStdString());
    return chosen;
}

void AppListEditor::selectionChanged() {
    remove_->setEnabled(!list_->selectedItems().isEmpty());
}

void AppListEditor::rebuild() {
    // What the rows show, so that equal rows are not made again (which would drop the selection).
    std::vector<std::string> drawn;
    std::vector<const AppCandidate*> present;
    for (const AppRef& ref : apps_) {
        const AppCandidate* candidate = parts_.installed ? parts_.installed(ref) : nullptr;
        const auto note = parts_.note ? parts_.note(ref) : std::nullopt;
        present.push_back(candidate);
        drawn.push_back(ref.bundleID + "\n" + (candidate ? candidate->name : ref.name) + "\n" +
                        note.value_or("") + "\n" + (candidate ? "1" : "0"));
    }
    if (parts_.picker)
        drawn.push_back(std::to_string(parts_.picker->iconVersion()));
    list_->setFixedHeight(listHeight(apps_.size()));
    empty_->setVisible(apps_.empty());
    if (drawn == drawn_)
        return;
    drawn_ = std::move(drawn);

    const auto selected = selection();
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (std::size_t i = 0; i < apps_.size(); ++i) {
        const AppRef& ref = apps_[i];
        const AppCandidate* candidate = present[i];
        const auto note = parts_.note ? parts_.note(ref) : std::nullopt;
        QString text = qt(candidate ? candidate->name : ref.name);
        if (note)
            text += QStringLiteral("\n") + qt(*note);
        auto* item = new QListWidgetItem(text, list_);
        item->setData(Qt::UserRole, qt(ref.bundleID));
        item->setSizeHint(QSize(0, rowHeight));
        QIcon icon;
        if (candidate && parts_.picker) {
            icon = iconOf(*parts_.picker, *candidate, iconSize);
        } else {
            // A missing application shows the generic icon, faded.
            QImage generic = AppIcons::generic(iconSize);
            QImage faded(generic.size(), QImage::Format_ARGB32_Premultiplied);
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(0.6);
            painter.drawImage(0, 0, generic);
            painter.end();
            icon = QIcon(QPixmap::fromImage(faded));
        }
        item->setIcon(icon);
        if (!candidate)
            item->setForeground(palette().color(QPalette::PlaceholderText));
        item->setSelected(selected.contains(ref.bundleID));
    }
    selectionChanged();
}

}  // namespace orvanta
