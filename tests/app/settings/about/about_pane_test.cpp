#include "app/settings/about/about_pane.h"

#include <QPushButton>
#include <QUrl>

#include "app/settings/frame/settings_fixture.h"
#include "updates/update_copy.h"

namespace orvanta::testing {
namespace {

JSONObject info(std::optional<JSONValue> shortVersion, std::optional<JSONValue> build) {
    JSONObject object;
    if (shortVersion)
        object.emplace("CFBundleShortVersionString", *shortVersion);
    if (build)
        object.emplace("CFBundleVersion", *build);
    return object;
}

TEST(AboutPane, TheVersionLineTakesOnlyTextsThatAreNotEmpty) {
    const struct {
        std::optional<JSONValue> version, build;
        const char* line;
    } cases[] = {
        {JSONValue("1.0"), JSONValue("100"), "Version 1.0 (100)"},
        {JSONValue("1.0"), std::nullopt, "Version 1.0"},
        {std::nullopt, JSONValue("100"), "Build 100"},
        {std::nullopt, std::nullopt, "A development build"},
        {JSONValue(""), JSONValue(""), "A development build"},
        {JSONValue("1.0"), JSONValue(100.0), "Version 1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        AboutPaneModel model(info(c.version, c.build), {}, {});
        EXPECT_EQ(model.versionLine(), c.line);
    }
    EXPECT_EQ(AboutCopy::headLabel("Version 1.0 (100)"), "Orvanta, Version 1.0 (100)");
}

TEST(AboutPane, TheBuildIsAWholeNumberOrZero) {
    const struct {
        std::optional<JSONValue> build;
        int64_t number;
    } cases[] = {
        {JSONValue("42"), 42}, {JSONValue("+42"), 42},
        {JSONValue("-7"), -7}, {JSONValue(""), 0},
        {JSONValue("1.2"), 0}, {JSONValue("+"), 0},
        {JSONValue("+-3"), 0}, {JSONValue("99999999999999999999"), 0},
        {JSONValue(42.0), 0},  {std::nullopt, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutPaneModel::build(info(JSONValue("1.0"), c.build)), c.number);
}

TEST(AboutPane, LinksOpenTheSiteTheMailAddressThePrivacyPageAndTheLicences) {
    std::vector<QString> opened;
    int reports = 0;
    AboutPaneModel model(
        {}, [&](const QUrl& url) { opened.push_back(url.toString()); }, [&] { ++reports; });
    model.openSite();
    model.email();
    model.openPrivacy();
    model.showPerformanceReport();
    EXPECT_EQ(opened,
              (std::vector<QString>{"https://orvanta.brindlewick.com/", "mailto:support@brindlewick.com",
                                    "https://orvanta.brindlewick.com/privacy.html"}));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(AboutCopy::siteLink(), "orvanta.brindlewick.com");
    EXPECT_FALSE(model.canShowWelcome());
    model.showWelcomeAgain();  // nothing to show

    // Every library listed names a licence, and the texts are where Debian keeps them.
    for (const LibraryLicence& licence : AboutPaneModel::licences()) {
        SCOPED_TRACE(std::string(licence.name));
        EXPECT_FALSE(licence.licence.empty());
        EXPECT_TRUE(model.openLicence(licence));
        EXPECT_TRUE(opened.back().startsWith("file:///usr/share/doc/"));
    }
    EXPECT_FALSE(model.openLicence({"Nothing", "none", "no-such-package-here"}));
}

// The Updates section follows the updater: its line, the switch stored whole and passed on, the install
// title while a package is ready, and a listener that was there before keeps being told first.
TEST(AboutPane, TheUpdatesSectionFollowsTheUpdater) {
    struct Preference final : UpdatePreferences {
        bool checksForUpdates() const override { return on; }
        bool on = true;
    };
    auto preference = std::make_shared<Preference>();
    std::function<void(UpdateResult)> pending;
    std::vector<double> wakes;
    UpdateController::Parts parts;
    parts.check = [&](std::function<void(UpdateResult)> done) { pending = std::move(done); };
    parts.preferences = preference;
    parts.now = [] { return 0.0; };
    parts.schedule = [&](double at, std::function<void()>) { wakes.push_back(at); };
    auto updates = std::make_shared<UpdateController>(std::move(parts));
    std::vector<std::string> order;
    updates->onChange = [&](const UpdateState&) { order.push_back("earlier"); };

    AboutPaneModel model({}, {}, {});
    int stored = 0;
    model.attachUpdates({updates,
                         [&] { return preference->on; },
                         [&](bool on) {
                             ++stored;
                             preference->on = on;
                         },
                         {}});
    model.onChange = [&] { order.push_back("pane"); };
    EXPECT_EQ(model.updateLine(), "Orvanta checks for updates once a day.");
    model.setChecksAutomatically(false);
    model.setChecksAutomatically(false);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(model.updateLine(), UpdateCopy::off);
    model.setChecksAutomatically(true);
    EXPECT_EQ(wakes.size(), 1u);  // switched on: the daily wake-up is armed

    order.clear();
    model.checkNow();
    EXPECT_TRUE(model.isChecking());
    EXPECT_EQ((std::vector<std::string>{"earlier", "pane"}), order);
    AppcastItem item;
    item.shortVersion = "1.4.2";
    pending(UpdateReady{item, "/tmp/Orvanta-1.4.2.deb"});
    EXPECT_FALSE(model.isChecking());
    EXPECT_EQ(model.installTitle(), "Install Version 1.4.2…");
    EXPECT_EQ(model.updateLine(), "Version 1.4.2 is ready to install.");
    EXPECT_FALSE(model.canShowUpdateInFileManager());
}

class AboutPaneViewTest : public SettingsTest {};

TEST_F(AboutPaneViewTest, TheWelcomeButtonShowsOnlyWithAFirstRunToShow) {
    int shown = 0;
    AboutPaneModel without({}, nullptr, nullptr);
    EXPECT_EQ(without.makeView(*settings)->findChild<QPushButton*>("showWelcomeAgain"), nullptr);
    AboutPaneModel with({}, nullptr, nullptr, [&] { ++shown; });
    auto view = with.makeView(*settings);
    auto* button = view->findChild<QPushButton*>("showWelcomeAgain");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), AboutCopy::showWelcomeAgain);
    button->click();
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace orvanta::testing
