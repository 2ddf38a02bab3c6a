#include "app/settings/about/about_pane.h"

#include <cerrno>
#include <charconv>
#include <limits>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "core/brand.h"
#include "updates/update_copy.h"

namespace orvanta {

namespace {

std::string product() {
    return std::string(Brand::name);
}

std::optional<std::string> infoText(const JSONObject& info, std::string_view key) {
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    const std::string* text = found->second.asString();
    if (!text || text->empty())
        return std::nullopt;
    return *text;
}

}  // namespace

namespace AboutCopy {

const std::string& menuAbout() {
    static const std::string text = "About " + product();
    return text;
}

std::string version(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build) {
    if (shortVersion && build)
        return "Version " + *shortVersion + " (" + *build + ")";
    if (shortVersion)
        return "Version " + *shortVersion;
    if (build)
        return "Build " + *build;
    return std::string(developmentBuild);
}

std::string headLabel(std::string_view versionLine) {
    return product() + ", " + std::string(versionLine);
}

std::string siteLink() {
    const QUrl url(qt(Brand::siteURL));
    if (url.host().isEmpty())
        return std::string(Brand::siteURL);
    return url.host().toStdString();
}

const std::string& email() {
    static const std::string text = "Email " + std::string(Brand::supportEmail);
    return text;
}

const std::string& privacyStatement() {
    static const std::string text =
        "Nothing you type leaves this computer. " + product() + " goes online only to look for updates.";
    return text;
}

std::vector<std::string> all() {
    return {std::string(paneTitle),
            menuAbout(),
            std::string(tagline),
            version("1.0", "100"),
            version("1.0", std::nullopt),
            version(std::nullopt, "100"),
            std::string(developmentBuild),
            headLabel(version("1.0", "100")),
            std::string(helpHeader),
            siteLink(),
            email(),
            std::string(privacy),
            privacyStatement(),
            std::string(performanceReport),
            std::string(showWelcomeAgain),
            std::string(licencesHeader),
            std::string(licencesNote)};
}

}  // namespace AboutCopy

std::filesystem::path LibraryLicence::file() const {
    return std::filesystem::path("/usr/share/doc") / std::string(package) / "copyright";
}

// MARK: the model

AboutPaneModel::AboutPaneModel(JSONObject info, std::function<void(const QUrl&)> openURL,
                               std::function<void()> performanceReport, std::function<void()> showWelcome)
    : info_(std::move(info)),
      openURL_(std::move(openURL)),
      performanceReport_(std::move(performanceReport)),
      showWelcome_(std::move(showWelcome)) {}

std::pair<std::optional<std::string>, std::optional<std::string>> AboutPaneModel::version(
    const JSONObject& info) {
    return {infoText(info, "CFBundleShortVersionString"), infoText(info, "CFBundleVersion")};
}

int64_t AboutPaneModel::build(const JSONObject& info) {
    const auto text = infoText(info, "CFBundleVersion");
    if (!text)
        return 0;
    std::string_view digits = *text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    // A second sign, or a sign alone, is not a number.
    if (digits.empty() || (text->front() == '+' && digits.front() == '-'))
        return 0;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

std::optional<std::string> AboutPaneModel::mailURL() {
    const QUrl url(QStringLiteral("mailto:") + qt(Brand::supportEmail));
    if (!url.isValid() || url.path().isEmpty())
        return std::nullopt;
    return url.toString().toStdString();
}

// What the program links and draws with, as Debian ships it.
const std::vector<LibraryLicence>& AboutPaneModel::licences() {
    static const std::vector<LibraryLicence> table{
        {"Qt 6", "LGPL-3.0", "libqt6core6"},
        {"ICU", "Unicode-3.0", "libicu72"},
        {"{fmt}", "MIT", "libfmt9"},
        {"JSON for Modern C++", "MIT", "nlohmann-json3-dev"},
        {"Expat", "MIT", "libexpat1"},
        {"libsodium", "ISC", "libsodium23"},
        {"Xlib", "MIT/X11", "libx11-6"},
        {"XCB", "MIT/X11", "libxcb1"},
        {"libXi", "MIT/X11", "libxi6"},
        {"libXtst", "MIT/X11", "libxtst6"},
        {"libxkbcommon", "MIT", "libxkbcommon0"},
        {"AT-SPI", "LGPL-2.1", "libatspi2.0-0"},
        {"GLib and GIO", "LGPL-2.1", "libglib2.0-0"},
        {"PortAudio", "MIT", "libportaudio2"},
        {"ALSA", "LGPL-2.1", "libasound2"},
        {"libsystemd", "LGPL-2.1", "libsystemd0"},
        {"Hyphen", "LGPL-2.1, GPL-2.0 or MPL-1.1", "libhyphen0"},
        {"Inter", "OFL-1.1", "fonts-inter"},
        {"DejaVu fonts", "Bitstream Vera", "fonts-dejavu-core"},
    };
    return table;
}

std::string AboutPaneModel::versionLine() const {
    const auto [shortVersion, build] = version(info_);
    return AboutCopy::version(shortVersion, build);
}

void AboutPaneModel::openSite() const {
    if (openURL_)
        openURL_(QUrl(qt(Brand::siteURL)));
}

void AboutPaneModel::email() const {
    if (const auto url = mailURL(); url && openURL_)
        openURL_(QUrl(QString::fromStdString(*url)));
}

void AboutPaneModel::openPrivacy() const {
    if (openURL_)
        openURL_(QUrl(qt(Brand::privacyURL)));
}

void AboutPaneModel::showPerformanceReport() const {
    if (performanceReport_)
        performanceReport_();
}

void AboutPaneModel::showWelcomeAgain() const {
    if (showWelcome_)
        showWelcome_();
}

bool AboutPaneModel::openLicence(const LibraryLicence& licence) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(licence.file(), error))
        return false;
    if (openURL_)
        openURL_(QUrl::fromLocalFile(QString::fromStdString(licence.file().string())));
    return true;
}

