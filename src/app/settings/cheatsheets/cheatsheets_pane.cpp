#include "app/settings/cheatsheets/cheatsheets_pane.h"

#include <cmath>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/overlay/coordinator.h"
#include "app/settings/frame/settings_copy.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "app/shell/info_icon.h"
#include "input/x11/evdev_keys.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"
#include "render/render_thread.h"

namespace orvanta {

namespace {

std::string fillTitle(FillMode fill) {
    switch (fill) {
        case FillMode::visible:
            return std::string(SettingsCopy::visible);
        case FillMode::dimmed:
            return std::string(SettingsCopy::dimmed);
        case FillMode::blank:
            return std::string(SettingsCopy::blank);
    }
    return {};
}

KeyStateSnapshot controlHeld() {
    KeyStateSnapshot snapshot;
    snapshot.pressed = KeySet{KeyID::controlLeft};
    return snapshot;
}

RenderOptions previewOptions(double contentsScale) {
    RenderOptions options;
    options.unit = FillPreview::unit;
    options.reduceMotion = true;
    options.contentsScale = contentsScale;
    return options;
}

constexpr const char* allApps = " all apps";

}  // namespace

SheetTable::SheetTable(QWidget* parent) : QTableWidget(0, 4, parent) {}

bool SheetTable::isEditing() const {
    return state() == QAbstractItemView::EditingState;
}

// The fill preview.

const std::map<KeyID, std::string>& FillPreview::sample() {
    static const std::map<KeyID, std::string> labels{
        {KeyID::keyC, "Copy"}, {KeyID::keyV, "Paste"}, {KeyID::keyX, "Cut"},   {KeyID::keyZ, "Undo"},
        {KeyID::keyS, "Save"}, {KeyID::keyF, "Find"},  {KeyID::keyN, "New"},   {KeyID::keyW, "Close"},
        {KeyID::keyQ, "Quit"}, {KeyID::keyA, "All"},   {KeyID::keyP, "Print"}, {KeyID::keyO, "Open"},
    };
    return labels;
}

FaceLabels FillPreview::face(FillMode fill) {
    FaceLabels labels;
    // Applications here take these shortcuts on Ctrl: the board lights the key whose sheet it shows.
    labels.face = BoardFace::cheatsheet(KeyModifiers::control, false);
    for (const auto& [key, text] : sample())
        labels.caps.emplace(key, CapFace::label(text));
    labels.fill = fill;
    labels.held = KeySet{KeyID::controlLeft};
    return labels;
}

FillPreview::FillPreview(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                         QWidget* parent)
    : LayerPicture(parent), contentsScale_(screenScale()) {
    renderer_ = std::make_unique<KeyboardRenderer>(geometry, theme, legends, previewOptions(contentsScale_),
                                                   RenderThread::main(), gfx::Scene::make());
    renderer_->update(controlHeld());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FillPreview::~FillPreview() = default;

void FillPreview::show(FillMode fill, const Theme& theme, const KeyboardGeometry& geometry,
                       const LegendSet& legends) {
    renderer_->apply(geometry);
    renderer_->apply(theme);
    renderer_->apply(legends);
    renderer_->apply(previewOptions(contentsScale_));
    if (!fill_ || *fill_ != fill) {
        fill_ = fill;
        ++faceApplications_;
        renderer_->apply(face(fill), [](const std::string&) { return QImage(); });
        setAccessibleName(qt(SettingsCopy::fillPreview(fillTitle(fill))));
    }
    renderer_->update(controlHeld());
    draw();
}

void FillPreview::draw() {
    const QSizeF board = renderer_->boardSize();
    const QSizeF size(std::ceil(board.width() + 12), std::ceil(board.height() + 12));
    // A 6-point margin all round, the board drawn as it stands once settled.
    QImage picture(gfx::pixelSize(size, contentsScale_), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        const QImage board = OffscreenRenderer::image(*renderer_->layer(), renderer_->boardSize(),
                                                      contentsScale_, std::nullopt, 1.0);
        QPainter painter(&picture);
        painter.drawImage(QPointF(6 * contentsScale_, 6 * contentsScale_), board);
    }
    picture.setDevicePixelRatio(contentsScale_);
    setImage(std::move(picture));
    setFixedSize(sizeHint());
}

// The application pop-up.

AppPopUp::AppPopUp(std::shared_ptr<AppPickerModel> picker, QWidget* parent)
    : QWidget(parent), picker_(std::move(picker)), box_(new QComboBox(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    box_->setMaximumWidth(280);
    box_->setIconSize(QSize(16, 16));
    box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box_->setAccessibleName(qt(SettingsCopy::app));
    connect(box_, &QComboBox::activated, this, [this](int index) {
        const QString chosen = box_->itemData(index).toString();
        if (chosen.isEmpty() || chosen == QLatin1String(allApps))
            return;
        const auto found = apps_.find(chosen.toStdString());
        if (found != apps_.end() && onSelect)
            onSelect(found->second);
    });
    observer_ = picker_->observe([this] { update(); });
    update();
}

AppPopUp::~AppPopUp() {
    picker_->forget(observer_);
}

void AppPopUp::setSelection(const std::optional<AppCandidate>& app) {
    selection_ = app;
    update();
}

void AppPopUp::update() {
    const auto sections = picker_->sections();
    std::vector<AppCandidate> all;
    for (const auto& section : sections)
        all.insert(all.end(), section.apps.begin(), section.apps.end());
    const bool listed = selection_ && std::ranges::any_of(all, [&](const AppCandidate& app) {
                            return app.bundleID == selection_->bundleID;
                        });
    if (selection_ && !listed)
        all.insert(all.begin(), *selection_);
    apps_.clear();
    for (const AppCandidate& app : all)
        apps_.emplace(app.bundleID, app);

    std::vector<std::string> signature;
    for (const auto& section : sections) {
        std::string line = section.title + ":";
        for (std::size_t i = 0; i < section.apps.size(); ++i)
            line += (i ? "," : "") + section.apps[i].bundleID;
        signature.push_back(line);
    }
    signature.push_back(selection_ ? selection_->bundleID : "");
    const QSignalBlocker quiet(box_);
    auto iconOf = [this](const AppCandidate& app) {
        return QIcon(QPixmap::fromImage(
            picker_->icon(app).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    };
    if (signature == signature_) {
        if (picker_->iconVersion() != iconVersion_) {
            iconVersion_ = picker_->iconVersion();
            for (int i = 0; i < box_->count(); ++i)
                if (auto found = apps_.find(box_->itemData(i).toString().toStdString()); found != apps_.end())
                    box_->setItemIcon(i, iconOf(found->second));
        }
    } else {
        signature_ = signature;
        iconVersion_ = picker_->iconVersion();
        ++rebuilds_;
        box_->clear();
        auto* items = qobject_cast<QStandardItemModel*>(box_->model());
        auto header = [&](const QString& title) {
            box_->addItem(title);
            if (items) {
                QStandardItem* item = items->item(box_->count() - 1);
                item->setFlags(Qt::NoItemFlags);
                QFont bold = item->font();
                bold.setWeight(QFont::DemiBold);
                item->setFont(bold);
            }
        };
        if (!selection_) {
            header(qt(SettingsCopy::chooseApp));
        } else if (!listed) {
            box_->addItem(iconOf(*selection_), qt(selection_->name), qt(selection_->bundleID));
        }
        for (const auto& section : sections) {
            header(qt(section.title));
            for (const AppCandidate& app : section.apps)
                box_->addItem(iconOf(app), qt(app.name), qt(app.bundleID));
        }
    }
    if (selection_) {
        const int index = box_->findData(qt(selection_->bundleID));
        if (index >= 0)
            box_->setCurrentIndex(index);
    } else {
        box_->setCurrentIndex(0);
    }
}

// The add-shortcut sheet.

AddShortcutSheet::AddShortcutSheet(SheetEditorModel& editor,
                                   std::vector<CheatsheetsPaneModel::BoardKey> boardKeys, LegendSet legends,
                                   QWidget* parent)
    : QDialog(parent), editor_(editor), boardKeys_(std::move(boardKeys)) {
    setWindowTitle(qt(SettingsCopy::addTitle(editor_.app().name)));
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(qt(SettingsCopy::addTitle(editor_.app().name)), this);
    QFont headline = title->font();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    layout->addWidget(title);

    auto* keys = new QFormLayout();
    recorder_ = new ShortcutRecorder(this);
    recorder_->setLegends(legends);
    recorder_->setLabel(std::string(SettingsCopy::shortcut));
    recorder_->onRecord = [this](const std::optional<RecordedShortcut>& recorded) {
        if (recorded)
            setKeys(recorded->modifiers, recorded->key);
        else
            setKeys({}, std::nullopt);
    };
    keys->addRow(qt(SettingsCopy::shortcut), recorder_);
    auto* toggles = new QWidget(this);
    auto* toggleRow = new QHBoxLayout(toggles);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(4);
    toggles->setToolTip(qt(SettingsCopy::pickHelp));
    for (const ShortcutPicker::Toggle& entry : ShortcutPicker::toggles()) {
        auto* toggle = new QToolButton(toggles);
        toggle->setText(qt(entry.name));
        toggle->setCheckable(true);
        toggle->setAccessibleName(qt(entry.name));
        const KeyModifiers modifier = entry.modifier;
        connect(toggle, &QToolButton::toggled, this, [this, modifier](bool on) {
            setKeys(on ? modifiers_.inserting(modifier) : modifiers_.removing(modifier), key_);
        });
        toggleRow->addWidget(toggle);
        toggles_.emplace_back(modifier, toggle);
    }
    toggleRow->addStretch(1);
    keys->addRow(qt(SettingsCopy::pickInstead) + QStringLiteral(" · ") + qt(SettingsCopy::hold), toggles);
    keyPicker_ = new QComboBox(this);
    keyPicker_->setAccessibleName(qt(SettingsCopy::key));
    keyPicker_->addItem(qt(SettingsCopy::noKey), -1);
    for (const auto& key : boardKeys_)
        keyPicker_->addItem(qt(key.title), static_cast<int>(key.key));
    connect(keyPicker_, &QComboBox::activated, this, [this](int index) {
        const int value = keyPicker_->itemData(index).toInt();
        setKeys(modifiers_, value < 0 ? std::nullopt : std::optional<KeyID>(static_cast<KeyID>(value)));
    });
    keys->addRow(qt(SettingsCopy::key), keyPicker_);
    noteRow_ = new QWidget(this);
    auto* noteLine = new QHBoxLayout(noteRow_);
    noteLine->setContentsMargins(0, 0, 0, 0);
    noteLine->addWidget(InfoIcon::label(14, noteRow_), 0, Qt::AlignTop);
    note_ = new QLabel(noteRow_);
    note_->setWordWrap(true);
    note_->setForegroundRole(QPalette::PlaceholderText);
    noteLine->addWidget(note_, 1);
    keys->addRow(noteRow_);
    layout->addLayout(keys);

    auto* naming = new QFormLayout();
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(qt(SettingsCopy::namePlaceholder));
    name_->setAccessibleName(qt(SettingsCopy::name));
    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    naming->addRow(qt(SettingsCopy::name), name_);
    group_ = new QComboBox(this);
    group_->setAccessibleName(qt(SettingsCopy::group));
    for (const std::string& group : editor_.groups())
        group_->addItem(qt(group));
    naming->addRow(qt(SettingsCopy::group), group_);
    layout->addLayout(naming);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(qt(SettingsCopy::cancel), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    addButton_ = new QPushButton(qt(SettingsCopy::add), this);
    addButton_->setDefault(true);
    connect(addButton_, &QPushButton::clicked, this, [this] { add(); });
    buttons->addWidget(addButton_);
    layout->addLayout(buttons);
    recorder_->setFocus();
    recorder_->setRecordsWhenShown(true);
    refresh();
}

std::optional<RecordedShortcut> AddShortcutSheet::shortcut() const {
    if (!key_)
        return std::nullopt;
    const Combo combo(modifiers_, *key_);
    return RecordedShortcut{combo.modifiers, combo.key};
}

std::optional<std::string> AddShortcutSheet::note() const {
    const auto recorded = shortcut();
    if (!recorded)
        return std::nullopt;
    if (editor_.check(*recorded).verdict == SheetEditorModel::AddVerdict::invalid)
        return std::string(SettingsCopy::notAShortcut);
    return editor_.note(*recorded);
}

bool AddShortcutSheet::canAdd() const {
    const auto recorded = shortcut();
    if (!recorded || editor_.check(*recorded).verdict == SheetEditorModel::AddVerdict::invalid)
        return false;
    return !name_->text().trimmed().isEmpty();
}

void AddShortcutSheet::setKeys(KeyModifiers modifiers, std::optional<KeyID> key) {
    modifiers_ = modifiers;
    key_ = key;
    refresh();
}

void AddShortcutSheet::setName(const std::string& name) {
    name_->setText(qt(name));
}

void AddShortcutSheet::add() {
    if (!canAdd())
        return;  // Return while Add is disabled adds nothing and keeps the sheet open
    if (const auto recorded = shortcut())
        editor_.add(*recorded, name_->text().toStdString(), group_->currentText().toStdString());
    accept();
}

void AddShortcutSheet::refresh() {
    recorder_->setShortcut(shortcut());
    for (auto& [modifier, toggle] : toggles_) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(modifiers_.contains(modifier));
    }
    {
        const QSignalBlocker quiet(keyPicker_);
        keyPicker_->setCurrentIndex(key_ ? std::max(0, keyPicker_->findData(static_cast<int>(*key_))) : 0);
    }
    const auto text = note();
    note_->setText(text ? qt(*text) : QString());
    noteRow_->setVisible(text.has_value());
    addButton_->setEnabled(canAdd());
}

// The pane.

CheatsheetsPaneView::CheatsheetsPaneView(SettingsModel& settings, std::shared_ptr<CheatsheetsPaneModel> model)
    : settings_(settings), model_(std::move(model)) {
    auto* form = new SettingsForm(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);

    QFormLayout& general = form->addSection({}, {std::string(SettingsCopy::cheatsheetsHint)});
    delay_ = new QComboBox(this);
    delay_->setAccessibleName(qt(SettingsCopy::showAfterHolding));
    for (double delay : CheatsheetSettings::holdDelays)
        delay_->addItem(qt(SettingsCopy::seconds(delay)), delay);
    connect(delay_, &QComboBox::activated, this, [this](int) {
        CheatsheetSettings value = settings_.cheatsheets();
        value.setHoldDelay(delay_->currentData().toDouble());
        settings_.setCheatsheets(value);
    });
    general.addRow(qt(SettingsCopy::showAfterHolding), delay_);

    auto* segments = new QWidget(this);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    auto* group = new QButtonGroup(segments);
    for (FillMode fill : {FillMode::visible, FillMode::dimmed, FillMode::blank}) {
        auto* button = new QPushButton(qt(fillTitle(fill)), segments);
        button->setCheckable(true);
        group->addButton(button);
        segmentRow->addWidget(button);
        fills_.push_back(button);
        connect(button, &QPushButton::clicked, this, [this, fill] {
            CheatsheetSettings value = settings_.cheatsheets();
            value.fill = fill;
            settings_.setCheatsheets(value);
        });
    }
    segmentRow->addStretch(1);
    general.addRow(qt(SettingsCopy::otherKeys), segments);
    preview_ = new FillPreview(settings_.boardTheme(), model_->geometry(), model_->legends(), this);
    auto* previewRow = new QHBoxLayout();
    previewRow->addStretch(1);
    previewRow->addWidget(preview_);
    general.addRow(previewRow);
    optionHold_ = new QComboBox(this);
    optionHold_->setAccessibleName(qt(SettingsCopy::holdingOptionShows));
    optionHold_->addItem(qt(SettingsCopy::characters), static_cast<int>(OptionHold::characters));
    optionHold_->addItem(qt(SettingsCopy::shortcuts), static_cast<int>(OptionHold::shortcuts));
    connect(optionHold_, &QComboBox::activated, this, [this](int) {
        CheatsheetSettings value = settings_.cheatsheets();
        value.optionHold = static_cast<OptionHold>(optionHold_->currentData().toInt());
        settings_.setCheatsheets(value);
    });
    general.addRow(qt(SettingsCopy::holdingOptionShows), optionHold_);

    QFormLayout& editing =
        form->addSection(SettingsCopy::editCheatsheet, {std::string(SettingsCopy::editorFooter)});
    popUp_ = new AppPopUp(model_->picker().shared_from_this(), this);
    popUp_->onSelect = [this](const AppCandidate& app) { model_->edit(app); };
    editing.addRow(qt(SettingsCopy::app), popUp_);

    editorSection_ = new QWidget(this);
    auto* section = new QVBoxLayout(editorSection_);
    section->setContentsMargins(0, 0, 0, 0);
    auto note = [&](const char* mark, QPalette::ColorRole role) {
        auto* label = new QLabel(editorSection_);
        label->setWordWrap(true);
        label->setForegroundRole(role);
        label->setProperty("mark", QString::fromUtf8(mark));
        section->addWidget(label);
        return label;
    };
    problem_ = note("⊗ ", QPalette::BrightText);
    problem_->setStyleSheet(QStringLiteral("color: #d70015;"));
    menus_ = note("ℹ ", QPalette::PlaceholderText);
    keybindings_ = note("⚠ ", QPalette::PlaceholderText);

    table_ = new SheetTable(editorSection_);
    table_->setHorizontalHeaderLabels({qt(SettingsCopy::keysColumn), qt(SettingsCopy::nameColumn),
                                       qt(SettingsCopy::sourceColumn), qt(SettingsCopy::hiddenColumn)});
    table_->setAccessibleName(qt(SettingsCopy::editCheatsheet));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    table_->verticalHeader()->hide();
    table_->setSortingEnabled(false);
    table_->setMinimumHeight(220);
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->resizeSection(0, 90);
    header->resizeSection(1, 240);
    header->resizeSection(2, 120);
    header->resizeSection(3, 60);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setMinimumSectionSize(52);
    empty_ = new QLabel(qt(SettingsCopy::emptySheet), table_->viewport());
    empty_->setForegroundRole(QPalette::PlaceholderText);
    auto* centred = new QVBoxLayout(table_->viewport());
    centred->addWidget(empty_, 0, Qt::AlignCenter);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = table_->currentRow();
        const auto selected = table_->selectionModel()->selectedRows();
        selection_ = !selected.isEmpty() && row >= 0 && row < static_cast<int>(shown_.size())
                         ? std::optional<std::string>(shown_[static_cast<std::size_t>(row)].id)
                         : std::nullopt;
        refresh();
    });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(shown_.size()))
            table_->editItem(table_->item(row, 1));
    });
    connect(table_, &QTableWidget::cellChanged, this,
            [this](int row, int column) { committed(row, column); });
    section->addWidget(table_, 1);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(2);
    auto* addButton = new QToolButton(editorSection_);
    addButton->setText(QStringLiteral("+"));
    addButton->setToolTip(qt(SettingsCopy::addHelp));
    addButton->setAccessibleName(qt(SettingsCopy::addHelp));
    addButton->setAutoRaise(true);
    connect(addButton, &QToolButton::clicked, this, [this] { openAddSheet(); });
    bar->addWidget(addButton);
    remove_ = new QToolButton(editorSection_);
    remove_->setText(QStringLiteral("−"));
    remove_->setToolTip(qt(SettingsCopy::removeHelp));
    remove_->setAccessibleName(qt(SettingsCopy::removeHelp));
    remove_->setAutoRaise(true);
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (selection_ && model_->editor())
            model_->editor()->removeAdded(*selection_);
    });
    bar->addWidget(remove_);
    bar->addStretch(1);
    section->addLayout(bar);

    auto* files = new QHBoxLayout();
    auto* importButton = new QPushButton(qt(SettingsCopy::importButton), editorSection_);
    connect(importButton, &QPushButton::clicked, this, [this] { model_->importSheet(); });
    files->addWidget(importButton);
    auto* exportButton = new QPushButton(qt(SettingsCopy::exportButton), editorSection_);
    connect(exportButton, &QPushButton::clicked, this, [this] { model_->exportSheet(); });
    files->addWidget(exportButton);
    files->addSpacing(16);
    files->addStretch(1);
    reset_ = new QPushButton(editorSection_);
    reset_->setMaximumWidth(260);
    connect(reset_, &QPushButton::clicked, this, [this] { model_->resetApp(); });
    files->addWidget(reset_);
    section->addLayout(files);
    editing.addRow(editorSection_);
    form->finish();

    settingsObserver_ = settings_.observe([this] { refresh(); });
    modelObserver_ = model_->observe([this] { refresh(); });
    refresh();
}

