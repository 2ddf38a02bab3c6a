#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/overlay/coordinator_fixture.h"
#include "core/keys/event_tap.h"
#include "core/legends/legend_provider.h"
#include "core/text/unicode.h"
#include "input/x11/x11_tap_system.h"
#include "input/xkb/input_source.h"
#include "input/xkb/keymap_in_force.h"
#include "support/cannot_run.h"
#include "support/x11_key_test.h"
#include "support/x11_test_env.h"

// Last: Xlib's macros would break the toolkit's headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace orvanta {
namespace {

// An X client as applications are: a window with the keyboard's focus that spells every key press it
// gets from the server's keymap of that moment, composing through libxkbcommon's tables of the locale as
// the toolkits that use them do (a sequence that goes nowhere types nothing; the key that ends it is the
// input method's). Navigation keys are written [Name], with Shift in front ([Shift+Home]) where Shift
// is held: the application gets it with the key and extends a selection, whether or not Shift took the
// keypad from its digits to the key.
class SpellingClient {
public:
    explicit SpellingClient(testing::PollLoop& loop) : loop_(loop), display_(testing::openDisplay()) {
        Display* d = display_.get();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(d, window_, KeyPressMask | StructureNotifyMask);
        XkbSelectEvents(d, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                        XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        XkbQueryExtension(d, &opcode, &xkbEvent_, &error, &major, &minor);
        XMapWindow(d, window_);
        XEvent event;
        do
            XNextEvent(d, &event);
        while (event.type != MapNotify);
        XSetInputFocus(d, window_, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        table_ = xkb_compose_table_new_from_locale(context_, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
        compose_ = table_ ? xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS) : nullptr;
        loop_.watch(ConnectionNumber(d), [this] { read(); });
        loop_.watchPending(ConnectionNumber(d), [d] { return XEventsQueued(d, QueuedAlready) > 0; });
    }
    ~SpellingClient() {
        loop_.unwatch(ConnectionNumber(display_.get()));
        XDestroyWindow(display_.get(), window_);
        XSync(display_.get(), False);
        if (compose_)
            xkb_compose_state_unref(compose_);
        if (table_)
            xkb_compose_table_unref(table_);
        xkb_context_unref(context_);
    }

    bool composes() const { return compose_ != nullptr; }
    const std::string& spelled() const { return spelled_; }
    int shiftReleases() const { return shiftReleases_; }
    void clear() { spelled_.clear(); }

private:
    void read() {
        Display* d = display_.get();
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == xkbEvent_) {
                XkbRefreshKeyboardMapping(reinterpret_cast<XkbMapNotifyEvent*>(&event));
            } else if (event.type == KeyPress) {
                press(event.xkey);
            }
        }
    }

    KeySym lookUp(unsigned keycode, unsigned state) const {
        KeySym sym = NoSymbol;
        unsigned consumed = 0;
        XkbLookupKeySym(display_.get(), static_cast<KeyCode>(keycode), state, &consumed, &sym);
        return sym;
    }

    void press(const XKeyEvent& key) {
        const KeySym sym = lookUp(key.keycode, key.state);
        if (sym == XK_Shift_L)
            ++shiftReleases_;
        if (IsModifierKey(sym) || sym == NoSymbol)
            return;
        if (compose_ &&
            xkb_compose_state_feed(compose_, static_cast<xkb_keysym_t>(sym)) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(compose_)) {
                case XKB_COMPOSE_COMPOSING:
                    return;
                case XKB_COMPOSE_COMPOSED: {
                    std::array<char, 64> text{};
                    xkb_compose_state_get_utf8(compose_, text.data(), text.size());
                    spelled_ += text.data();
                    xkb_compose_state_reset(compose_);
                    return;
                }
                case XKB_COMPOSE_CANCELLED:
                    xkb_compose_state_reset(compose_);
                    return;
                case XKB_COMPOSE_NOTHING:
                    break;
            }
        }
        if (const char* name = navigation(sym)) {
            spelled_ += std::string("[") + ((key.state & ShiftMask) != 0 ? "Shift+" : "") + name + "]";
            return;
        }
        std::array<char, 16> text{};
        if (xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(sym), text.data(), text.size()) > 1 &&
            static_cast<unsigned char>(text[0]) >= 0x20)
            spelled_ += text.data();
        else
            spelled_ += std::string("[") + XKeysymToString(sym) + "]";
    }

    static const char* navigation(KeySym sym) {
        switch (sym) {
            case XK_KP_Home:
                return "Home";
            case XK_KP_End:
                return "End";
            case XK_KP_Up:
                return "Up";
            case XK_KP_Down:
                return "Down";
            case XK_KP_Left:
                return "Left";
            case XK_KP_Right:
                return "Right";
            case XK_KP_Prior:
                return "Page Up";
            case XK_KP_Next:
                return "Page Down";
            case XK_KP_Begin:
                return "Begin";
            case XK_KP_Insert:
                return "Insert";
            case XK_KP_Delete:
                return "Delete";
            default:
                return nullptr;
        }
    }

    testing::PollLoop& loop_;
    DisplayHandle display_;
    Window window_ = 0;
    int xkbEvent_ = 0;
    xkb_context* context_ = nullptr;
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    std::string spelled_;
    int shiftReleases_ = 0;
};

