#include "app/presentation/sound_controller.h"

#include <random>

#include "app/presentation/sounds_copy.h"

namespace orvanta {

namespace Copy = PresentationCopy::Sounds;

SoundController::SoundController(Parts parts)
    : store_(parts.store),
      player_(parts.player),
      geometry_(std::move(parts.geometry)),
      scheduler_(parts.scheduler),
      clock_(std::move(parts.clock)),
      device_(std::move(parts.device)),
      random_(std::move(parts.random)),
      forcedOff_(parts.forcedOff),
      toMain_(std::move(parts.toMain)),
      buildQueue_(std::move(parts.buildQueue)) {
    pans_ = KeySoundMap::panTable(geometry_());
    if (player_ != nullptr) {
        auto post = weakToMain();
        player_->setOnConfigurationChange(
            [this, post](double rate) { post([this, rate] { configurationChanged(rate); }); });
    }
}

SoundController::~SoundController() {
    if (player_ != nullptr) {
        player_->setOnConfigurationChange(nullptr);
    }
}

std::function<void(std::function<void()>)> SoundController::weakToMain() {
    std::weak_ptr<bool> alive = alive_;
    Post post = toMain_;
    return [alive, post](std::function<void()> work) {
        post([alive, work = std::move(work)] {
            if (alive.lock()) {
                work();
            }
        });
    };
}

std::optional<SoundPack> SoundController::packInEffect() const {
    return studioPreview_ ? studioPreview_->pack : store_.sounds().pack;
}

void SoundController::apply() {
    if (inert()) {
        return;
    }
    const SoundSettings settings = store_.sounds();
    player_->setVolume(settings.volume());
    const std::optional<SoundPack> pack = packInEffect();
    if (pack && lifecycle_.state() == PlayerLifecycle::State::off) {
        refreshOutput();
        const std::optional<double> known = output_ ? output_->knownSampleRate() : std::nullopt;
        rate_ = known ? *known : player_->sampleRate();
    }
    const bool allowed =
        !paused_ && !asleep_ && (isPreviewing() || shown_ || settings.playWhen == SoundPlayWhen::always);
    run(lifecycle_.want(pack, allowed, rate_, clock_()));
}

void SoundController::run(const PlayerLifecycle::Commands& commands) {
    if (player_ == nullptr) {
        return;
    }
    PlayerLifecycle::Commands collected;
    bool starts = false;
    for (const auto& command : commands) {
        if (const auto* make = std::get_if<PlayerLifecycle::MakeBank>(&command)) {
            build(Build{make->pack, make->sampleRate, lifecycle_.buildNumber()});
        } else {
            starts = starts || std::holds_alternative<PlayerLifecycle::Start>(command);
            collected.push_back(command);
        }
    }
    if (!collected.empty()) {
        auto post = weakToMain();
        player_->perform(std::move(collected), [this, post, starts](bool ok) {
            if (ok && !starts) {
                return;
            }
            post([this, ok] {
                if (ok) {
                    changed();
                } else {
                    run(lifecycle_.startFailed());
                }
            });
        });
    }
    armRest();
    if (!commands.empty()) {
        changed();
    }
}

void SoundController::armRest() {
    const std::optional<double> deadline = lifecycle_.nextDeadline();
    if (!deadline) {
        scheduler_.cancel();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    scheduler_.schedule(std::max(*deadline - clock_(), 0.0), [this, alive] {
        if (alive.lock()) {
            run(lifecycle_.tick(clock_()));
        }
    });
}

void SoundController::build(const Build& request) {
    if (building_) {
        queued_ = request;  // only the newest waiting request waits
        return;
    }
    building_ = request;
    auto post = weakToMain();
    auto make = makeBank;
    // `this` is only used back on the main thread, and only while the controller lives.
    buildQueue_([this, post, make, request] {
        auto bank = std::make_shared<SoundBank>(make(request.pack, request.rate));
        post([this, bank, number = request.number] { built(std::move(*bank), number); });
    });
}

void SoundController::built(SoundBank bank, int number) {
    building_.reset();
    if (lifecycle_.isCurrent(number)) {
        player_->load(std::move(bank));
        run(lifecycle_.bankReady(clock_()));
    }
    if (queued_) {
        const Build next = *queued_;
        queued_.reset();
        if (lifecycle_.isCurrent(next.number)) {
            build(next);
        }
    }
}

void SoundController::key(const KeyEvent& event, TypingVisibility typing) {
    if (player_ == nullptr) {
        return;
    }
    const TypingVisibility atDown = heldTyping_.typing(event, typing);
    const PlayerLifecycle::State state = lifecycle_.state();
    if (state != PlayerLifecycle::State::running && state != PlayerLifecycle::State::resting) {
        return;
    }
    if (std::holds_alternative<MediaKeyEvent>(event) &&
        repeats_.isRepeat(event, heldKeys ? heldKeys() : std::optional<KeySet>())) {
        return;
    }
    const std::optional<KeySound> sound = KeySoundMap::sound(event, pans_, atDown);
    if (!sound) {
        return;
    }
    int& take = takes_[static_cast<std::size_t>(rawValue(sound->stroke))];
    const int thisTake = take;
    take = (take + 1) % SoundBank::takes;
    player_->play(*sound, thisTake, random_());
    if (sound->stroke == KeyStroke::down) {
        const PlayerLifecycle::Commands commands = lifecycle_.keyDown(clock_());
        if (!commands.empty()) {
            run(commands);
        } else if (!scheduler_.isArmed()) {
            armRest();
        }
    }
}

void SoundController::configurationChanged(double rate) {
    if (inert() || !(rate > 0)) {
        return;
    }
    rate_ = rate;
    refreshOutput();
    run(lifecycle_.configurationChanged(rate, clock_()));
}

void SoundController::refreshOutput() {
    if (packInEffect()) {
        output_ = device_();
    }
}

void SoundController::changed() {
    if (onChange) {
        onChange();
    }
}

void SoundController::settingsChanged() {
    apply();
}

void SoundController::boardChanged() {
    pans_ = KeySoundMap::panTable(geometry_());
}

void SoundController::pausedChanged(bool paused) {
    const std::optional<std::string> before = quietNote();
    paused_ = paused;
    apply();
    if (quietNote() != before) {
        changed();
    }
}

void SoundController::overlayShownChanged(bool shown) {
    const std::optional<std::string> before = quietNote();
    shown_ = shown;
    apply();
    if (quietNote() != before) {
        changed();
    }
}

void SoundController::systemWillSleep() {
    asleep_ = true;
    repeats_.reset();
    heldTyping_.reset();
    apply();
}

void SoundController::systemDidWake() {
    asleep_ = false;
    apply();
}

void SoundController::themeSoundChanged(const std::optional<std::string>& id) {
    const std::optional<SoundPack> named = id ? soundPackFromRawValue(*id) : std::nullopt;
    const std::optional<SoundPack> stored = store_.sounds().pack;
    // A theme picks among sounds that are on; it never turns them on or off.
    if (named && stored && *stored != *named) {
        store_.setSoundPack(*named);
        apply();
    }
}

void SoundController::preview(const std::optional<std::string>& id) {
    studioPreview_ = Preview{id ? soundPackFromRawValue(*id) : std::nullopt};
    apply();
}

void SoundController::endPreview() {
    if (studioPreview_) {
        studioPreview_.reset();
        apply();
    }
}

void SoundController::quit() {
    if (inert()) {
        return;
    }
    run(lifecycle_.quit());
    scheduler_.cancel();
    player_->waitForCommands();
}

bool SoundController::playsWhileHidden() const {
    if (inert()) {
        return false;
    }
    if (studioPreview_) {
        return studioPreview_->pack.has_value();
    }
    const SoundSettings settings = store_.sounds();
    return settings.pack && settings.playWhen == SoundPlayWhen::always;
}

std::optional<std::string> SoundController::note() const {
    if (!store_.sounds().pack) {
        return std::string(Copy::offNote);
    }
    if (lifecycle_.problem()) {
        return lifecycle_.problem();
    }
    if (!output_) {
        return std::nullopt;
    }
    switch (output_->transport) {
        case OutputDevice::Transport::bluetooth:
            return std::string(Copy::bluetoothNote);
        case OutputDevice::Transport::airPlay:
            return std::string(Copy::airPlayNote);
        case OutputDevice::Transport::hdmi:
        case OutputDevice::Transport::displayPort:
            return std::string(Copy::displayNote);
        default:
            return std::nullopt;
    }
}

std::optional<std::string> SoundController::quietNote() const {
    const SoundSettings settings = store_.sounds();
    if (!settings.pack) {
        return std::nullopt;
    }
    if (paused_) {
        return Copy::pausedNote();
    }
    if (shown_ || settings.playWhen == SoundPlayWhen::always) {
        return std::nullopt;
    }
    return std::string(Copy::hiddenNote);
}

std::optional<std::string> SoundController::lagNote() const {
    if (!store_.sounds().pack) {
        return std::nullopt;
    }
    const PlayerLifecycle::State state = lifecycle_.state();
    if (state != PlayerLifecycle::State::running && state != PlayerLifecycle::State::resting) {
        return std::nullopt;
    }
    if (player_ != nullptr && player_->bufferLags()) {
        return std::string(Copy::lagNote);
    }
    return std::nullopt;
}

std::vector<std::string> SoundController::reportLines() {
    if (!store_.sounds().pack || inert()) {
        return {std::string(Copy::reportOff)};
    }
    output_ = device_();
    const PlayerLifecycle::State state = lifecycle_.state();
    std::string first;
    if (lifecycle_.problem()) {
        first = *lifecycle_.problem();
    } else if (paused_) {
        first = Copy::reportPaused;
    } else {
        switch (state) {
            case PlayerLifecycle::State::off:
                first = Copy::reportHidden;
                break;
            case PlayerLifecycle::State::preparing:
                first = Copy::reportStarting;
                break;
            case PlayerLifecycle::State::resting:
                first = Copy::reportResting;
                break;
            case PlayerLifecycle::State::running:
                if (const std::optional<Percentiles> latency = player_->latency()) {
                    first = Copy::reportLatency(latency->p50, latency->p95, latency->count);
                } else {
                    first = Copy::reportNoSoundsYet;
                }
                break;
        }
    }
    std::string second;
    if (!output_) {
        second = Copy::reportNoOutput;
    } else if (state == PlayerLifecycle::State::running || state == PlayerLifecycle::State::resting) {
        second = Copy::reportOutput(output_->name, output_->transport, player_->outputFrames(),
                                    player_->bufferLags());
    } else {
        second = Copy::reportOutput(output_->name, output_->transport, std::nullopt, false);
    }
    return {first, second};
}

float SoundController::randomPitch() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<float> pitch(0.96f, std::nextafter(1.04f, 2.0f));
    return std::min(pitch(generator), 1.04f);
}

}  // namespace orvanta
