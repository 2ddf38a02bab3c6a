#include "app/settings/layers/layers_pane.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/layers/layer_editor_model.h"
#include "app/settings/frame/settings_footer.h"
#include "app/settings/frame/settings_host.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/layers/layer_editor_sections.h"
#include "app/settings/pickers/app_picker_model.h"
#include "app/shell/window_hosting.h"
#include "core/brand.h"
#include "core/layers/layers_copy.h"

namespace orvanta {

namespace {

QLabel* header(QWidget* parent, std::string_view text) {
    auto* label = new QLabel(qt(text), parent);
    QFont bold = label->font();
    bold.setWeight(QFont::DemiBold);
    label->setFont(bold);
    return label;
}

QFrame* box(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    return frame;
}

// A label with a small standard icon before it.
QWidget* iconLine(QWidget* parent, QStyle::StandardPixmap icon, QLabel*& label, bool secondary) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* picture = new QLabel(line);
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(14, 14));
    picture->setAlignment(Qt::AlignTop);
    label = new QLabel(line);
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(picture);
    layout->addWidget(label, 1);
    return line;
}

// The layer document kinds as the program's document types.
std::vector<BrandFileType> layerTypes() {
    return {Brand::layer, LegacyNames::layer};
}

}  // namespace

// The editing model's alerts and panels, on the settings window.
class LayersPane::Host final : public LayerEditorHost {
public:
    Host(SettingsHost& host, QWidget* window) : host_(host), window_(window) {}

    void tell(const LayerNotice& notice) override {
        auto* alert = new QMessageBox(window_);
        alert->setIcon(QMessageBox::Warning);
        alert->setText(qt(notice.message));
        alert->setInformativeText(qt(notice.info));
        WindowHosting::run(*alert, window_, [alert](int) { alert->deleteLater(); });
    }
    void ask(const LayerQuestion& question, std::function<void(bool)> answer) override {
        auto* alert = new QMessageBox(window_);
        alert->setIcon(QMessageBox::Warning);
        alert->setText(qt(question.message));
        alert->setInformativeText(qt(question.info));
        QPushButton* confirm =
            alert->addButton(qt(question.confirm),
                             question.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
        QPushButton* cancel = alert->addButton(qt(question.cancel), QMessageBox::RejectRole);
        alert->setDefaultButton(cancel);
        alert->setEscapeButton(cancel);
        WindowHosting::run(*alert, window_, [alert, confirm, answer = std::move(answer)](int) {
            const bool confirmed = alert->clickedButton() == confirm;
            alert->deleteLater();
            answer(confirmed);
        });
    }
    void chooseExportDestination(const LayerFileKind&, const std::string& suggestedName,
                                 std::function<void(std::optional<std::filesystem::path>)> answer) override {
        host_.chooseExportDestination(Brand::layer, window_, suggestedName, std::move(answer));
    }
    void chooseFileToImport(const std::vector<LayerFileKind>&,
                            std::function<void(std::optional<std::filesystem::path>)> answer) override {
        host_.chooseFileToImport(layerTypes(), window_, std::move(answer));
    }

private:
    SettingsHost& host_;
    // The window goes when it closes: an alert then has no window to sit on, as before the first opening.
    QPointer<QWidget> window_;
};

std::vector<LayersPane::Row> LayersPane::rows(const LayerEditorModel& model, const AppPickerModel* apps) {
    std::vector<Row> out;
    for (const Layer& layer : model.layers()) {
        std::string scope(LayersCopy::allApps);
        if (layer.appScope) {
            const auto found = apps ? apps->app(*layer.appScope, false) : std::nullopt;
            scope = found ? found->name : model.scopeTitle(layer);
        }
        out.push_back({layer.id, layer.enabled(), layer.name, layer.trigger.title(), scope});
    }
    return out;
}

LayersPane::LayersPane(LayerEditorModel& model, std::shared_ptr<AppPickerModel> apps, SettingsHost& host)
    : model_(model),
      apps_(std::move(apps)),
      settingsHost_(host),
      host_(std::make_unique<Host>(host, nullptr)) {
    model_.host = host_.get();
}

LayersPane::~LayersPane() {
    if (model_.host == host_.get())
        model_.host = nullptr;
}

std::unique_ptr<QWidget> LayersPane::makeView(SettingsModel& settings) {
    return std::make_unique<LayersPaneView>(settings, model_, apps_);
}

void LayersPane::opening(const std::optional<AppCandidate>&) {
    model_.reload();
}

void LayersPane::paneAppeared() {
    if (apps_)
        apps_->refresh();
}

void LayersPane::windowClosing() {
    model_.saveNow();
}

void LayersPane::windowBuilt(QWidget& window) {
    host_ = std::make_unique<Host>(settingsHost_, &window);
    model_.host = host_.get();
}

// The view.

LayersPaneView::LayersPaneView(SettingsModel& settings, LayerEditorModel& model,
                               std::shared_ptr<AppPickerModel> apps)
    : model_(model), apps_(std::move(apps)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);

    problemBlock_ = box(this);
    auto* problemLayout = new QVBoxLayout(problemBlock_);
    problemLayout->setContentsMargins(12, 10, 12, 10);
    problemLayout->addWidget(iconLine(problemBlock_, QStyle::SP_MessageBoxWarning, problem_, false));
    layout->addWidget(problemBlock_);

    layout->addWidget(header(this, LayersCopy::listHeader));
    auto* list = box(this);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(12, 10, 12, 10);
    listLayout->setSpacing(6);
    auto* tableCell = new QGridLayout();
    table_ = new QTableWidget(0, 4, list);
    table_->setObjectName(QStringLiteral("layersTable"));
    table_->setAccessibleName(qt(LayersCopy::listHeader));
    table_->setHorizontalHeaderLabels({qt(LayersCopy::onColumn), qt(LayersCopy::nameColumn),
                                       qt(LayersCopy::triggerColumn), qt(LayersCopy::scopeColumn)});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->horizontalHeader()->setSectionsMovable(false);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table_->setColumnWidth(0, 40);
    table_->setColumnWidth(1, 170);
    table_->setColumnWidth(2, 150);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumHeight(96);
    table_->setFixedHeight(132);
    tableCell->addWidget(table_, 0, 0);
    empty_ = new QWidget(list);
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(24, 24, 24, 0);
    emptyLayout->setSpacing(10);
    auto* emptyText = new QLabel(qt(LayersCopy::emptyList), empty_);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setForegroundRole(QPalette::PlaceholderText);
    emptyLayout->addWidget(emptyText);
    auto* emptyButtons = new QHBoxLayout();
    emptyButtons->addStretch(1);
    addApps_ = new QPushButton(qt(LayersCopy::addAppsLayer), empty_);
    newLayer_ = new QPushButton(qt(LayersCopy::newLayer), empty_);
    emptyButtons->addWidget(addApps_);
    emptyButtons->addWidget(newLayer_);
    emptyButtons->addStretch(1);
    emptyLayout->addLayout(emptyButtons);
    emptyLayout->addStretch(1);
    tableCell->addWidget(empty_, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    listLayout->addLayout(tableCell);
    connect(addApps_, &QPushButton::clicked, this, [this] { model_.addAppsLayer(); });
    connect(newLayer_, &QPushButton::clicked, this, [this] { model_.newLayer(); });

    auto* bar = new QHBoxLayout();
    bar->setSpacing(6);
    add_ = new QToolButton(list);
    add_->setText(QStringLiteral("+"));
    add_->setToolTip(qt(LayersCopy::addHelp));
    add_->setAccessibleName(qt(LayersCopy::addHelp));
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* addMenu = new QMenu(add_);
    addMenu->addAction(qt(LayersCopy::newLayer), this, [this] { model_.newLayer(); });
    addMenu->addAction(qt(LayersCopy::appsLayer), this, [this] { model_.addAppsLayer(); });
    add_->setMenu(addMenu);
    remove_ = new QToolButton(list);
    remove_->setText(QStringLiteral("−"));
    remove_->setToolTip(qt(LayersCopy::removeHelp));
    remove_->setAccessibleName(qt(LayersCopy::removeHelp));
    remove_->setAutoRaise(true);
    connect(remove_, &QToolButton::clicked, this, [this] { model_.askToDelete(); });
    import_ = new QPushButton(qt(LayersCopy::importButton), list);
    connect(import_, &QPushButton::clicked, this, [this] { model_.importFromPanel(); });
    export_ = new QToolButton(list);
    export_->setText(qt(LayersCopy::exportButton));
    export_->setPopupMode(QToolButton::InstantPopup);
    exportMenu_ = new QMenu(export_);
    export_->setMenu(exportMenu_);
    bar->addWidget(add_);
    bar->addWidget(remove_);
    bar->addStretch(1);
    bar->addWidget(import_);
    bar->addWidget(export_);
    listLayout->addLayout(bar);
    listLayout->addWidget(iconLine(list, QStyle::SP_ArrowDown, importNote_, true));
    importNote_->parentWidget()->hide();
    layout->addWidget(list);
    auto* footer = new SettingsFooter({std::string(LayersCopy::listFooter)}, this);
    footer->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(footer);
    layout->addSpacing(14);

    hintBlock_ = box(this);
    auto* hintLayout = new QVBoxLayout(hintBlock_);
    hintLayout->setContentsMargins(12, 10, 12, 10);
    hintLayout->addWidget(iconLine(hintBlock_, QStyle::SP_ArrowUp, hint_, true));
    hint_->setText(qt(LayersCopy::pickALayer));
    layout->addWidget(hintBlock_);
    editor_ = new LayerEditorSections(settings, model_, apps_, this);
    layout->addWidget(editor_);
    layout->addStretch(1);

    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (refreshing_ || item->column() != 0)
            return;
        const int row = item->row();
        if (row < 0 || row >= static_cast<int>(shownRows_.size()))
            return;
        const bool on = item->checkState() == Qt::Checked;
        const UUID id = shownRows_[row].id;
        const auto answer = model_.setEnabled(id, on);
        if (!answer.isOK()) {
            // Refused: the box goes back to what is stored.
            refreshing_ = true;
            if (QTableWidgetItem* box = table_->item(row, 0))
                box->setCheckState(on ? Qt::Unchecked : Qt::Checked);
            refreshing_ = false;
        }
    });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (refreshing_)
            return;
        std::optional<UUID> chosen;
        const auto selected = table_->selectionModel()->selectedRows();
        if (!selected.isEmpty() && selected.front().row() < static_cast<int>(shownRows_.size()))
            chosen = shownRows_[selected.front().row()].id;
        if (chosen != model_.selectedLayer())
            model_.setSelectedLayer(chosen);
    });

    changed_ = connect(&model_, &LayerEditorModel::changed, this, [this] { refresh(); });
    if (apps_)
        appsObserver_ = apps_->observe([this] { refreshTable(); });
    refresh();
}

LayersPaneView::~LayersPaneView() {
    disconnect(changed_);
    if (apps_)
        apps_->forget(appsObserver_);
}

void LayersPaneView::refreshTable() {
    const std::vector<LayersPane::Row> rows = LayersPane::rows(model_, apps_.get());
    refreshing_ = true;
    if (rows != shownRows_) {
        bool sameIDs = rows.size() == shownRows_.size();
        for (std::size_t i = 0; sameIDs && i < rows.size(); ++i)
            sameIDs = rows[i].id == shownRows_[i].id;
        if (!sameIDs)
            table_->setRowCount(static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LayersPane::Row& row = rows[i];
            const int at = static_cast<int>(i);
            const auto cell = [&](int column) {
                QTableWidgetItem* item = table_->item(at, column);
                if (!item) {
                    item = new QTableWidgetItem();
                    table_->setItem(at, column, item);
                }
                return item;
            };
            QTableWidgetItem* on = cell(0);
            on->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            on->setCheckState(row.on ? Qt::Checked : Qt::Unchecked);
            on->setData(Qt::AccessibleTextRole, qt("On, " + row.name));
            const QBrush dim = palette().placeholderText();
            const QBrush ink = palette().text();
            const std::pair<int, std::string> texts[] = {{1, row.name}, {2, row.trigger}, {3, row.scope}};
            for (const auto& [column, words] : texts) {
                QTableWidgetItem* item = cell(column);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setText(qt(words));
                item->setToolTip(qt(words));
                item->setForeground(column == 3 || !row.on ? dim : ink);
            }
        }
        shownRows_ = rows;
    }
    const auto selected = model_.selectedLayer();
    const auto found = std::ranges::find_if(shownRows_, [&](const auto& row) { return row.id == selected; });
    if (found == shownRows_.end()) {
        table_->clearSelection();
    } else {
        const int row = static_cast<int>(found - shownRows_.begin());
        table_->selectRow(row);
        table_->scrollToItem(table_->item(row, 1));
    }
    refreshing_ = false;
}

void LayersPaneView::refresh() {
    const auto problem = model_.problem();
    problemBlock_->setVisible(problem.has_value());
    problem_->setText(qt(problem.value_or("")));

    refreshTable();
    const bool empty = model_.layers().empty();
    empty_->setVisible(empty);
    const Layer* selected = model_.layer();
    remove_->setEnabled(selected != nullptr);
    export_->setEnabled(!empty);
    exportMenu_->clear();
    if (selected)
        exportMenu_->addAction(qt(LayersCopy::exportOne(selected->name)), this,
                               [this] { model_.exportFromPanel(false); });
    exportMenu_->addAction(qt(LayersCopy::exportAll), this, [this] { model_.exportFromPanel(true); });
    const auto& note = model_.importNote();
    importNote_->parentWidget()->setVisible(note.has_value());
    importNote_->setText(qt(note.value_or("")));

    hintBlock_->setVisible(!selected && !empty);
    editor_->setVisible(selected != nullptr);
    if (selected)
        editor_->show(*selected);
}

}  // namespace orvanta
