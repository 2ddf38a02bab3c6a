#include "app/settings/automation/automation_pane.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/settings/automation/automation_copy.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "core/brand.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"

namespace orvanta {

HelperFile::Outcome HelperFile::save() const {
    if (!source)
        return NoHelper{};
    auto bytes = readRegularFile(*source, 1'048'576);
    if (!bytes)
        return NoHelper{};
    const auto destination =
        chooseDestination ? chooseDestination(AutomationCopy::helperName()) : std::nullopt;
    if (!destination)
        return Cancelled{};
    if (!writeFileAtomically(*destination, *bytes))
        return CouldNotSave{};
    return Saved{*destination};
}

AutomationPaneModel::AutomationPaneModel(Parts parts)
    : parts_(std::move(parts)), status_(parts_.installer.status()) {}

bool AutomationPaneModel::advisesSearchPath() const {
    const auto* found = std::get_if<CommandLineInstaller::Installed>(&status_);
    return found != nullptr && found->removable && !parts_.installer.shellFindsTool();
}

std::string AutomationPaneModel::statusLine() const {
    if (const auto* installed = std::get_if<CommandLineInstaller::Installed>(&status_))
        return AutomationCopy::installed(installed->removable ? parts_.installer.shownFolder() + "/" +
                                                                    std::string(Brand::commandLineTool)
                                                              : abbreviatingHome(installed->path));
    if (std::holds_alternative<CommandLineInstaller::Blocked>(status_))
        return AutomationCopy::blocked(parts_.installer.shownFolder());
    return std::string(AutomationCopy::notInstalled);
}

std::optional<std::string> AutomationPaneModel::shownNote() const {
    if (note_ && *note_ == statusLine())
        return std::nullopt;
    return note_;
}

void AutomationPaneModel::copy(const std::string& text) {
    if (parts_.copyText)
        parts_.copyText(text);
    lastCopied_ = text;
    changed();
}

void AutomationPaneModel::install() {
    auto done = parts_.installer.install();
    note_ = done ? std::nullopt : std::optional(parts_.installer.message(done.error()));
    status_ = parts_.installer.status();
    changed();
}

void AutomationPaneModel::remove() {
    auto done = parts_.installer.remove();
    note_ = done ? std::nullopt : std::optional(parts_.installer.message(done.error()));
    status_ = parts_.installer.status();
    changed();
}

void AutomationPaneModel::saveHelper() {
    const HelperFile::Outcome outcome = parts_.helper.save();
    if (const auto* saved = std::get_if<HelperFile::Saved>(&outcome))
        helperNote_ = AutomationCopy::helperSaved(abbreviatingHome(saved->path));
    else if (std::holds_alternative<HelperFile::NoHelper>(outcome))
        helperNote_ = AutomationCopy::noHelper();
    else if (std::holds_alternative<HelperFile::CouldNotSave>(outcome))
        helperNote_ = AutomationCopy::couldNotSaveHelper();
    else
        helperNote_.reset();
    changed();
}

void AutomationPaneModel::refresh() {
    status_ = parts_.installer.status();
    note_.reset();
    lastCopied_.reset();
    helperNote_.reset();
    changed();
}

namespace {

QLabel* wrapping(const std::string& text, QWidget* parent, bool secondary) {
    auto* label = new QLabel(qt(text), parent);
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Long links break after "?" and "&" on screen (a zero-width space there), so that the pane never
// grows wider than its window; what is copied is the text itself.
QLabel* monospaced(const std::string& text, QWidget* parent) {
    QString shown = qt(text);
    shown.replace(QLatin1Char('&'), QStringLiteral("&\u200B"));
    shown.replace(QLatin1Char('?'), QStringLiteral("?\u200B"));
    auto* label = new QLabel(shown, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

class AutomationPaneView final : public SettingsForm {
public:
    explicit AutomationPaneView(AutomationPaneModel& model) : model_(model) {
        QFormLayout& links = addSection(AutomationCopy::linksHeader);
        links.addRow(wrapping(AutomationCopy::linksIntro(), this, true));
        for (const AutomationCopy::Example& example : AutomationCopy::examples()) {
            auto [row, line] = paneRow();
            auto* texts = new QVBoxLayout();
            texts->setSpacing(2);
            texts->addWidget(new QLabel(qt(example.title), row));
            texts->addWidget(monospaced(example.url, row));
            line->addLayout(texts, 1);
            line->addWidget(copyButton(example.url, AutomationCopy::copyLink(example.title), row));
            links.addRow(row);
        }

        QFormLayout& tool = addSection(AutomationCopy::toolHeader);
        auto [toolRow, toolLine] = paneRow();
        auto* toolTexts = new QVBoxLayout();
        toolTexts->setSpacing(3);
        status_ = wrapping({}, toolRow, false);
        status_->setObjectName(QStringLiteral("toolStatus"));
        toolTexts->addWidget(status_);
        toolTexts->addWidget(wrapping(AutomationCopy::toolIntro(), toolRow, true));
        toolLine->addLayout(toolTexts, 1);
        toolButton_ = new QPushButton(toolRow);
        toolButton_->setObjectName(QStringLiteral("toolButton"));
        connect(toolButton_, &QPushButton::clicked, this, [this] {
            if (model_.isInstalled())
                model_.remove();
            else
                model_.install();
        });
        toolLine->addWidget(toolButton_, 0, Qt::AlignVCenter);
        tool.addRow(toolRow);
        note_ = wrapping({}, this, true);
        note_->setObjectName(QStringLiteral("toolNote"));
        tool.addRow(note_);
        path_ = new QWidget(this);
        auto* pathBox = new QVBoxLayout(path_);
        pathBox->setContentsMargins(0, 0, 0, 0);
        pathBox->setSpacing(6);
        pathBox->addWidget(wrapping(AutomationCopy::pathNote(), path_, false));
        auto* pathRow = new QHBoxLayout();
        pathRow->setSpacing(12);
        pathRow->addWidget(monospaced(std::string(AutomationCopy::pathLine), path_), 1);
        pathRow->addWidget(copyButton(std::string(AutomationCopy::pathLine),
                                      std::string(AutomationCopy::copyPathLine), path_));
        pathBox->addLayout(pathRow);
        tool.addRow(path_);

        QFormLayout& developers =
            addSection(AutomationCopy::developersHeader, {std::string(AutomationCopy::footer)});
        developers.addRow(wrapping(std::string(AutomationCopy::notificationsIntro), this, true));
        developers.addRow(
            commandRow(AutomationCopy::notificationCommand(), std::string(AutomationCopy::copyNotification)));
        developers.addRow(wrapping(AutomationCopy::intentsIntro(), this, true));
        std::string methods;
        for (const std::string& line : AutomationCopy::intentMethods())
            methods += (methods.empty() ? "" : "\n") + line;
        auto* methodList = monospaced(methods, this);
        methodList->setObjectName(QStringLiteral("intentMethods"));
        developers.addRow(methodList);
        developers.addRow(
            commandRow(AutomationCopy::intentsCommand(), std::string(AutomationCopy::copyIntentsCommand)));
        auto [helperRow, helperLine] = paneRow();
        helperLine->addWidget(wrapping(AutomationCopy::helperIntro(), helperRow, false), 1);
        auto* save = new QPushButton(qt(AutomationCopy::saveHelper), helperRow);
        save->setAccessibleName(qt(AutomationCopy::saveHelperLabel));
        connect(save, &QPushButton::clicked, this, [this] { model_.saveHelper(); });
        helperLine->addWidget(save, 0, Qt::AlignVCenter);
        developers.addRow(helperRow);
        helperNote_ = wrapping({}, this, true);
        developers.addRow(helperNote_);
        finish();

        model_.onChange = [this] { update(); };
        update();
    }

    ~AutomationPaneView() override { model_.onChange = nullptr; }

private:
    // A row of the pane: its widget and the line its parts sit on.
    std::pair<QWidget*, QHBoxLayout*> paneRow() {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        return {row, line};
    }

    // A command in monospace, with a button that copies it.
    QWidget* commandRow(const std::string& command, const std::string& copyLabel) {
        auto [row, line] = paneRow();
        line->addWidget(monospaced(command, row), 1);
        line->addWidget(copyButton(command, copyLabel, row));
        return row;
    }

    QPushButton* copyButton(const std::string& text, const std::string& label, QWidget* parent) {
        auto* button = new QPushButton(qt(AutomationCopy::copy), parent);
        button->setAccessibleName(qt(label));
        connect(button, &QPushButton::clicked, this, [this, text] { model_.copy(text); });
        copies_.emplace_back(button, text);
        return button;
    }

    void update() {
        status_->setText(qt(model_.statusLine()));
        const bool installed = model_.isInstalled();
        // A tool installed another way (a package's) is not the pane's to take away.
        const auto* found = std::get_if<CommandLineInstaller::Installed>(&model_.installStatus());
        toolButton_->setVisible(!found || found->removable);
        toolButton_->setText(qt(installed ? AutomationCopy::remove : AutomationCopy::install));
        toolButton_->setAccessibleName(qt(installed ? AutomationCopy::removeLabel : AutomationCopy::install));
        const auto note = model_.shownNote();
        note_->setText(qt(note.value_or("")));
        note_->setVisible(note.has_value());
        path_->setVisible(model_.advisesSearchPath());
        const auto& helper = model_.helperNote();
        helperNote_->setText(qt(helper.value_or("")));
        helperNote_->setVisible(helper.has_value());
        for (auto& [button, text] : copies_)
            button->setText(qt(model_.lastCopied() == text ? AutomationCopy::copied : AutomationCopy::copy));
    }

    AutomationPaneModel& model_;
    QLabel* status_ = nullptr;
    QPushButton* toolButton_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* path_ = nullptr;
    QLabel* helperNote_ = nullptr;
    std::vector<std::pair<QPushButton*, std::string>> copies_;
};

}  // namespace

std::unique_ptr<QWidget> AutomationPaneModel::makeView(SettingsModel&) {
    return makePaneView();
}

std::unique_ptr<QWidget> AutomationPaneModel::makePaneView() {
    return std::make_unique<AutomationPaneView>(*this);
}

}  // namespace orvanta
