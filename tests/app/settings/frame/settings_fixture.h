#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QLabel>

#include "app/overlay/coordinator_fixture.h"
#include "app/settings/frame/settings_model.h"
#include "app/settings/frame/settings_window_controller.h"
#include "support/app_test_support.h"
#include "support/fake_settings_host.h"

namespace orvanta::testing {

// A pane that writes what it is told into a journal shared by the test.
class JournalPane final : public SettingsPaneModel {
public:
    JournalPane(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

    std::unique_ptr<QWidget> makeView(SettingsModel&) override {
        return std::make_unique<QLabel>(QString::fromStdString(name_));
    }
    void paneAppeared() override { journal_.push_back(name_ + " appeared"); }
    void paneDisappeared() override { journal_.push_back(name_ + " disappeared"); }
    void opening(const std::optional<AppCandidate>& app) override {
        journal_.push_back(name_ + " opening" + (app ? " " + app->bundleID : ""));
    }
    void windowClosing() override { journal_.push_back(name_ + " closing"); }
    int preferredHeight() const override { return height; }

    int height = 0;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class SettingsTest : public CoordinatorTest {
protected:
    void SetUp() override {
        make();
        settings = std::make_unique<SettingsModel>(*coordinator);
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }
    JournalPane& attach(SettingsPane pane) {
        auto made = std::make_shared<JournalPane>(std::string(rawValue(pane)), journal);
        settings->attach(pane, made);
        return *made;
    }
    SettingsWindowController& controller() {
        if (!window)
            window = std::make_unique<SettingsWindowController>(*settings, host);
        return *window;
    }

    std::vector<std::string> journal;
    FakeSettingsHost host;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<SettingsWindowController> window;
};

}  // namespace orvanta::testing
