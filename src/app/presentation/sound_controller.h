#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/overlay/overlay_surfaces.h"
#include "audio/mapping/key_sound_map.h"
#include "audio/player/key_sound_player.h"
#include "audio/player/output_device.h"
#include "audio/player/player_lifecycle.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/presentation/typing_visibility.h"
#include "core/settings/presentation_settings.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// What key sounds need of the presentation settings store.
class SoundSettingsStore {
public:
    virtual ~SoundSettingsStore() = default;
    virtual SoundSettings sounds() const = 0;
    // Changes the sound pack and saves the settings.
    virtual void setSoundPack(SoundPack pack) = 0;
};

// The application's side of key sounds: hears every key event first, picks its sound and hands it to
// the player; follows the sound settings, the overlay's shown and paused state, sleep and the Theme
// Studio's preview; carries out the player lifecycle's commands, building banks in the background
// with the newest request winning; keeps the one rest timer; and says what the Sounds pane and the
// report show. Main thread only.
class SoundController final : public KeySoundSink {
public:
    using Post = std::function<void(std::function<void()>)>;

    struct Build {
        SoundPack pack = SoundPack::linear;
        double rate = 0;
        int number = 0;
        bool operator==(const Build&) const = default;
    };
    struct Preview {
        std::optional<SoundPack> pack;  // none previews silence
    };

    struct Parts {
        SoundSettingsStore& store;
        KeySoundPlayer* player = nullptr;  // none: the controller does nothing
        std::function<KeyboardGeometry()> geometry;
        OneShotScheduler& scheduler;  // the rest timer
        std::function<double()> clock;
        std::function<std::optional<OutputDevice::Info>()> device;
        std::function<float()> random;
        bool forcedOff = false;
        // Work handed back to the main thread, and the background queue banks are made on.
        Post toMain;
        Post buildQueue;
    };

    explicit SoundController(Parts parts);
    ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    // Every key event the overlay handles, before anything else sees it.
    void key(const KeyEvent& event, TypingVisibility typing) override;

    void settingsChanged();
    void boardChanged();
    void pausedChanged(bool paused);
    void overlayShownChanged(bool shown);
    void systemWillSleep();
    void systemDidWake();
    void themeSoundChanged(const std::optional<std::string>& id);
    void preview(const std::optional<std::string>& id);
    void endPreview();
    // Halts the engine and waits, at most a bounded time, until the player has run every command,
    // so the device is put back before the program ends.
    void quit();

    bool isPreviewing() const { return studioPreview_.has_value(); }
    bool playsWhileHidden() const;
    bool hasProblem() const { return lifecycle_.problem().has_value(); }
    std::optional<std::string> note() const;
    std::optional<std::string> quietNote() const;
    std::optional<std::string> lagNote() const;
    // Reads the output device again.
    void refreshOutput();
    std::vector<std::string> reportLines();

    // Uniform in 0.96...1.04 from the system's random source.
    static float randomPitch();

    std::function<std::optional<KeySet>()> heldKeys;
    std::function<void()> onChange;
    std::function<SoundBank(SoundPack, double)> makeBank = SoundBank::make;

    const PlayerLifecycle& lifecycle() const { return lifecycle_; }
    const std::optional<Build>& building() const { return building_; }
    const std::optional<Build>& queued() const { return queued_; }
    double rate() const { return rate_; }

private:
    bool inert() const { return player_ == nullptr || forcedOff_; }
    std::optional<SoundPack> packInEffect() const;
    void apply();
    void run(const PlayerLifecycle::Commands& commands);
    void armRest();
    void build(const Build& build);
    void built(SoundBank bank, int number);
    void configurationChanged(double rate);
    void changed();
    // Runs work on the main thread later, unless this controller has gone by then.
    std::function<void(std::function<void()>)> weakToMain();

    SoundSettingsStore& store_;
    KeySoundPlayer* player_;
    std::function<KeyboardGeometry()> geometry_;
    OneShotScheduler& scheduler_;
    std::function<double()> clock_;
    std::function<std::optional<OutputDevice::Info>()> device_;
    std::function<float()> random_;
    bool forcedOff_;
    Post toMain_;
    Post buildQueue_;

    PlayerLifecycle lifecycle_;
    bool shown_ = false;
    bool paused_ = false;
    bool asleep_ = false;
    std::optional<OutputDevice::Info> output_;
    PanTable pans_;
    std::array<int, 2> takes_{0, 0};
    SoundRepeats repeats_;
    HeldTyping heldTyping_;
    double rate_ = 0;
    std::optional<Build> building_;
    std::optional<Build> queued_;
    std::optional<Preview> studioPreview_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvanta
