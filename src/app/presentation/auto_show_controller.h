#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/overlay/overlay_surfaces.h"
#include "app/shell/presentation_store.h"
#include "core/log/log.h"
#include "core/shortcuts/front_app.h"
#include "recording/auto_show.h"
#include "recording/recording_debouncer.h"
#include "recording/screen_watcher.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// Shows the overlay by itself while a screen recorder is open or the screen is recorded and in listed
// applications, keeps it hidden in others, and remembers when the person hid it during a recording. The
// screen is watched only while the rule is on or the Recording pane is open; the watch reports changes,
// and the scheduler is armed only while a recording waits out its quiet spell. Main thread only.
class AutoShowController final : public VisibilityPolicy {
public:
    struct Status {
        enum class Kind { unavailable, off, idle, showing, dismissed, blocked };
        Kind kind = Kind::off;
        std::string app;  // the blocking application's name, for blocked

        bool operator==(const Status&) const = default;
    };

    AutoShowController(PresentationStore& store, ScreenWatcher watcher, OneShotScheduler& scheduler,
                       std::function<double()> clock, std::string ownBundleID, std::function<void()> changed);
    ~AutoShowController() override;
    AutoShowController(const AutoShowController&) = delete;
    AutoShowController& operator=(const AutoShowController&) = delete;

    void start();
    void stop();
    void settingsChanged();
    void frontAppChanged(const std::optional<FrontApp>& app);
    void paneOpenChanged(bool open);

    // What is known of the screen's capture, after the quiet spells.
    ScreenCapture capture() const;
    bool isAvailable() const { return watcher_.isAvailable(); }
    bool isWatching() const { return watching_; }
    const AutoShow& rules() const { return rules_; }

    bool isShown(bool personVisible) override { return rules_.isShown(personVisible); }
    bool personToggled(bool personVisible) override;

    Status status(bool personVisible) const;
    // The Recording pane's sentence; `keys` is the written show/hide hot key, if there is one.
    std::string statusLine(bool personVisible, const std::optional<std::string>& keys) const;

    std::function<void()> onStatusChange;

private:
    void watched(std::optional<ScreenCapture> raw);
    void sample(ScreenCapture raw);
    void quietSpellEnded();
    void debounced(ScreenCapture was);
    void updateWatch();
    void forgetRecording();
    RecordingSettings rulesSettings() const;
    void statusChanged();

    // Declared first: the watch's reports and the scheduler's action hold it weakly.
    std::shared_ptr<AutoShowController*> self_ = std::make_shared<AutoShowController*>(this);
    PresentationStore& store_;
    ScreenWatcher watcher_;
    std::function<double()> clock_;
    std::string ownBundleID_;
    std::function<void()> changed_;
    RecordingSettings settings_;
    AutoShow rules_;
    // Something watched (a recorder open or the screen recorded), and the screen recorded: each ends
    // only after a quiet spell, so that a recorder started again or a missed look is one recording.
    RecordingDebouncer watchedDebouncer_;
    RecordingDebouncer recordedDebouncer_;
    // What the watch reported last, sampled again when a quiet spell is over.
    ScreenCapture lastReport_ = ScreenCapture::none;
    OneShotScheduler& scheduler_;
    std::shared_ptr<void> watch_;
    // Reports of an ended watch may still be on their way: each watch has its own number.
    unsigned watchNumber_ = 0;
    bool watching_ = false;
    bool running_ = false;
    bool paneOpen_ = false;
    Logger log_{LogCategory::recording};
};

std::string_view caseName(AutoShowController::Status::Kind kind);

}  // namespace orvanta