CheatsheetsPaneView::~CheatsheetsPaneView() {
    settings_.forget(settingsObserver_);
    model_->forget(modelObserver_);
}

AddShortcutSheet* CheatsheetsPaneView::openAddSheet() {
    SheetEditorModel* editor = model_->editor();
    if (!editor)
        return nullptr;
    auto* sheet = new AddShortcutSheet(*editor, model_->boardKeys(), model_->legends(), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    return sheet;
}

void CheatsheetsPaneView::refresh() {
    const CheatsheetSettings current = settings_.cheatsheets();
    {
        const QSignalBlocker quiet(delay_);
        delay_->setCurrentIndex(delay_->findData(current.holdDelay()));
    }
    const FillMode fills[] = {FillMode::visible, FillMode::dimmed, FillMode::blank};
    for (std::size_t i = 0; i < fills_.size(); ++i)
        fills_[i]->setChecked(fills[i] == current.fill);
    {
        const QSignalBlocker quiet(optionHold_);
        optionHold_->setCurrentIndex(optionHold_->findData(static_cast<int>(current.optionHold)));
    }
    preview_->show(current.fill, settings_.boardTheme(), model_->geometry(), model_->legends());

    SheetEditorModel* editor = model_->editor();
    popUp_->setSelection(editor ? std::optional<AppCandidate>(editor->app()) : std::nullopt);
    editorSection_->setVisible(editor != nullptr);
    if (!editor)
        return;
    auto showNote = [](QLabel* label, const std::optional<std::string>& text) {
        label->setVisible(text.has_value());
        if (text)
            label->setText(label->property("mark").toString() + qt(*text));
    };
    showNote(problem_, editor->problemNote());
    showNote(menus_, editor->menusNote());
    showNote(keybindings_, editor->keybindingsNote());
    refreshTable();
    const auto selected = std::ranges::find(
        editor->rows(), selection_, [](const auto& row) { return std::optional<std::string>(row.id); });
    remove_->setEnabled(selected != editor->rows().end() && selected->isAdded);
    reset_->setText(qt(SettingsCopy::resetButton(editor->app().name)));
    reset_->setEnabled(editor->canReset());
}

void CheatsheetsPaneView::refreshTable() {
    SheetEditorModel* editor = model_->editor();
    if (!editor || editor->rows() == shown_ || table_->isEditing())
        return;
    shown_ = editor->rows();
    filling_ = true;
    const QSignalBlocker quiet(table_);
    table_->setRowCount(static_cast<int>(shown_.size()));
    table_->setAlternatingRowColors(!shown_.empty());
    const QColor tertiary = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor plain = palette().color(QPalette::Text);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const auto& row = shown_[i];
        const int r = static_cast<int>(i);
        auto* keys = new QTableWidgetItem(qt(row.keysText()));
        keys->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        keys->setForeground(row.isHidden ? tertiary : plain);
        table_->setItem(r, 0, keys);
        auto* name = new QTableWidgetItem(qt(row.name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        name->setForeground(row.isHidden ? tertiary : plain);
        if (row.name != row.original)
            name->setToolTip(qt(row.original));
        table_->setItem(r, 1, name);
        auto* source = new QTableWidgetItem(qt(row.source));
        source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        source->setForeground(row.isHidden ? tertiary : secondary);
        table_->setItem(r, 2, source);
        auto* hidden = new QTableWidgetItem();
        hidden->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        hidden->setCheckState(row.isHidden ? Qt::Checked : Qt::Unchecked);
        hidden->setData(Qt::AccessibleTextRole, QStringLiteral("Hidden, ") + qt(row.name));
        table_->setItem(r, 3, hidden);
    }
    empty_->setVisible(shown_.empty());
    // The selection follows its shortcut wherever it now stands.
    table_->clearSelection();
    const auto found = std::ranges::find(shown_, selection_,
                                         [](const auto& row) { return std::optional<std::string>(row.id); });
    if (found != shown_.end())
        table_->selectRow(static_cast<int>(found - shown_.begin()));
    else
        selection_.reset();
    filling_ = false;
}

void CheatsheetsPaneView::committed(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(shown_.size()))
        return;
    const SheetEditorModel::Row& shown = shown_[static_cast<std::size_t>(row)];
    const std::string id = shown.id;
    if (column == 3) {
        const bool hidden = table_->item(row, 3)->checkState() == Qt::Checked;
        if (hidden != shown.isHidden)
            QTimer::singleShot(0, this, [this, id, hidden] {
                if (SheetEditorModel* editor = model_->editor())
                    editor->setHidden(id, hidden);
            });
        return;
    }
    if (column != 1)
        return;
    const std::string typed = table_->item(row, 1)->text().toStdString();
    if (typed == shown.name)
        return;
    // After the end of editing has been handled, so the reload finds no cell being edited.
    QTimer::singleShot(0, this, [this, id, typed] {
        if (SheetEditorModel* editor = model_->editor())
            editor->rename(id, typed);
    });
}

std::unique_ptr<QWidget> CheatsheetsPaneModel::makeView(SettingsModel& settings) {
    return std::make_unique<CheatsheetsPaneView>(settings, shared_from_this());
}

}  // namespace orvanta