void AboutPaneModel::attachUpdates(Updates updates) {
    updates_ = std::move(updates);
    if (!updates_.controller)
        return;
    auto previous = std::move(updates_.controller->onChange);
    updates_.controller->onChange = [previous = std::move(previous),
                                     weak = std::weak_ptr<AboutPaneModel*>(self_)](const UpdateState& state) {
        if (previous)
            previous(state);
        if (auto self = weak.lock())
            (*self)->announce();
    };
}

std::string AboutPaneModel::updateLine() const {
    if (!updates_.controller)
        return {};
    return UpdateCopy::line(updates_.controller->state(), checksAutomatically());
}

bool AboutPaneModel::checksAutomatically() const {
    return updates_.checksAutomatically && updates_.checksAutomatically();
}

void AboutPaneModel::setChecksAutomatically(bool on) {
    if (!updates_.controller || on == checksAutomatically())
        return;
    if (updates_.setChecksAutomatically)
        updates_.setChecksAutomatically(on);
    // Told after the store, so that what the pane reads again is the new value.
    announce();
    updates_.controller->automaticChanged();
}

bool AboutPaneModel::isChecking() const {
    return updates_.controller && updates_.controller->state().kind == UpdateState::Kind::checking;
}

bool AboutPaneModel::canShowUpdateInFileManager() const {
    return updates_.controller && updates_.controller->unopenedPackage().has_value();
}

std::optional<std::string> AboutPaneModel::installTitle() const {
    if (!updates_.controller || updates_.controller->state().kind != UpdateState::Kind::ready)
        return std::nullopt;
    return UpdateCopy::installButton(updates_.controller->state().version);
}

void AboutPaneModel::checkNow() {
    if (updates_.controller)
        updates_.controller->checkNow();
}

