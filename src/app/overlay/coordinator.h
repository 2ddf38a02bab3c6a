#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/overlay/coordinator_services.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/shell/perf_meter.h"
#include "app/shell/settings_store.h"
#include "core/faces/face_state.h"
#include "core/keys/fn_triple_tap.h"
#include "core/keys/key_state.h"
#include "core/layers/layer_gate.h"
#include "core/pill/input_method_hold.h"
#include "core/pill/pill_classifier.h"
#include "core/pill/pill_model.h"
#include "core/pill/pill_repeats.h"
#include "core/presentation/privacy_rules.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// A look picked through the overlay's selections: a theme id or a mode.
struct LookPick {
    struct ThemePick {
        std::string id;
        bool operator==(const ThemePick&) const = default;
    };
    struct ModePick {
        OverlayMode mode;
        bool operator==(const ModePick&) const = default;
    };
    std::variant<ThemePick, ModePick> value;

    static LookPick theme(std::string id) { return {ThemePick{std::move(id)}}; }
    static LookPick mode(OverlayMode mode) { return {ModePick{mode}}; }
    bool operator==(const LookPick&) const = default;
};

// One of the three size choices of the menus.
struct OverlaySize {
    const char* title;
    double unit;       // the board's key unit in points
    double pillScale;  // the pill's scale
};

// What the coordinator is made with; every closure is asked on the main thread.
struct CoordinatorParts {
    std::shared_ptr<BoardSurface> surface;
    SettingsStore* settings = nullptr;
    OneShotScheduler* scheduler = nullptr;
    DrawingTransactions* transactions = nullptr;
    // Now in seconds; every time handed to a state machine comes from it.
    std::function<double()> clock;
    // Whether the system reports the key down at this moment; the sweep of lost releases asks it.
    std::function<bool(KeyID)> isKeyDown;
    std::function<LegendSet()> legendsProvider;
    std::function<PhysicalStandard()> standardProvider;
    bool isLaptop = false;
    std::function<bool()> capsLockOn;
    // Nanoseconds of the uptime clock, the clock of key-event time stamps.
    std::function<uint64_t()> uptimeNs;
    std::function<bool()> secureInputOn;
    // A theme by id: the theme library's, else the built-in catalogue's.
    std::function<std::optional<Theme>(const std::string&)> resolveTheme;
    std::weak_ptr<VisibilityPolicy> visibilityPolicy;
    // The keymap the keys arrive in, which the pill spells them with; without it, the legends' typing.
    std::shared_ptr<TypingInForce> typingInForce;
};

// The one owner of the overlay's state. Every key event, board click and pointer press becomes board and
// pill state here, under one timer, with all the drawing of one key event in one transaction. Main thread
// only; the application shell makes exactly one.
class Coordinator final {
public:
    static constexpr double holdDelay = 0.4;
    static constexpr double sweepAfter = 1.5;
    static constexpr double fnTripleTapWindow = 0.6;
    static constexpr double noticeSeconds = 3;
    // Modifiers of a combination that may start a two-step shortcut: command, control, function.
    static constexpr KeyModifiers chordStarters{1 | 8 | 16};
    static const std::array<OverlaySize, 3>& sizes();

    explicit Coordinator(CoordinatorParts parts);
    ~Coordinator();
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Wiring, each once.
    void attach(std::shared_ptr<PillSurface> pill, std::shared_ptr<ShortcutBookReader> book,
                std::function<bool()> textInputFocused, std::function<TopRowMode()> topRow);
    void attach(std::shared_ptr<ShortcutBookReader> book);
    void attach(std::shared_ptr<LayerControlling> layers);
    void attach(std::shared_ptr<KeySoundSink> sounds);

    // Input.
    void handle(const KeyEvent& event);
    // A key typed by clicking the board; `flags` is the raw flag mask of its synthetic key-down.
    void clicked(KeyID key, uint64_t flags, bool isRepeat);
    void pointerPressed();
    void resetKeys();
    void tapReenabled() { resetKeys(); }
    // A pointer click to caption on the pill, as its pill entry.
    void mouseClicked(const PillInput& click);
    void latchesChanged(const KeySet& latched);
    void shortcutsChanged();
    void layerRan(const Layer& layer, KeyID key);
    void showNotice(const std::string& text);
    // What the input method tells of the keys it takes and the text it commits: while it may compose text
    // of its own, the pill shows that text and never the letters of the keys it took.
    void inputMethodSaid(const InputMethodNews& news);
    void recordCPUSample();

    // Visibility, privacy and pause.
    bool isVisible() const { return shown(); }
    // Hidden now only while it stands aside for a window of the program's own.
    bool standsAside() const;
    void toggleVisible();
    void showIfHidden();
    // What a command asks for is kept as asked, whatever window of ours stands in front: whether the
    // overlay counts as shown for a command (shown, or standing aside from showing), a command's toggle,
    // and its show.
    bool shownAsAsked() const { return shown() || standsAside(); }
    void toggleAsAsked();
    void showAsAsked();
    void setVisibilityPolicy(std::weak_ptr<VisibilityPolicy> policy);
    void visibilityPolicyChanged();
    const std::weak_ptr<VisibilityPolicy>& visibilityPolicy() const { return policy_; }
    void set(const PrivacyState& privacy);
    void permissionChanged(bool trusted);

