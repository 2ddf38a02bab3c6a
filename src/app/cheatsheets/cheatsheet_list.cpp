#include "app/cheatsheets/cheatsheet_list.h"

#include <string_view>

#include "app/overlay/coordinator.h"
#include "core/brand.h"
#include "system/files/atomic_file.h"
#include "system/scheduling/idle_ending_queue.h"

namespace orvanta {

CheatsheetList::Overlay CheatsheetList::overlay(std::weak_ptr<Coordinator> coordinator) {
    Overlay overlay;
    overlay.preview = [coordinator](const std::optional<Combo>& combo) {
        if (auto held = coordinator.lock())
            held->preview(combo);
    };
    overlay.geometry = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->geometry()
                    : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    };
    overlay.legends = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentLegends() : LegendSet{};
    };
    overlay.theme = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->currentTheme() : Theme{};
    };
    overlay.settings = [coordinator] {
        auto held = coordinator.lock();
        return held ? held->settings().cheatsheets : CheatsheetSettings{};
    };
    return overlay;
}

CheatsheetList::CheatsheetList(const CheatsheetListBook& book, Overlay overlay,
                               std::shared_ptr<CheatsheetListHost> host, Render render,
                               std::shared_ptr<WindowRelease> release)
    : book_(book),
      overlay_(std::move(overlay)),
      host_(std::move(host)),
      render_(std::move(render)),
      model_(
          book, [geometry = overlay_.geometry] { return geometry(); },
          [legends = overlay_.legends] { return legends(); },
          [preview = overlay_.preview](std::optional<Combo> combo) {
              if (preview)
                  preview(combo);
          }),
      release_(std::move(release)) {
    // Closed until first opened: no selection and no preview.
    model_.close();
}

CheatsheetList::~CheatsheetList() {
    *self_ = nullptr;
}

std::optional<int32_t> CheatsheetList::frontPID() const {
    if (auto front = book_.frontApp())
        return front->pid;
    return std::nullopt;
}

void CheatsheetList::open() {
    if (!panel_) {
        panel_ = std::make_unique<CheatsheetListPanel>(model_);
        if (lastFrame_)
            panel_->setGeometry(*lastFrame_);
        std::weak_ptr<CheatsheetList*> weak = self_;
        panel_->onExport = [weak](CheatsheetExportFormat format) {
            if (auto self = weak.lock(); self && *self)
                (*self)->save({format});
        };
        panel_->onClose = [weak] {
            if (auto self = weak.lock(); self && *self)
                (*self)->closed();
        };
    }
    if (!isOpen_) {
        isOpen_ = true;
        model_.reopen();
    }
    host_->present(*panel_);
}

void CheatsheetList::close() {
    if (isOpen_ && panel_)
        panel_->closeList();
}

void CheatsheetList::closed() {
    isOpen_ = false;
    lastFrame_ = panel_->geometry();
    if (release_)
        release_->afterClose([weak = std::weak_ptr<CheatsheetList*>(self_)] {
            if (auto self = weak.lock(); self && *self)
                (*self)->tearDown();
        });
}

void CheatsheetList::tearDown() {
    // Opened again meanwhile, or a dialog of an export still waits for its answer on the panel.
    if (isOpen_ || !panel_)
        return;
    for (const QWidget* child : panel_->findChildren<QWidget*>())
        if (child->isWindow() && child->isVisible())
            return;
    panel_.reset();
}

void CheatsheetList::previewClicked(std::function<void()> then) {
    if (overlay_.preview)
        overlay_.preview(std::nullopt);
    model_.previewEnded();
    host_->returnKeyboard(panel_.get(), frontPID(), std::move(then));
}

void CheatsheetList::previewEnded() {
    model_.previewEnded();
}

void CheatsheetList::shortcutsChanged() {
    model_.shortcutsChanged();
}

void CheatsheetList::exportFromMenu() {
    save({CheatsheetExportFormat::pdf, CheatsheetExportFormat::png});
}

void CheatsheetList::exportAs(CheatsheetExportFormat format) {
    save({format});
}

void CheatsheetList::save(const std::vector<CheatsheetExportFormat>& formats) {
    const AppShortcuts app = book_.current();
    const KeyModifiers set = isOpen_ ? model_.exportSet() : CheatsheetListModel::firstSet(app);
    const std::optional<int32_t> pid = frontPID();
    QWidget* owner = dialogOwner();
    host_->activate();
    const auto destination = host_->destination(
        [&app, set](CheatsheetExportFormat format) {
            return CheatsheetExporter::fileName(
                app.appName(),
                format == CheatsheetExportFormat::png ? std::optional<KeyModifiers>(set) : std::nullopt,
                fileExtension(format));
        },
        formats, owner);
    if (owner == nullptr)
        host_->returnFocus(pid);
    if (!destination)
        return;
    model_.exportStarted();
    std::weak_ptr<CheatsheetList*> weak = self_;
    auto done = [weak, path = destination->path, pid](Drawn drawn) {
        if (auto self = weak.lock(); self && *self)
            (*self)->finished(std::move(drawn), path, pid);
    };
    if (render_)
        render_(app, destination->format, set, std::move(done));
    else
        draw(app, destination->format, set, std::move(done));
}

void CheatsheetList::draw(const AppShortcuts& app, CheatsheetExportFormat format, KeyModifiers set,
                          std::function<void(Drawn)> done) {
    // Read once, when the drawing begins: a change of theme or settings meanwhile does not reach the
    // file being made.
    std::weak_ptr<CheatsheetListHost> host = host_;
    if (!composer_)
        composer_ = std::make_shared<IdleEndingQueue>(std::string(Brand::bundleIdentifier) + ".sheetfiles");
    CheatsheetExporter::render(
        app, format, set, overlay_.settings(), overlay_.theme(), overlay_.geometry(), overlay_.legends(),
        host_->paperSize(),
        [host](const std::string& bundleID) {
            auto held = host.lock();
            return held ? held->appIcon(bundleID) : QImage();
        },
        [](int) {}, composer_, std::move(done));
}

void CheatsheetList::finished(Drawn drawn, const std::filesystem::path& path, std::optional<int32_t> pid) {
    std::optional<CheatsheetSaveFailure> failure;
    if (!drawn)
        failure = drawn.error();
    else if (drawn->isEmpty())
        failure = CheatsheetExportError::couldNotDraw;
    else if (auto written = writeFileAtomically(
                 path, std::string_view(drawn->constData(), static_cast<std::size_t>(drawn->size())));
             !written)
        failure = written.error();
    model_.exportFinished();
    if (!failure)
        return;
    QWidget* owner = dialogOwner();
    host_->activate();
    host_->saveFailed(*failure, path, owner);
    if (owner == nullptr)
        host_->returnFocus(pid);
}

QWidget* CheatsheetList::dialogOwner() const {
    return isOpen_ ? panel_.get() : nullptr;
}

}  // namespace orvanta
