#include "app/profiles/profiles_pane.h"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/pickers/app_list_editor.h"
#include "core/profiles/profiles_copy.h"

namespace orvanta {

namespace {

QLabel* profilesNoteLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showProfilesNote(QLabel* label, const std::optional<std::string>& text) {
    label->setText(text ? qt(*text) : QString());
    label->setVisible(text.has_value());
}

}  // namespace

ProfilesPaneView::ProfilesPaneView(ProfilesPaneModel& model, std::shared_ptr<AppPickerModel> apps,
                                   std::vector<ShortcutPicker::BoardKey> boardKeys, QWidget* parent)
    : SettingsForm(parent), model_(model) {
    setObjectName(QStringLiteral("profilesPane"));
    using namespace ProfilesCopy;

    // Above the list: the automatic switch, then what could not be read with the way to drop it. Each
    // box shows only while it has something to say.
    QFormLayout& autoRows = addSection();
    autoBox_ = autoRows.parentWidget();
    autoNote_ = profilesNoteLabel(this, "profilesAutoNote");
    autoRows.addRow(autoNote_);
    QFormLayout& problemRows = addSection();
    problemsBox_ = problemRows.parentWidget();
    problemsNote_ = profilesNoteLabel(this, "profilesProblemNote");
    problemRows.addRow(problemsNote_);
    auto* removeLine = new QWidget(this);
    auto* removeLayout = new QHBoxLayout(removeLine);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    removeLayout->addStretch(1);
    removeUnreadable_ = new QPushButton(removeLine);
    removeUnreadable_->setObjectName(QStringLiteral("removeUnreadableProfiles"));
    removeLayout->addWidget(removeUnreadable_);
    problemRows.addRow(removeLine);
    connect(removeUnreadable_, &QPushButton::clicked, this, [this] { model_.removeUnreadable(); });

    // The list of profiles.
    QFormLayout& list = addSection(listHeader, {listFooter()});
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("profileTable"));
    table_->setAccessibleName(qt(listHeader));
    table_->setHorizontalHeaderLabels({qt(onColumn), qt(nameColumn), qt(shortcutColumn), qt(appsColumn)});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    table_->setMinimumHeight(150);
    list.addRow(table_);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    add_ = new QToolButton(bar);
    add_->setText(QStringLiteral("+"));
    add_->setToolTip(qt(addHelp));
    add_->setAccessibleName(qt(addHelp));
    remove_ = new QToolButton(bar);
    remove_->setText(QStringLiteral("−"));
    barLayout->addWidget(add_);
    barLayout->addWidget(remove_);
    barLayout->addStretch(1);
    list.addRow(bar);

    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (refreshing_)
            return;
        const auto rows = model_.rows();
        const int at = table_->currentRow();
        model_.select(at >= 0 && at < static_cast<int>(rows.size()) ? std::optional(rows[at].id)
                                                                    : std::nullopt);
    });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const auto rows = model_.rows();
        if (row >= 0 && row < static_cast<int>(rows.size()))
            model_.choose(rows[row].id);
    });
    connect(add_, &QToolButton::clicked, this, [this] { model_.add(); });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (model_.selected())
            model_.remove(*model_.selected());
    });

    pickAProfile_ = new QLabel(qt(pickAProfile), this);
    pickAProfile_->setObjectName(QStringLiteral("pickAProfile"));
    QFormLayout& pickRows = addSection();
    pickRows.addRow(pickAProfile_);
    // The placeholder's box goes with it, so that no empty box stands under the list.
    pickBox_ = pickRows.parentWidget();

    // The selected profile.
    QFormLayout& profile = addSection(profileHeader, {std::string(switchWithFooter)});
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("profileName"));
    name_->setAccessibleName(qt(ProfilesCopy::name));
    profile.addRow(qt(ProfilesCopy::name), name_);
    nameNote_ = profilesNoteLabel(this, "profileNameNote");
    profile.addRow(nameNote_);
    picker_ = new ShortcutPicker(std::string(switchWith), std::move(boardKeys), model_.legends(), this);
    picker_->setObjectName(QStringLiteral("profileShortcut"));
    profile.addRow(picker_);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_.selected())
            model_.nameTyped(*model_.selected(), text.toStdString());
    });
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (!model_.selected())
            return;
        const std::string shown = model_.nameEditEnded(*model_.selected());
        if (name_->text().toStdString() != shown)
            name_->setText(qt(shown));
    });
    picker_->onChange = [this](const std::optional<RecordedShortcut>& shortcut) {
        if (model_.selected())
            model_.recordHotKey(shortcut ? std::optional(shortcut->combo()) : std::nullopt,
                                *model_.selected());
    };

    // The applications that switch to it.
    QFormLayout& appsRows = addSection(appsHeader, {appsFooter()});
    AppListEditor::Parts parts;
    parts.picker = std::move(apps);
    parts.emptyText = std::string(appsEmpty);
    parts.installed = [this](const AppRef& ref) { return model_.installedApp(ref); };
    parts.note = [this](const AppRef& ref) { return model_.listNote(ref); };
    parts.onAdd = [this](const AppCandidate& app) {
        if (model_.selected())
            model_.addApp(app, *model_.selected());
    };
    parts.onRemove = [this](const std::set<std::string>& ids) {
        if (model_.selected())
            model_.removeApps(ids, *model_.selected());
    };
    appList_ = new AppListEditor(std::move(parts), this);
    appList_->setObjectName(QStringLiteral("profileApps"));
    appsRows.addRow(appList_);
    appsNote_ = profilesNoteLabel(this, "profileAppsNote");
    appsRows.addRow(appsNote_);

    // What it keeps.
    QFormLayout& keeps = addSection(keepsHeader);
    auto* keepsBox = new QWidget(this);
    keeps_ = new QFormLayout(keepsBox);
    keeps_->setContentsMargins(0, 0, 0, 0);
    keeps.addRow(keepsBox);
    keepsFooter_ = new QLabel(this);
    keepsFooter_->setWordWrap(true);
    keeps.addRow(keepsFooter_);
    switch_ = new QPushButton(qt(ProfilesCopy::switchButton), this);
    switch_->setObjectName(QStringLiteral("switchToProfile"));
    keeps.addRow(switch_);
    connect(switch_, &QPushButton::clicked, this, [this] {
        if (model_.selected())
            model_.choose(*model_.selected());
    });
    finish();
    observer_ = model_.observe([this] { refresh(); });
    refresh();
}