    // Configuration and selections.
    void reloadSettings();
    void select(const std::string& themeID);
    void select(OverlayMode mode);
    void selectUnit(double unit);
    void selectSize(int index);
    void select(std::optional<KeyboardModel> model);
    void select(StandardChoice standard);
    void select(const PillSettings& pill);
    void select(const CheatsheetSettings& cheatsheets);
    void themesChanged();
    void inputSourceChanged();
    void boardFrameChanged(const ScreenRect& frame);

    // Temporary theme, temporary layer and preview.
    void setTemporaryTheme(const std::optional<Theme>& theme);
    void setTemporaryLayer(const std::optional<Layer>& layer);
    void preview(const std::optional<Combo>& combo);

    // Reading.
    const KeySet& pressedKeys() const { return keyState_.snapshot().pressed; }
    const PerfMeter& perf() const { return perf_; }
    const PrivacyState& privacy() const { return privacy_; }
    const KeySet& latches() const { return latches_; }
    LayerTapReport layerTapReport() const;
    const BoardFace& face() const { return faceState_.face(); }
    // Whether the key shows on the overlay, or would while the overlay stands aside.
    bool shows(KeyID key) const;
    KeyStateSnapshot privacyFiltered(const KeyStateSnapshot& snapshot) const;
    bool pillActive() const;
    bool showsBoard() const;
    const OverlaySettings& settings() const { return store_.value(); }
    OverlayMode mode() const { return store_.value().mode; }
    const Theme& currentTheme() const { return theme_; }
    const std::string& currentThemeID() const { return theme_.id; }
    const Theme& savedTheme() const { return announcedTheme_; }
    const std::string& savedThemeID() const { return announcedTheme_.id; }
    const LegendSet& currentLegends() const { return legends_; }
    const KeyboardGeometry& geometry() const { return geometry_; }
    bool topRowPrintsMedia() const { return topRowPrintsMedia_; }
    std::optional<int> boardSizeIndex() const;
    std::optional<int> selectedSize() const;
    const std::optional<Theme>& temporaryTheme() const { return temporaryTheme_; }
    const std::optional<Layer>& temporaryLayer() const { return temporaryLayer_; }
    const std::optional<Combo>& previewCombo() const { return previewCombo_; }
    const PillModel& pillModel() const { return pillModel_; }

    static PillTextFace pillTextFace(const Theme& theme);
    // What the settings draw: the chosen model (where none is chosen, the laptop's own or else the
    // desktop keyboard), the chosen standard (the layout's own when automatic) and the saved theme (a
    // theme that is not found gives the default). The first picture is drawn in these, so that the
    // board is styled once.
    static KeyboardModel boardModel(const OverlaySettings& settings, bool isLaptop);
    static PhysicalStandard boardStandard(StandardChoice choice,
                                          const std::function<PhysicalStandard()>& detect);
    static Theme savedTheme(const std::string& id,
                            const std::function<std::optional<Theme>(const std::string&)>& resolve);
    // The held modifier keys a raw event-flag mask describes.
    static KeySet heldKeys(uint64_t flags);
    // A combination's key and the left-hand key of each of its modifiers.
    static KeySet keys(const Combo& combo);

    // Settable by other parts of the program.
    bool fnTripleTapEnabled = false;
    // Told of every key event (typed or clicked on the board) before the board, the pill or a sound
    // sees it, so that privacy can be decided for the key itself.
    std::function<void(const KeyEvent&)> onKeyArriving;
    std::function<bool()> ownWindowIsKey;
    std::function<void(bool)> onShownChange;
    std::function<void()> onBoardChanged;
    std::function<void()> onShownKeysChanged;
    std::function<void()> onPreviewEnded;
    std::function<void()> onSettingsChanged;
    std::function<void(const LookPick&)> onLookPicked;
    std::function<void(const Theme&)> onThemeChanged;
    std::function<bool(const std::string&)> temporaryLayerApps;

private:
    class LiveKeys final : public LiveKeyState {
    public:
        explicit LiveKeys(const std::function<bool(KeyID)>& isDown) : isDown_(isDown) {}
        bool isDown(KeyID key) const override { return isDown_ && isDown_(key); }

    private:
        const std::function<bool(KeyID)>& isDown_;
    };

    bool shown() const;
    bool personVisible() const { return store_.value().visible; }
    void store(OverlaySettings value);

    // Drawing, each inside the event's outer transaction when one is running.
    void openKeyTransaction();
    void render(std::optional<uint64_t> latencyFrom);
    void rebuildFace();
    void renderPill();
    void armTimer();
    void tick();
    void releaseLayerModifiersIfNeeded(const KeyEvent& event);
    void layerRoutesChanged();
    void presented(uint64_t eventTimestampNs);