// The live key road from the X server to the pill and the board: the display tap on the shared
// connection, keeping the keymap in force, feeding the coordinator; beside it a client of its own that
// spells what an application got. The legends stay those of the start, as they do until a change settles.
class X11KeyRoads : public testing::X11KeyTest<testing::CoordinatorTest> {
protected:
    void SetUp() override {
        X11KeyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        keymap_ = std::make_shared<KeymapInForce>();
        typingInForce = keymap_;
        legends = LegendProvider::legends(InputSource::layout("xkb:us"));
        startOn(KeyboardModel::pcFullSize);
        client_ = std::make_unique<SpellingClient>(loop_);
        xtest_ = testing::openDisplay();
        ASSERT_TRUE(xtest_);
    }
    void TearDown() override {
        if (tap_)
            tap_->stop();
        client_.reset();
        if (xtest_)
            numLock(false);
        X11KeyTest::TearDown();
    }

    void startOn(KeyboardModel model) {
        if (tap_)
            tap_->stop();
        OverlaySettings settings;
        settings.mode = OverlayMode::both;
        settings.model = model;
        settings.pill.setHistoryLength(PillSettings::historyRange.upper);
        make(settings);
        attachPill();
        tap_ = std::make_unique<EventTap>(
            x11TapSystem(x11_, nullptr, keymap_),
            [this](const KeyEvent& event) {
                if (const auto* flags = std::get_if<FlagsChanged>(&event);
                    flags && flags->key == KeyID::shiftLeft && (flags->flags & EventFlags::shift) == 0)
                    ++shiftReleases_;
                if (const auto* media = std::get_if<MediaKeyEvent>(&event); media && media->isRepeat)
                    ++mediaRepeats_;
                lit_ |= board->last.pressed;
                coordinator->handle(event);
                lit_ |= board->last.pressed;
            },
            [] {});
        ASSERT_EQ(tap_->start(), TapStatus::running);
    }

public:
    // XTest key events: a keycode and whether it goes down, in order.
    void keys(std::initializer_list<std::pair<unsigned, bool>> events) {
        for (const auto& [code, down] : events)
            XTestFakeKeyEvent(xtest_.get(), code, down ? True : False, CurrentTime);
        XSync(xtest_.get(), False);
    }
    void tap(std::initializer_list<unsigned> codes) {
        for (unsigned code : codes)
            keys({{code, true}, {code, false}});
    }
    // Runs a command while the loop goes on reading, as the program reads while another program types.
    void runAlongside(const std::string& command) {
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        int status = 0;
        ASSERT_TRUE(loop_.runUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                   std::chrono::seconds(60)))
            << command;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }

protected:
    // A tap of the left Shift after everything sent: once the program and the client both have its
    // release, they have every key before it.
    void settle() {
        const int ours = shiftReleases_, theirs = client_->shiftReleases();
        tap({50});
        ASSERT_TRUE(loop_.runUntil([&] { return shiftReleases_ > ours && client_->shiftReleases() > theirs; },
                                   std::chrono::seconds(20)));
    }

public:
    void numLock(bool on) {
        XkbLockModifiers(xtest_.get(), XkbUseCoreKbd, Mod2Mask, on ? Mod2Mask : 0);
        XSync(xtest_.get(), False);
    }

protected:
    void fresh() {
        coordinator->resetKeys();
        client_->clear();
        lit_ = {};
    }

    // What the pill spells: typing as it is, other chips as [Name] with their held modifiers before it.
    std::string pillSpelling() const {
        std::string text;
        for (const PillItem& item : pill->last) {
            if (!item.isLive())
                continue;
            if (const auto* typing = std::get_if<PillChip::Typing>(&item.chip.value)) {
                text += typing->text;
            } else if (const auto* chip = std::get_if<PillChip::Keys>(&item.chip.value)) {
                std::string caps;
                for (std::size_t i = 0; i + 1 < chip->keycaps.size(); ++i)
                    caps +=
                        (chip->keycaps[i].string() == "\u21E7" ? "Shift" : chip->keycaps[i].string()) + "+";
                text += "[" + caps + (chip->name ? *chip->name : chip->keycaps.back().string()) + "]";
            }
        }
        return text;
    }

    std::shared_ptr<KeymapInForce> keymap_;
    std::unique_ptr<EventTap> tap_;
    std::unique_ptr<SpellingClient> client_;
    DisplayHandle xtest_;
    int shiftReleases_ = 0;
    int mediaRepeats_ = 0;
    KeySet lit_;
};