void AboutPaneModel::showUpdateInFileManager() {
    if (canShowUpdateInFileManager() && updates_.reveal)
        updates_.reveal(*updates_.controller->unopenedPackage());
}

void AboutPaneModel::install() {
    if (updates_.controller && updates_.controller->state().kind == UpdateState::Kind::ready)
        (void)updates_.controller->install();
}

// MARK: the view

namespace {

// The program's mark: a keyboard on a rounded square.
QPixmap productIcon(double scale) {
    const QIcon themed = QIcon::fromTheme(qt(Brand::bundleIdentifier));
    if (!themed.isNull())
        return themed.pixmap(64, 64);
    QPixmap pixmap(static_cast<int>(64 * scale), static_cast<int>(64 * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(74, 88, 120));
    fill.setColorAt(1, QColor(34, 40, 56));
    QPainterPath square;
    square.addRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    painter.fillPath(square, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 238, 242));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            painter.drawRoundedRect(QRectF(11 + column * 8.8, 17 + row * 9, 6.4, 6.4), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(19.8, 44, 24.4, 6.4), 1.5, 1.5);
    return pixmap;
}

QPushButton* linkButton(std::string_view title, QWidget* parent) {
    auto* button = new QPushButton(qt(title), parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(qt(title));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); text-align: left; padding: 2px 0; }"));
    return button;
}

class AboutPaneView final : public SettingsForm {
public:
    explicit AboutPaneView(AboutPaneModel& model) : model_(model) {
        QFormLayout& head = addSection();
        auto* top = new QWidget(this);
        auto* row = new QHBoxLayout(top);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(14);
        auto* icon = new QLabel(top);
        icon->setPixmap(productIcon(devicePixelRatioF()));
        icon->setFixedSize(64, 64);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* lines = new QVBoxLayout();
        lines->setSpacing(3);
        auto* name = new QLabel(qt(Brand::name), top);
        QFont title = name->font();
        title.setPointSizeF(title.pointSizeF() * 1.5);
        title.setWeight(QFont::DemiBold);
        name->setFont(title);
        lines->addWidget(name);
        auto* version = new QLabel(QString::fromStdString(model_.versionLine()), top);
        version->setObjectName(QStringLiteral("versionLine"));
        version->setForegroundRole(QPalette::PlaceholderText);
        version->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(version);
        auto* tagline = new QLabel(qt(AboutCopy::tagline), top);
        tagline->setWordWrap(true);
        tagline->setForegroundRole(QPalette::PlaceholderText);
        lines->addWidget(tagline);
        row->addLayout(lines, 1);
        top->setAccessibleName(QString::fromStdString(AboutCopy::headLabel(model_.versionLine())));
        head.addRow(top);

        if (model_.hasUpdates())
            addUpdates();

        QFormLayout& help = addSection(AboutCopy::helpHeader, {AboutCopy::privacyStatement()});
        auto* site = linkButton(AboutCopy::siteLink(), this);
        connect(site, &QPushButton::clicked, this, [this] { model_.openSite(); });
        help.addRow(site);
        auto* mail = linkButton(AboutCopy::email(), this);
        connect(mail, &QPushButton::clicked, this, [this] { model_.email(); });
        help.addRow(mail);
        auto* privacy = linkButton(AboutCopy::privacy, this);
        connect(privacy, &QPushButton::clicked, this, [this] { model_.openPrivacy(); });
        help.addRow(privacy);
        auto* buttons = new QWidget(this);
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(8);
        auto* report = new QPushButton(qt(AboutCopy::performanceReport), buttons);
        report->setAccessibleName(qt(AboutCopy::performanceReport));
        connect(report, &QPushButton::clicked, this, [this] { model_.showPerformanceReport(); });
        buttonRow->addWidget(report);
        if (model_.canShowWelcome()) {
            buttonRow->addSpacing(8);
            auto* welcome = new QPushButton(qt(AboutCopy::showWelcomeAgain), buttons);
            welcome->setObjectName(QStringLiteral("showWelcomeAgain"));
            welcome->setAccessibleName(qt(AboutCopy::showWelcomeAgain));
            connect(welcome, &QPushButton::clicked, this, [this] { model_.showWelcomeAgain(); });
            buttonRow->addWidget(welcome);
        }
        buttonRow->addStretch(1);
        help.addRow(buttons);

        QFormLayout& libraries =
            addSection(AboutCopy::licencesHeader, {std::string(AboutCopy::licencesNote)});
        for (const LibraryLicence& licence : AboutPaneModel::licences()) {
            auto* link = linkButton(licence.name, this);
            std::error_code error;
            link->setEnabled(std::filesystem::is_regular_file(licence.file(), error));
            connect(link, &QPushButton::clicked, this, [this, &licence] { model_.openLicence(licence); });
            auto* kind = new QLabel(qt(licence.licence), this);
            kind->setForegroundRole(QPalette::PlaceholderText);
            libraries.addRow(link, kind);
        }
        finish();
    }