    // Faces.
    KeySet heldModifiers() const;
    KeySet boardKeys() const;
    CharacterLayer boardLayer() const;
    // Alt selects no level on X11: only a level-three key held brings the option legends.
    CharacterLayer typedLayer(CharacterLayer layer) const;
    // The legends' layer as privacy lets the board show it.
    CharacterLayer privateLayer(CharacterLayer layer) const;
    void legendsChanged();
    // While a Compose key's sequence is pending, the key goes to it: true when it took the key.
    bool composingTakes(const KeyEvent& event, const KeySet& held, const KeyTyping* typing, bool capsLock,
                        bool repeat, bool typingVisible, bool dotted, double now);
    KeyStateSnapshot boardSnapshot() const;
    bool heldModifiersChanged() const;
    void clearFaceIfHidden();
    void restartWithConfiguration();
    std::optional<LayerFace> temporaryLayerFace() const;
    std::optional<LayerFace> layerFace(const UUID& id) const;

    // Whether the outputs may hear this key event; notes the keys that went down unheard.
    bool hears(const KeyEvent& event);

    // The pill.
    void syncPill();
    void feedPill(const KeyEvent& event, const KeySet& held, double now, bool typingVisible, bool repeated);
    bool noteTyping(const KeyEvent& event, const KeySet& before);
    // Whether the input method may take the key that the pill would show as `answer`: it is held then.
    bool inputMethodHolds(const PillInput& answer, const KeyEvent& event, const KeySet& held) const;
    // Gives the pill what the input method's hold let go, as privacy lets it show; whether it changed.
    bool applyInputMethod(double now);

    // Visibility.
    // Tells onShownChange when whether the overlay is on screen differs from what it was last told.
    void announceShown();
    void applyShown(bool keepingPreview);
    // Stores the person's choice when it changed, and puts the overlay where the rules then have it.
    void keepVisible(bool choice);
    // A previewed combination brings the board up where the policy lets it.
    bool previewShowsBoard() const;

    // Configuration.
    void applyConfiguration();
    void applyPillConfiguration();
    Theme resolveSaved() const;
    void endPreview();

    std::shared_ptr<BoardSurface> surface_;
    SettingsStore& store_;
    OneShotScheduler& scheduler_;
    DrawingTransactions& transactions_;
    std::function<double()> clock_;
    std::function<bool(KeyID)> isKeyDown_;
    std::function<LegendSet()> legendsProvider_;
    std::function<PhysicalStandard()> standardProvider_;
    bool isLaptop_;
    std::function<bool()> capsLockOn_;
    std::function<uint64_t()> uptimeNs_;
    std::function<bool()> secureInputOn_;
    std::function<std::optional<Theme>(const std::string&)> resolveTheme_;
    std::weak_ptr<VisibilityPolicy> policy_;

    KeyState keyState_{holdDelay, sweepAfter};
    FnTripleTap fnTripleTap_{fnTripleTapWindow};
    LegendSet legends_;
    Theme theme_;
    Theme announcedTheme_;
    std::optional<Theme> temporaryTheme_;
    std::optional<Layer> temporaryLayer_;
    KeyboardGeometry geometry_;
    bool topRowPrintsMedia_ = true;
    std::optional<ScreenRect> boardFrame_;

    std::shared_ptr<PillSurface> pill_;
    // The pointer rests on the pill or its grip: its chips wait.
    bool pillRested_ = false;
    // When this rest's chips would have left, once their time ran out; that the rest lasted past it is
    // said once a rest.
    std::optional<double> restGoneAt_;
    bool restOutlived_ = false;
    // The press of the key held now, and whether its repeats were said to have outlasted its chip.
    std::optional<double> heldSince_;
    bool heldPastChip_ = false;
    // Whether a key that came while the overlay stands aside was said, once a standing aside.
    bool keysAsideTold_ = false;
    std::shared_ptr<ShortcutBookReader> book_;
    std::shared_ptr<LayerControlling> layers_;
    std::shared_ptr<KeySoundSink> sounds_;
    std::function<bool()> textInputFocused_;
    std::function<TopRowMode()> topRow_;

    PillModel pillModel_;
    PillRepeats pillRepeats_;
    InputMethodHold inputMethodHold_;
    std::optional<Combo> chordFirst_;
    std::shared_ptr<TypingInForce> typingInForce_;
    uint32_t deadKeyState_ = 0;
    // The typing the pending dead-key state belongs to.
    const KeyTyping* deadKeyTyping_ = nullptr;
    std::optional<FrontApp> deadKeyApp_;

    FaceState faceState_;
    KeySet latches_;
    std::optional<FaceLabels> appliedFace_;
    // The kind of face the log last named (the index of BoardFace's alternative).
    std::size_t loggedFace_ = 0;
    KeySet faceHeld_;
    CharacterLayer renderedLayer_ = CharacterLayer::base;
    std::optional<Combo> previewCombo_;

    LayerGate mirror_;
    PerfMeter perf_;
    PrivacyState privacy_;
    bool shownApplied_ = false;
    bool needsPermission_ = false;
    KeySet typedDown_;
    KeySet hiddenDown_;
    // Keys that went down while nothing but the key state could hear them, until they are let go.
    KeySet secretDown_;

    int keyDepth_ = 0;
    bool keyTransactionOpen_ = false;
};

}  // namespace orvanta
