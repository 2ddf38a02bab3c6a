#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/settings/presentation/presentation_panes_model.h"

namespace orvanta::testing {

// Presentation aids whose answers the test sets and whose calls it reads back in a journal.
class FakePresentationAids final : public PresentationAids {
public:
    void togglePause() override { journal.push_back("toggle pause"); }
    bool secureInputOn() const override { return secureInput; }
    std::optional<std::string> secureInputOwner() const override { return owner; }
    void privacyPaneOpen(bool open) override { journal.push_back(open ? "privacy open" : "privacy closed"); }
    std::optional<std::string> privacyNote() const override { return unrecognised; }
    bool spotlightOn() const override { return spotlight; }
    void toggleSpotlight() override {
        spotlight = !spotlight;
        journal.push_back("toggle spotlight");
    }
    void spotlightPressed() override { journal.push_back("spotlight pressed"); }
    void spotlightReleased() override { journal.push_back("spotlight released"); }
    bool recordingAvailable() const override { return available; }
    AutoShowController::Status recordingStatus(bool) const override { return status; }
    std::string recordingStatusLine(bool, const std::optional<std::string>& keys) const override {
        return "status with " + keys.value_or("no keys");
    }
    void recordingPaneOpen(bool open) override {
        journal.push_back(open ? "recording open" : "recording closed");
    }
    bool soundHasProblem() const override { return problem; }
    std::optional<std::string> soundNote() const override { return note; }
    std::optional<std::string> soundQuietNote() const override { return quiet; }
    std::optional<std::string> soundLagNote() const override { return lag; }
    void refreshSoundOutput() override { journal.push_back("refresh output"); }

    bool secureInput = false;
    std::optional<std::string> unrecognised;
    std::optional<std::string> owner;
    bool spotlight = false;
    bool available = true;
    AutoShowController::Status status;
    bool problem = false;
    std::optional<std::string> note;
    std::optional<std::string> quiet;
    std::optional<std::string> lag;
    std::vector<std::string> journal;
};

}  // namespace orvanta::testing
