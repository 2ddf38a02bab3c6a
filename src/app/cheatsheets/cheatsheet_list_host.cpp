#include "app/cheatsheets/cheatsheet_list_host.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/cheatsheets/cheatsheet_list_panel.h"
#include "app/cheatsheets/cheatsheet_paper.h"
#include "core/brand.h"
#include "core/log/log.h"

namespace orvanta {
namespace {

const Logger& cheatsheetListHostLog() {
    static const Logger logger(LogCategory::app);
    return logger;
}

QString filter(CheatsheetExportFormat format) {
    return QString::fromStdString(title(format)) + QStringLiteral(" (*.") +
           QString::fromUtf8(fileExtension(format).data(),
                             static_cast<qsizetype>(fileExtension(format).size())) +
           QStringLiteral(")");
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const std::string* nameOf(const FormatChooser::Names& names, CheatsheetExportFormat format) {
    for (const auto& [offered, name] : names)
        if (offered == format)
            return &name;
    return nullptr;
}

// One wait for the front application's window to become active, ended by the first announcement
// that it is, or by the time limit, whichever comes first.
struct ActivationWait {
    WorkspaceEvents* events = nullptr;
    int token = 0;
    std::function<void()> then;

    void finish() {
        if (!then)
            return;
        if (events && token != 0)
            events->removeObserver(token);
        token = 0;
        std::function<void()> run = std::move(then);
        then = nullptr;
        run();
    }
};

}  // namespace

std::string FormatChooser::renamed(const std::string& name, CheatsheetExportFormat from,
                                   CheatsheetExportFormat to, const Names& names) {
    const std::string* suggestedOld = nameOf(names, from);
    if (name.empty() || (suggestedOld && name == *suggestedOld)) {
        const std::string* suggestedNew = nameOf(names, to);
        return suggestedNew ? *suggestedNew : name;
    }
    std::string base = name;
    const std::string oldSuffix = "." + std::string(fileExtension(from));
    if (lower(base).ends_with(oldSuffix))
        base.resize(base.size() - oldSuffix.size());
    return base + "." + std::string(fileExtension(to));
}

LiveCheatsheetListHost::LiveCheatsheetListHost(DesktopActivation desktop, int32_t ownPID,
                                               std::function<QImage(const std::string&)> icon,
                                               std::function<QSizeF()> paper)
    : desktop_(std::move(desktop)), ownPID_(ownPID), icon_(std::move(icon)), paper_(std::move(paper)) {}

LiveCheatsheetListHost::~LiveCheatsheetListHost() = default;

QPoint LiveCheatsheetListHost::placement(const QRect& visibleFrame, const QSize& frameSize) {
    const double x = visibleFrame.x() + 0.5 * visibleFrame.width() - 0.5 * frameSize.width();
    // 60 % of the free height below the panel, 40 % above it.
    const double y = visibleFrame.y() + 0.4 * (visibleFrame.height() - frameSize.height());
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

QPoint LiveCheatsheetListHost::placement(const QRect& visibleFrame, const QSize& frameSize,
                                         const std::vector<QRect>& overlay) {
    const QPoint first = placement(visibleFrame, frameSize);
    const auto clear = [&](const QRect& frame) {
        return visibleFrame.contains(frame) &&
               std::ranges::none_of(overlay, [&](const QRect& each) { return each.intersects(frame); });
    };
    if (clear(QRect(first, frameSize)))
        return first;
    // Above, below, left or right of whatever of the overlay the first place meets.
    constexpr int gap = 12;
    QRect met;
    for (const QRect& each : overlay)
        if (each.intersects(QRect(first, frameSize)))
            met |= each;
    const QPoint candidates[] = {
        {first.x(), met.top() - gap - frameSize.height()},
        {first.x(), met.bottom() + 1 + gap},
        {met.left() - gap - frameSize.width(), first.y()},
        {met.right() + 1 + gap, first.y()},
        {first.x(), visibleFrame.top()},
    };
    for (const QPoint& candidate : candidates)
        if (clear(QRect(candidate, frameSize)))
            return candidate;
    return first;
}

void LiveCheatsheetListHost::present(CheatsheetListPanel& panel) {
    // Placed at the first opening, and again when the board or the pill has come where the panel was
    // left: a preview would show the board over it.
    const std::vector<QRect> overlay = overlayFrames ? overlayFrames() : std::vector<QRect>{};
    const bool covered =
        placed_ && std::ranges::any_of(overlay, [&](const QRect& each) {
            return each.intersects(QRect(panel.pos(), panel.frameGeometry().size().expandedTo(panel.size())));
        });
    if (!placed_ || covered) {
        placed_ = true;
        QScreen* screen = covered ? panel.screen() : QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // Before the first showing the window manager's frame is not known: the content's size
            // with room for a title bar and borders (25 to 35 pixels, window manager by window
            // manager) stands for it.
            constexpr int assumedTitleBar = 36;
            QSize frame = panel.frameGeometry().size().expandedTo(panel.size());
            if (frame == panel.size())
                frame.rheight() += assumedTitleBar;
            panel.move(placement(screen->availableGeometry(), frame, overlay));
        }
    }
    panel.show();
    panel.raise();
    panel.activateWindow();
    panel.focusSearch();
}

void LiveCheatsheetListHost::activate() {
    // Dialogs come up active on their own; nothing else of this program needs the keyboard for them.
}

bool LiveCheatsheetListHost::isActive() const {
    if (QApplication::activeWindow() != nullptr)
        return true;
    return desktop_.activePID && desktop_.activePID() == std::optional<int32_t>(ownPID_);
}

void LiveCheatsheetListHost::returnFocus(std::optional<int32_t> pid) {
    if (!pid || !desktop_.activate || !isActive())
        return;
    desktop_.activate(*pid);
}

void LiveCheatsheetListHost::returnKeyboard(CheatsheetListPanel*, std::optional<int32_t> pid,
                                            std::function<void()> then) {
    auto wait = std::make_shared<ActivationWait>();
    wait->then = std::move(then);
    // Activating the front application's window takes the keyboard from the panel, which stays on
    // screen. Keys are sent only once the window manager says that window is active, so they cannot
    // reach the panel or another window; a window manager that never says so costs half a second.
    const bool activating = pid && desktop_.activate && isActive() && desktop_.activate(*pid);
    if (!activating || !desktop_.events || !desktop_.activePID) {
        QTimer::singleShot(0, qApp, [wait] { wait->finish(); });
        return;
    }
    const int32_t target = *pid;
    auto activePID = desktop_.activePID;
    std::weak_ptr<ActivationWait> weak = wait;
    wait->events = desktop_.events;
    wait->token = desktop_.events->observe(WorkspaceEvent::applicationActivated, [weak, activePID, target] {
        if (auto held = weak.lock(); held && activePID() == std::optional<int32_t>(target))
            QTimer::singleShot(0, qApp, [held] { held->finish(); });
    });
    auto timedOut = [wait] {
        if (wait->then)
            cheatsheetListHostLog().debug(
                "the front application's window was not active within the wait; keys go anyway");
        wait->finish();
    };
    if (desktop_.after)
        desktop_.after(activationWait, std::move(timedOut));
    else
        QTimer::singleShot(static_cast<int>(activationWait * 1000), qApp, std::move(timedOut));
}

std::optional<CheatsheetListHost::Destination> LiveCheatsheetListHost::destination(
    const SuggestedName& suggestedName, const std::vector<CheatsheetExportFormat>& formats, QWidget* owner) {
    if (formats.empty())
        return std::nullopt;
    FormatChooser::Names names;
    for (CheatsheetExportFormat format : formats)
        names.emplace_back(format, suggestedName(format));

    QFileDialog dialog(owner);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Format:"));
    if (lastFolder_.empty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        lastFolder_ = (QDir(documents).exists() ? documents : QDir::homePath()).toStdString();
    }
    dialog.setDirectory(QString::fromStdString(lastFolder_.string()));
    QStringList filters;
    for (CheatsheetExportFormat format : formats)
        filters << filter(format);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    const auto ext = [](CheatsheetExportFormat format) {
        return QString::fromUtf8(fileExtension(format).data(),
                                 static_cast<qsizetype>(fileExtension(format).size()));
    };
    dialog.setDefaultSuffix(ext(formats.front()));
    dialog.selectFile(QString::fromStdString(names.front().second));
    // One format: no choice to show.
    if (formats.size() == 1) {
        if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            combo->hide();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel")))
            label->hide();
    }
    auto chosen = std::make_shared<CheatsheetExportFormat>(formats.front());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&, chosen](const QString& selected) {
        const auto index = filters.indexOf(selected);
        if (index < 0 || index >= static_cast<qsizetype>(formats.size()))
            return;
        const CheatsheetExportFormat old = *chosen;
        *chosen = formats[static_cast<std::size_t>(index)];
        if (old == *chosen)
            return;
        dialog.setDefaultSuffix(ext(*chosen));
        auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const std::string name = nameField ? nameField->text().toStdString() : std::string();
        const std::string next = FormatChooser::renamed(name, old, *chosen, names);
        if (nameField)
            nameField->setText(QString::fromStdString(next));
        else
            dialog.selectFile(QString::fromStdString(next));
    });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::filesystem::path path = dialog.selectedFiles().front().toStdString();
    lastFolder_ = path.parent_path();
    return Destination{path, *chosen};
}

