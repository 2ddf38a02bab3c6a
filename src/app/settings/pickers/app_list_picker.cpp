#include "app/settings/pickers/app_list_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/settings/frame/settings_qt.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

namespace {

constexpr int bundleIDRole = Qt::UserRole;

}  // namespace

std::vector<AppPickerModel::Section> AppListPicker::visibleSections(
    const std::vector<AppPickerModel::Section>& sections, std::string_view query) {
    std::vector<AppPickerModel::Section> kept;
    for (const auto& section : sections) {
        AppPickerModel::Section narrowed{section.title, {}};
        for (const AppCandidate& app : section.apps)
            if (AppPickerModel::matches(app, query))
                narrowed.apps.push_back(app);
        if (!narrowed.apps.empty())
            kept.push_back(std::move(narrowed));
    }
    return kept;
}

AppListPicker::AppListPicker(std::shared_ptr<AppPickerModel> picker, std::string prompt, QWidget* parent)
    : QWidget(parent), picker_(std::move(picker)), prompt_(std::move(prompt)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* current = new QHBoxLayout();
    current->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setFixedSize(20, 20);
    choice_ = new QLabel(this);
    current->addWidget(icon_);
    current->addWidget(choice_, 1);
    layout->addLayout(current);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(qt(LayersCopy::searchApps));
    search_->setAccessibleName(qt(LayersCopy::searchApps));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setFixedHeight(listHeight);
    list_->setIconSize(QSize(18, 18));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setUniformItemSizes(false);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(bundleIDRole).toString();
        if (id.isEmpty() || listed_.contains(id.toStdString()) || !onPick)
            return;
        for (const auto& section : picker_->sections())
            for (const AppCandidate& app : section.apps)
                if (app.bundleID == id.toStdString()) {
                    onPick(app);
                    return;
                }
    });
    layout->addWidget(list_);
    observer_ = picker_->observe([this] { refresh(); });
    refresh();
}

AppListPicker::~AppListPicker() {
    picker_->forget(observer_);
}

void AppListPicker::setSelection(const std::optional<std::string>& bundleID) {
    if (bundleID == selection_)
        return;
    selection_ = bundleID;
    signature_.clear();
    refresh();
}

void AppListPicker::setListed(std::set<std::string> listed) {
    if (listed == listed_)
        return;
    listed_ = std::move(listed);
    signature_.clear();
    refresh();
}

void AppListPicker::refresh() {
    const auto chosen = selection_ ? picker_->app(*selection_, false) : std::nullopt;
    if (chosen) {
        choice_->setText(qt(chosen->name));
        QFont medium = font();
        medium.setWeight(QFont::Medium);
        choice_->setFont(medium);
        choice_->setForegroundRole(QPalette::WindowText);
        icon_->setPixmap(QPixmap::fromImage(
            picker_->icon(*chosen).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        icon_->show();
    } else {
        choice_->setText(qt(prompt_));
        choice_->setFont(font());
        choice_->setForegroundRole(QPalette::PlaceholderText);
        icon_->hide();
    }

    const auto sections = visibleSections(picker_->sections(), search_->text().toStdString());
    std::vector<std::string> signature{std::to_string(picker_->iconVersion())};
    for (const auto& section : sections) {
        signature.push_back(section.title);
        for (const AppCandidate& app : section.apps)
            signature.push_back(app.bundleID + "\n" + app.name);
    }
    if (signature == signature_)
        return;
    signature_ = signature;
    list_->clear();
    if (sections.empty()) {
        auto* none = new QListWidgetItem(qt(LayersCopy::noApps), list_);
        none->setFlags(Qt::NoItemFlags);
        none->setTextAlignment(Qt::AlignCenter);
        none->setSizeHint(QSize(0, 60));
        return;
    }
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    for (const auto& section : sections) {
        auto* header = new QListWidgetItem(qt(section.title), list_);
        header->setFlags(Qt::NoItemFlags);
        header->setFont(caption);
        header->setBackground(palette().window());
        for (const AppCandidate& app : section.apps) {
            const bool taken = listed_.contains(app.bundleID);
            const bool selected = selection_ == app.bundleID;
            auto* row =
                new QListWidgetItem(QIcon(QPixmap::fromImage(picker_->icon(app).scaled(
                                        18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation))),
                                    qt(app.name) + (taken ? QStringLiteral("  ✓") : QString()), list_);
            row->setData(bundleIDRole, qt(app.bundleID));
            row->setData(Qt::AccessibleTextRole, qt(app.name));
            row->setFlags(taken ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (taken)
                row->setForeground(palette().placeholderText());
            if (selected) {
                row->setBackground(palette().highlight());
                row->setForeground(palette().highlightedText());
            }
        }
    }
}

void AppListPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scrollToSelection();
}

void AppListPicker::scrollToSelection() {
    if (!selection_)
        return;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(bundleIDRole).toString().toStdString() == *selection_) {
            list_->scrollToItem(list_->item(i), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

}  // namespace orvanta