constexpr unsigned kA = 38, kS = 39, kD = 40, kE = 26, kG = 42, kH = 43, kO = 32, kX = 53, kZ = 52;
constexpr unsigned kShift = 50, kAltGr = 108, kEscape = 9, kBackSpace = 22, kLeft = 113, kApostrophe = 48;
constexpr unsigned kVolumeUp = 123;

// Whether `shown` is `text` with some characters left out, and none in their place.
bool leavesOutOnly(const std::string& shown, const std::string& text) {
    const std::u32string part = unicode::decodeUTF8(shown), whole = unicode::decodeUTF8(text);
    std::size_t at = 0;
    for (char32_t c : part) {
        while (at < whole.size() && whole[at] != c)
            ++at;
        if (at++ == whole.size())
            return false;
    }
    return true;
}
// The keypad's keys that navigate or type digits: 7 8 9 4 5 6, and 1 2 3 0 and the decimal key.
constexpr std::initializer_list<unsigned> keypadTop = {79, 80, 81, 83, 84, 85};
constexpr std::initializer_list<unsigned> keypadBottom = {87, 88, 89, 90, 91};

std::function<void(X11KeyRoads&)> keypadKeys(bool numLock, bool shift,
                                             std::initializer_list<unsigned> codes) {
    return [=](X11KeyRoads& t) {
        t.numLock(numLock);
        if (shift)
            t.keys({{kShift, true}});
        t.tap(codes);
        if (shift)
            t.keys({{kShift, false}});
    };
}