QSizeF LiveCheatsheetListHost::paperSize() const {
    return paper_ ? paper_() : CheatsheetPaper::systemPaperSize();
}

QImage LiveCheatsheetListHost::appIcon(const std::string& bundleID) const {
    return icon_ ? icon_(bundleID) : QImage();
}

std::pair<std::string, std::string> LiveCheatsheetListHost::alertText(const CheatsheetSaveFailure& failure,
                                                                      const std::filesystem::path& path) {
    const std::string name = "“" + path.filename().string() + "”";
    if (std::holds_alternative<CheatsheetExportError>(failure))
        return {std::string(Brand::name) + " could not draw " + name + ".",
                "Nothing was saved. Try again, or export the other format."};
    return {std::string(Brand::name) + " could not save " + name + ".",
            "Choose another folder and try again."};
}

void LiveCheatsheetListHost::saveFailed(const CheatsheetSaveFailure& failure,
                                        const std::filesystem::path& path, QWidget* owner) {
    if (const auto* error = std::get_if<FileError>(&failure))
        cheatsheetListHostLog().error("cheatsheet export: {}", message(*error));
    const auto [text, informative] = alertText(failure, path);
    QMessageBox alert(QMessageBox::Warning,
                      QString::fromUtf8(Brand::name.data(), static_cast<qsizetype>(Brand::name.size())),
                      QString::fromStdString(text), QMessageBox::Ok, owner);
    alert.setInformativeText(QString::fromStdString(informative));
    alert.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    alert.setWindowModality(Qt::ApplicationModal);
    alert.exec();
}

}  // namespace orvanta
