#include "app/presentation/auto_show_controller.h"

#include <algorithm>

#include "app/presentation/presentation_copy.h"

namespace orvanta {

AutoShowController::AutoShowController(PresentationStore& store, ScreenWatcher watcher,
                                       OneShotScheduler& scheduler, std::function<double()> clock,
                                       std::string ownBundleID, std::function<void()> changed)
    : store_(store),
      watcher_(std::move(watcher)),
      clock_(std::move(clock)),
      ownBundleID_(std::move(ownBundleID)),
      changed_(std::move(changed)),
      settings_(store_.value().recording),
      rules_(rulesSettings()),
      scheduler_(scheduler) {
    if (!watcher_.isAvailable())
        log_.notice(
            "auto-show: screen recording cannot be detected on this computer; the recording rule is off");
}

AutoShowController::~AutoShowController() {
    scheduler_.cancel();
}

RecordingSettings AutoShowController::rulesSettings() const {
    RecordingSettings seen = settings_;
    seen.showWhenRecording = seen.showWhenRecording && watcher_.isAvailable();
    return seen;
}

void AutoShowController::statusChanged() {
    if (onStatusChange)
        onStatusChange();
}

void AutoShowController::start() {
    running_ = true;
    updateWatch();
}

void AutoShowController::stop() {
    running_ = false;
    updateWatch();
}

void AutoShowController::settingsChanged() {
    if (store_.value().recording == settings_)
        return;
    settings_ = store_.value().recording;
    rules_.update(rulesSettings());
    updateWatch();
    if (changed_)
        changed_();
    statusChanged();
}

void AutoShowController::frontAppChanged(const std::optional<FrontApp>& app) {
    std::optional<std::string> bundleID;
    if (app)
        bundleID = app->bundleID;
    if (bundleID == ownBundleID_)
        return;  // the program's own windows keep the application before them in force
    rules_.frontAppChanged(bundleID);
    if (changed_)
        changed_();
    statusChanged();
}

void AutoShowController::paneOpenChanged(bool open) {
    paneOpen_ = open;
    updateWatch();
    statusChanged();
}

bool AutoShowController::personToggled(bool personVisible) {
    const bool choice = rules_.personToggled(personVisible);
    statusChanged();
    return choice;
}

ScreenCapture AutoShowController::capture() const {
    if (recordedDebouncer_.isRecording)
        return ScreenCapture::recording;
    return watchedDebouncer_.isRecording ? ScreenCapture::recorderOpen : ScreenCapture::none;
}

void AutoShowController::watched(std::optional<ScreenCapture> raw) {
    if (raw)
        sample(*raw);
}

void AutoShowController::quietSpellEnded() {
    // Armed only while the last report was less than what counts: the watch reports nothing while that holds.
    sample(lastReport_);
}

void AutoShowController::sample(ScreenCapture raw) {
    const ScreenCapture was = capture();
    lastReport_ = raw;
    const double now = clock_();
    watchedDebouncer_.sample(raw != ScreenCapture::none, now);
    recordedDebouncer_.sample(raw == ScreenCapture::recording, now);
    debounced(was);
}

void AutoShowController::debounced(ScreenCapture was) {
    // A timer that fired a little early finds the spell not over yet and is armed for the rest of it.
    std::optional<double> deadline = watchedDebouncer_.deadline();
    if (const auto recorded = recordedDebouncer_.deadline(); recorded && (!deadline || *recorded < *deadline))
        deadline = recorded;
    if (deadline) {
        scheduler_.schedule(*deadline - clock_(), [weak = std::weak_ptr<AutoShowController*>(self_)] {
            if (auto self = weak.lock())
                (*self)->quietSpellEnded();
        });
    } else {
        scheduler_.cancel();
    }
    const ScreenCapture now = capture();
    if (now == was)
        return;
    rules_.captureChanged(now);
    log_.notice("auto-show: {}", now == ScreenCapture::recording      ? "recording on"
                                 : now == ScreenCapture::recorderOpen ? "screen recorder open"
                                                                      : "recording off");
    if (changed_)
        changed_();
    statusChanged();
}

void AutoShowController::updateWatch() {
    const bool wanted = running_ && watcher_.isAvailable() && (settings_.showWhenRecording || paneOpen_);
    if (wanted == watching_)
        return;
    watching_ = wanted;
    const unsigned number = ++watchNumber_;
    if (wanted) {
        watch_ = watcher_.watch(
            [weak = std::weak_ptr<AutoShowController*>(self_), number](std::optional<ScreenCapture> raw) {
                if (auto self = weak.lock(); self && (*self)->watchNumber_ == number)
                    (*self)->watched(raw);
            });
        return;
    }
    watch_.reset();
    scheduler_.cancel();
    forgetRecording();
}

void AutoShowController::forgetRecording() {
    const ScreenCapture was = capture();
    watchedDebouncer_.reset();
    recordedDebouncer_.reset();
    lastReport_ = ScreenCapture::none;
    if (was == ScreenCapture::none)
        return;
    rules_.captureChanged(ScreenCapture::none);
    log_.notice("auto-show: recording off (not watched)");
    if (changed_)
        changed_();
    statusChanged();
}

AutoShowController::Status AutoShowController::status(bool personVisible) const {
    using Kind = Status::Kind;
    if (!watcher_.isAvailable())
        return {Kind::unavailable, {}};
    if (!settings_.showWhenRecording)
        return {Kind::off, {}};
    if (capture() == ScreenCapture::none)
        return {Kind::idle, {}};
    if (rules_.isShown(personVisible))
        return {Kind::showing, {}};
    if (rules_.settings.showWhenRecording && rules_.watched() && rules_.dismissedRecording)
        return {Kind::dismissed, {}};
    if (const AppRef* entry = rules_.blockingEntry())
        return {Kind::blocked, entry->name};
    return {Kind::blocked, rules_.front.value_or("")};
}

std::string AutoShowController::statusLine(bool personVisible, const std::optional<std::string>& keys) const {
    namespace Copy = PresentationCopy::Recording;
    const Status now = status(personVisible);
    const bool recorded = capture() == ScreenCapture::recording;
    switch (now.kind) {
        case Status::Kind::unavailable:
            return Copy::statusUnavailable(keys);
        case Status::Kind::off:
            return std::string(Copy::statusOff);
        case Status::Kind::idle:
            return std::string(Copy::statusIdle);
        case Status::Kind::showing:
            return std::string(Copy::statusShowing(recorded));
        case Status::Kind::dismissed:
            return Copy::statusDismissed(keys, recorded);
        case Status::Kind::blocked:
            return Copy::statusBlocked(now.app, keys, recorded);
    }
    return {};
}

std::string_view caseName(AutoShowController::Status::Kind kind) {
    using Kind = AutoShowController::Status::Kind;
    switch (kind) {
        case Kind::unavailable:
            return "unavailable";
        case Kind::off:
            return "off";
        case Kind::idle:
            return "idle";
        case Kind::showing:
            return "showing";
        case Kind::dismissed:
            return "dismissed";
        case Kind::blocked:
            return "blocked";
    }
    return "";
}

}  // namespace orvanta