// Every road by which a key reaches an application other than as a plain press in a settled keymap, each
// as the application got it: the pill spells what the client spelled.
TEST_F(X11KeyRoads, ThePillSpellsWhatTheApplicationGot) {
    ASSERT_TRUE(client_->composes()) << "no compose table for en_US.UTF-8";
    const struct {
        const char* road;
        std::function<void(X11KeyRoads&)> send;
        const char* spelled;  // what the client got, checked too
    } cases[] = {
        // Characters the layout lacks, on a keycode lent for each press.
        // xdotool takes each keycode back half its delay after the key: whoever reads the keymap later
        // than that (the client here too) reads it without the character, so the test leaves room.
        {"xdotool type",
         [](X11KeyRoads& t) { t.runAlongside("xdotool type --delay 160 'héllo→wörld✓日本ß€'"); },
         "héllo→wörld✓日本ß€"},
        // As text expanders and remote desktops type: each keycode is lent and taken back within a few
        // milliseconds, and every character is spelled from the keymap it came in.
        {"xdotool type, 8 ms a key",
         [](X11KeyRoads& t) { t.runAlongside("xdotool type --delay 8 'naïve café, Straße ✓'"); },
         "naïve café, Straße ✓"},
        {"xdotool type, 5 ms a key",
         [](X11KeyRoads& t) { t.runAlongside("xdotool type --delay 5 'ö→ï€ déjà vu ½ ñ'"); },
         "ö→ï€ déjà vu ½ ñ"},
        // A key typed at once after a change of the keymap.
        {"xmodmap",
         [](X11KeyRoads& t) {
             t.runAlongside("xmodmap -e 'keycode 38 = b B'");
             t.tap({kA});
         },
         "b"},
        {"setxkbmap",
         [](X11KeyRoads& t) {
             t.runAlongside("setxkbmap de");
             t.tap({kZ});
         },
         "y"},
        // Compose sequences: one that completes, and ones that go nowhere or are cancelled.
        {"compose",
         [](X11KeyRoads& t) {
             t.tap({kAltGr, kApostrophe, kE});
         },
         "é"},
        {"compose, a sequence that goes nowhere",
         [](X11KeyRoads& t) {
             t.tap({kG, kAltGr, kX, kE, kH});
         },
         "gh"},
        {"compose, cancelled by Escape",
         [](X11KeyRoads& t) {
             t.tap({kA, kAltGr, kO, kEscape, kH});
         },
         "ah"},
        {"compose, cancelled by Backspace",
         [](X11KeyRoads& t) {
             t.tap({kA, kAltGr, kO, kBackSpace});
         },
         "a"},
        {"compose, cancelled by an arrow",
         [](X11KeyRoads& t) {
             t.tap({kA, kAltGr, kO, kLeft, kH});
         },
         "ah"},
        // The keypad with Num Lock and Shift, as the keymap's keypad type has it: Shift held with a
        // navigation key reaches the application, also where it took Num Lock's digit away. Each of its
        // eleven keys, in two rows that the pill's chips hold.
        {"keypad, Num Lock off", keypadKeys(false, false, keypadTop),
         "[Home][Up][Page Up][Left][Begin][Right]"},
        {"keypad, Num Lock off", keypadKeys(false, false, keypadBottom),
         "[End][Down][Page Down][Insert][Delete]"},
        {"keypad, Num Lock off, Shift", keypadKeys(false, true, keypadTop),
         "[Shift+Home][Shift+Up][Shift+Page Up][Shift+Left][Shift+Begin][Shift+Right]"},
        {"keypad, Num Lock off, Shift", keypadKeys(false, true, keypadBottom),
         "[Shift+End][Shift+Down][Shift+Page Down][Shift+Insert][Shift+Delete]"},
        {"keypad, Num Lock on", keypadKeys(true, false, keypadTop), "789456"},
        {"keypad, Num Lock on", keypadKeys(true, false, keypadBottom), "1230."},
        {"keypad, Num Lock on, Shift", keypadKeys(true, true, keypadTop),
         "[Shift+Home][Shift+Up][Shift+Page Up][Shift+Left][Shift+Begin][Shift+Right]"},
        {"keypad, Num Lock on, Shift", keypadKeys(true, true, keypadBottom),
         "[Shift+End][Shift+Down][Shift+Page Down][Shift+Insert][Shift+Delete]"},
        // A held Shift pressed again and again, as remote desktops send it: still one word.
        {"Shift pressed again while held",
         [](X11KeyRoads& t) {
             t.keys({{kShift, true},
                     {kA, true},
                     {kA, false},
                     {kShift, true},
                     {kS, true},
                     {kS, false},
                     {kShift, true},
                     {kD, true},
                     {kD, false},
                     {kShift, false}});
         },
         "ASD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // The judge is an X client too: on a loaded machine it may look a lent keycode up only after the
        // tool took it back, and lose that character as any application would; the program may too,
        // and then leaves the character out. Such a round is typed again, the pill judged against a
        // round both got whole; but in no round does the pill show a character that was not typed
        // there, such as a neighbour's.
        for (int round = 0; round < 5; ++round) {
            testing::run("setxkbmap -layout us -option compose:ralt");
            numLock(false);
            settle();
            fresh();
            c.send(*this);
            settle();
            EXPECT_TRUE(leavesOutOnly(pillSpelling(), c.spelled)) << pillSpelling();
            if (client_->spelled() == c.spelled && pillSpelling() == c.spelled)
                break;
        }
        EXPECT_EQ(client_->spelled(), c.spelled);
        EXPECT_EQ(pillSpelling(), client_->spelled());
        numLock(false);
    }
}

// A media key lights the F-key only where that cap prints its symbol, and no board prints one; a held one
// is one chip, however often the server repeats it.
TEST_F(X11KeyRoads, AHeldMediaKeyLightsNoCapAndKeepsOneChip) {
    XkbSetAutoRepeatRate(xtest_.get(), XkbUseCoreKbd, 100, 20);
    XAutoRepeatOn(xtest_.get());
    for (KeyboardModel model : {KeyboardModel::pcFullSize, KeyboardModel::magicKeyboardNumeric}) {
        SCOPED_TRACE(rawValue(model));
        startOn(model);
        settle();
        fresh();
        const int before = mediaRepeats_;
        keys({{kVolumeUp, true}});
        EXPECT_TRUE(loop_.runUntil([&] { return mediaRepeats_ >= before + 5; }, std::chrono::seconds(10)))
            << "the server's repeats never came";
        keys({{kVolumeUp, false}});
        settle();
        for (KeyID key : Combo::fRow())
            EXPECT_FALSE(lit_.contains(key)) << rawValue(key);
        EXPECT_EQ(pillSpelling(), "[Volume Up]");
        const auto* chip =
            pill->last.empty() ? nullptr : std::get_if<PillChip::Keys>(&pill->last.back().chip.value);
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->count, 1);
    }
    XkbSetAutoRepeatRate(xtest_.get(), XkbUseCoreKbd, 660, 40);
    XSync(xtest_.get(), False);
}

}  // namespace
}  // namespace orvanta