ProfilesPaneView::~ProfilesPaneView() {
    model_.forget(observer_);
}

void ProfilesPaneView::refresh() {
    refreshing_ = true;
    using namespace ProfilesCopy;
    const auto rows = model_.rows();
    table_->setRowCount(static_cast<int>(rows.size()));
    int selectedRow = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const int r = static_cast<int>(i);
        table_->setItem(r, 0, new QTableWidgetItem(row.isOn ? QStringLiteral("✓") : QString()));
        table_->setItem(r, 1, new QTableWidgetItem(qt(row.name)));
        auto* shortcut = new QTableWidgetItem(qt(row.shortcut));
        if (!row.shortcutInUse) {
            shortcut->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            shortcut->setToolTip(qt(shortcutNotInUse));
        }
        table_->setItem(r, 2, shortcut);
        table_->setItem(r, 3, new QTableWidgetItem(qt(row.apps)));
        if (model_.selected() == row.id)
            selectedRow = r;
    }
    if (selectedRow >= 0)
        table_->selectRow(selectedRow);
    else
        table_->clearSelection();

    const auto autoNote = model_.autoNote();
    showProfilesNote(autoNote_, autoNote);
    autoBox_->setVisible(autoNote.has_value());
    std::vector<std::string> problems;
    if (auto problem = model_.loadProblem())
        problems.push_back(*problem);
    const int unreadableCount = model_.unreadableCount();
    const auto unreadable = ProfilesCopy::unreadable(unreadableCount);
    if (unreadable)
        problems.push_back(*unreadable);
    std::string joined;
    for (const auto& problem : problems)
        joined += (joined.empty() ? "" : "\n\n") + problem;
    showProfilesNote(problemsNote_, problems.empty() ? std::nullopt : std::optional(joined));
    problemsBox_->setVisible(!problems.empty());
    // A load problem alone has nothing to remove.
    removeUnreadable_->setVisible(unreadable.has_value());
    removeUnreadable_->setText(qt(ProfilesCopy::removeUnreadable(unreadableCount)));
    removeUnreadable_->setAccessibleName(removeUnreadable_->text());

    const Profile* profile = model_.selectedProfile();
    const bool any = profile != nullptr;
    const bool builtIn = any && profile->builtIn;
    remove_->setEnabled(any && !builtIn);
    remove_->setToolTip(qt(builtIn ? builtInsStay : removeHelp));
    remove_->setAccessibleName(qt(removeHelp));
    pickAProfile_->setVisible(!profile);
    pickBox_->setVisible(!profile);
    name_->setEnabled(any);
    picker_->setEnabled(any);
    appList_->setEnabled(any);
    switch_->setEnabled(any);
    if (profile) {
        if (!name_->hasFocus())
            name_->setText(qt(profile->name));
        const auto field = model_.shortcutField(profile->id);
        picker_->setShortcut(field ? std::optional(RecordedShortcut{field->modifiers, field->key})
                                   : std::nullopt);
        const auto refusal = model_.shortcutNote();
        picker_->setVerdict(refusal, true, model_.shortcutWarning());
        std::vector<AppRef> apps;
        for (const AppCandidate& app : profile->apps)
            apps.emplace_back(app);
        appList_->setApps(apps);
        const bool on =
            std::ranges::any_of(rows, [&](const auto& row) { return row.id == profile->id && row.isOn; });
        switch_->setText(qt(on ? ProfilesCopy::inUse : ProfilesCopy::switchButton));
        switch_->setEnabled(!on);
        keepsFooter_->setText(qt(on ? keepsFooterOn : keepsFooterOff));
    } else {
        name_->clear();
        picker_->setShortcut(std::nullopt);
        picker_->setVerdict(std::nullopt, true, std::nullopt);
        appList_->setApps({});
        keepsFooter_->clear();
    }
    showProfilesNote(nameNote_, model_.nameNote());
    showProfilesNote(appsNote_, model_.appsNote());
    while (keeps_->rowCount() > 0)
        keeps_->removeRow(0);
    for (const auto& [title, value] : model_.summaries()) {
        auto* label = new QLabel(qt(value));
        label->setWordWrap(true);
        keeps_->addRow(qt(title), label);
    }
    refreshing_ = false;
}

std::unique_ptr<QWidget> ProfilesPane::makeView(SettingsModel&) {
    return std::make_unique<ProfilesPaneView>(
        *model_, apps_, boardKeys_ ? boardKeys_() : std::vector<ShortcutPicker::BoardKey>{});
}

}  // namespace orvanta