    ~AboutPaneView() override { model_.onChange = nullptr; }

private:
    // The status line, the automatic-check switch, and a row of the spinner and the buttons.
    void addUpdates() {
        QFormLayout& updates = addSection(AboutCopy::updatesHeader);
        line_ = new QLabel(this);
        line_->setObjectName(QStringLiteral("updateLine"));
        line_->setWordWrap(true);
        line_->setForegroundRole(QPalette::PlaceholderText);
        updates.addRow(line_);
        automatic_ = new QCheckBox(qt(UpdateCopy::automatic), this);
        automatic_->setAccessibleName(qt(UpdateCopy::automatic));
        connect(automatic_, &QCheckBox::toggled, this,
                [this](bool on) { model_.setChecksAutomatically(on); });
        updates.addRow(automatic_);
        auto* buttons = new QWidget(this);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        spinner_ = new QProgressBar(buttons);
        spinner_->setRange(0, 0);
        spinner_->setTextVisible(false);
        spinner_->setFixedSize(48, 10);
        row->addWidget(spinner_);
        row->addStretch(1);
        checkNow_ = new QPushButton(qt(UpdateCopy::checkNow), buttons);
        checkNow_->setAccessibleName(qt(UpdateCopy::checkNow));
        connect(checkNow_, &QPushButton::clicked, this, [this] { model_.checkNow(); });
        row->addWidget(checkNow_);
        reveal_ = new QPushButton(qt(UpdateCopy::showInFileManager), buttons);
        reveal_->setAccessibleName(qt(UpdateCopy::showInFileManager));
        connect(reveal_, &QPushButton::clicked, this, [this] { model_.showUpdateInFileManager(); });
        row->addWidget(reveal_);
        install_ = new QPushButton(buttons);
        install_->setDefault(true);
        connect(install_, &QPushButton::clicked, this, [this] { model_.install(); });
        row->addWidget(install_);
        updates.addRow(buttons);
        model_.onChange = [this] { showUpdates(); };
        showUpdates();
    }

    void showUpdates() {
        line_->setText(QString::fromStdString(model_.updateLine()));
        {
            const QSignalBlocker quiet(automatic_);
            automatic_->setChecked(model_.checksAutomatically());
        }
        spinner_->setVisible(model_.isChecking());
        checkNow_->setEnabled(!model_.isChecking());
        reveal_->setVisible(model_.canShowUpdateInFileManager());
        const auto title = model_.installTitle();
        install_->setVisible(title.has_value());
        if (title) {
            install_->setText(QString::fromStdString(*title));
            install_->setAccessibleName(install_->text());
        }
    }

    AboutPaneModel& model_;
    QLabel* line_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* install_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> AboutPaneModel::makeView(SettingsModel&) {
    return std::make_unique<AboutPaneView>(*this);
}

}  // namespace orvanta
