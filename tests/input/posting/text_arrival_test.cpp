// Texts typed by the text poster, read back from an ordinary Xlib client that looks every key up when
// it gets to it, on its own thread, as an application would.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input/posting/keymap_remaps.h"
#include "input/posting/xtest_key_poster.h"
#include "input/posting/xtest_text_poster.h"
#include "input/x11/x11_connection.h"
#include "support/cannot_run.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

// A focused window whose own thread reads its key presses and keeps the text of each keysym.
class ReceivingClient {
public:
    ReceivingClient() {
        display_ = testing::openDisplay().release();
        if (display_ == nullptr)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        bool mapped = false;
        while (!mapped) {
            XEvent event;
            XNextEvent(display_, &event);
            mapped = event.type == MapNotify;
        }
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
        reader_ = std::thread([this] { read(); });
    }
    ~ReceivingClient() {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    bool ok() const { return display_ != nullptr; }

    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        text_.clear();
    }
    // Waits until `expected` has arrived, or as much as will within the time-out.
    std::string await(const std::string& expected,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (text().size() >= expected.size())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Anything more than expected shows too.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return text();
    }

private:
    void read() {
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MappingNotify) {
                    XRefreshKeyboardMapping(&event.xmapping);
                } else if (event.type == KeyPress) {
                    // The keysym as this client's own keymap says, looked up now.
                    KeySym keysym = NoSymbol;
                    std::array<char, 32> latin1{};
                    XLookupString(&event.xkey, latin1.data(), latin1.size(), &keysym, nullptr);
                    std::array<char, 16> utf8{};
                    const int written =
                        xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(keysym), utf8.data(), utf8.size());
                    std::lock_guard lock(mutex_);
                    if (keysym == XK_Return)
                        text_ += '\n';
                    else if (written > 1)
                        text_ += utf8.data();
                }
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 10);
        }
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string text_;
};

// An application that has just mapped its window, with Xlib's way of reading the keymap: not until the
// first key reaches it, and only after that read does it ask to hear of keymap changes. Here the moment
// between the two is drawn out, so that a change made by a poster while the first keys are on their
// way falls into it every time; such a change reaches the client not at all.
class FreshClient {
public:
    explicit FreshClient(std::chrono::milliseconds readingTime) : readingTime_(readingTime) {
        display_ = testing::openDisplay().release();
        if (display_ == nullptr)
            return;
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor))
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        for (bool mapped = false; !mapped;) {
            XEvent event;
            XNextEvent(display_, &event);
            mapped = event.type == MapNotify;
        }
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
        ok_ = true;
        reader_ = std::thread([this] { read(); });
    }
    ~FreshClient() {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (keymap_ != nullptr)
            XkbFreeKeyboard(keymap_, XkbAllComponentsMask, True);
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    bool ok() const { return ok_; }
    std::string await(std::size_t bytes) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end && text().size() < bytes)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return text();
    }

private:
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void read() {
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == xkbEventBase_) {
                    auto& map = reinterpret_cast<XkbEvent&>(event).map;
                    if (map.xkb_type == XkbMapNotify && keymap_ != nullptr) {
                        XkbMapChangesRec changes{};
                        XkbNoteMapChanges(&changes, &map, XkbAllClientInfoMask);
                        XkbGetMapChanges(display_, keymap_, &changes);
                    }
                } else if (event.type == KeyPress) {
                    if (keymap_ == nullptr) {
                        keymap_ = XkbGetMap(display_, XkbAllClientInfoMask, XkbUseCoreKbd);
                        std::this_thread::sleep_for(readingTime_);
                        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbMapNotify, XkbAllClientInfoMask,
                                              XkbAllClientInfoMask);
                    }
                    unsigned int consumed = 0;
                    KeySym keysym = NoSymbol;
                    XkbTranslateKeyCode(keymap_, static_cast<KeyCode>(event.xkey.keycode), event.xkey.state,
                                        &consumed, &keysym);
                    std::array<char, 16> utf8{};
                    xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(keysym), utf8.data(), utf8.size());
                    std::lock_guard lock(mutex_);
                    text_ += keysym == NoSymbol ? "?" : utf8.data();
                }
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 10);
        }
    }

    std::chrono::milliseconds readingTime_;
    Display* display_ = nullptr;
    Window window_ = 0;
    int xkbEventBase_ = 0;
    XkbDescPtr keymap_ = nullptr;
    bool ok_ = false;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string text_;
};

class X11TextArrival : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::hasDisplay())
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        ASSERT_TRUE(hold_.ok());
        ASSERT_TRUE(testing::run("setxkbmap -layout us"));
        client_ = std::make_unique<ReceivingClient>();
        ASSERT_TRUE(client_->ok());
        auto x11 = X11Connection::open(nullptr);
        ASSERT_TRUE(x11) << message(x11.error());
        auto opened = XTestConnection::open(*x11, {std::make_shared<SyntheticLedger>()});
        ASSERT_TRUE(opened) << describe(opened.error());
        connection_ = *opened;
    }
    void TearDown() override {
        client_.reset();
        if (testing::hasDisplay())
            testing::run("setxkbmap -layout us");
    }

    // Posts the text `times` times; answers how many arrived exactly, and the first that did not.
    std::pair<int, std::string> postRepeatedly(XTestTextPoster& poster, const std::string& text, int times) {
        int exact = 0;
        std::string wrong;
        for (int i = 0; i < times; ++i) {
            client_->clear();
            auto posted = poster.post(text);
            EXPECT_TRUE(posted) << describe(posted.error());
            const std::string arrived = client_->await(text);
            if (arrived == text)
                ++exact;
            else if (wrong.empty())
                wrong = arrived;
        }
        return {exact, wrong};
    }

    testing::PrivateHome home_;
    testing::ServerHold hold_;
    std::unique_ptr<ReceivingClient> client_;
    std::shared_ptr<XTestConnection> connection_;
};

TEST_F(X11TextArrival, CharactersTheLayoutLacksArriveAsThemselvesEveryTime) {
    XTestTextPoster poster(connection_);
    // On us: letters with and without a case partner, an emoji beyond the basic plane, a capital
    // typed alone, both cases in a row, and characters the layout has in between.
    const std::string texts[] = {
        "\u00FC",       "\U0001F600",   "\u00E9",          "\u0416",
        "\u0436\u0416", "\u0416\u0436", "a\u00FCb\u00E9c", "\u00FC\u0436\u00E9\U0001F600\u0416\u00DC",
    };
    for (const std::string& text : texts) {
        const auto [exact, wrong] = postRepeatedly(poster, text, 20);
        EXPECT_EQ(exact, 20) << text << " arrived as " << wrong;
    }
}

TEST_F(X11TextArrival, AClientThatHasJustMappedItsWindowGetsTheWholeText) {
    // Its own keymap is read when the first key arrives, and a change during that read goes unheard:
    // on us and de, the characters the layout lacks must still arrive as themselves.
    client_.reset();
    const std::pair<const char*, std::string> cases[] = {
        {"us", "Hi \u00FC\u00E9\u00DF \u0416\u0436 \u0416!"},
        {"de", "\u00FC\u00E9\u00DF @\u20AC \u0416\u0436 \u00E9"},
    };
    for (const auto& [layout, text] : cases) {
        ASSERT_TRUE(testing::run(std::string("setxkbmap -layout ") + layout));
        for (int run = 0; run < 3; ++run) {
            FreshClient fresh(std::chrono::milliseconds(300));
            ASSERT_TRUE(fresh.ok());
            XTestTextPoster poster(connection_, {.reuseAfter = std::chrono::milliseconds(100),
                                                 .restoreAfter = std::chrono::milliseconds(1500)});
            auto posted = poster.post(text);
            ASSERT_TRUE(posted) << describe(posted.error());
            EXPECT_EQ(fresh.await(text.size()), text) << layout << ", run " << run;
        }
    }
}

TEST_F(X11TextArrival, MoreMissingCharactersThanSpareKeycodesStillArriveInOrder) {
    // Every spare keycode is lent again and again, each only after its delay: the client, slowed by
    // reading the keymap anew after every change, must still find each character in place.
    XTestTextPoster poster(connection_);
    const std::string alphabet =
        "\u0430\u0431\u0432\u0433\u0434\u0435\u0451\u0436\u0437\u0438\u0439\u043A\u043B\u043C\u043D\u043E"
        "\u043F"
        "\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F"
        "\u0410\u0411\u0412\u0413\u0414\u0415\u0401\u0416\u0417\u0418\u0419\u041A\u041B\u041C\u041D\u041E"
        "\u041F";
    const auto [exact, wrong] = postRepeatedly(poster, alphabet, 3);
    EXPECT_EQ(exact, 3) << "arrived as " << wrong;
}

TEST_F(X11TextArrival, LentKeycodesAreGivenBackAfterTheirDelay) {
    const uint64_t loans = KeymapRemaps::count();
    {
        const auto restoreAfter = std::chrono::milliseconds(400);
        XTestTextPoster poster(connection_,
                               {.reuseAfter = std::chrono::milliseconds(100), .restoreAfter = restoreAfter});
        const auto posted = std::chrono::steady_clock::now();
        ASSERT_TRUE(poster.post("\u2603\u00FC"));
        EXPECT_EQ(poster.lentKeycodes(), 2u);
        EXPECT_EQ(KeymapRemaps::count(), loans + 1);
        EXPECT_TRUE(KeymapRemaps::expectNotices(monotonicNowNs()));
        EXPECT_EQ(client_->await("\u2603\u00FC"), "\u2603\u00FC");
        // Kept for receivers that look keys up late: never given back before the delay, however long
        // the machine took to get here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (poster.lentKeycodes() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(std::chrono::steady_clock::now() - posted, restoreAfter);
        EXPECT_EQ(poster.lentKeycodes(), 0u);
        EXPECT_FALSE(poster.spotFor(U'\u2603'));
        EXPECT_FALSE(poster.spotFor(U'\u00FC'));
    }
    // A poster that goes while it still has loans waits them out and gives them back.
    {
        XTestTextPoster poster(connection_, {.reuseAfter = std::chrono::milliseconds(100),
                                             .restoreAfter = std::chrono::milliseconds(300)});
        ASSERT_TRUE(poster.post("\u2603"));
        EXPECT_EQ(poster.lentKeycodes(), 1u);
    }
    XTestTextPoster after(connection_);
    EXPECT_FALSE(after.spotFor(U'\u2603'));
}

TEST_F(X11TextArrival, CapitalsArriveWithTheCapsLockOn) {
    XTestKeyPoster keys(connection_);
    const KeyPost toggle[] = {CapsLockToggle{}};
    ASSERT_TRUE(keys.post(toggle).empty());
    {
        XTestTextPoster poster(connection_, {.reuseAfter = std::chrono::milliseconds(100),
                                             .restoreAfter = std::chrono::milliseconds(200)});
        const auto [exact, wrong] = postRepeatedly(poster, "\u0416\u0436\u00FC\u00DCaB", 5);
        EXPECT_EQ(exact, 5) << "arrived as " << wrong;
    }
    keys.post(toggle);
}

TEST_F(X11TextArrival, WithoutSpareKeycodesARarelyPressedKeyIsBorrowedAndPutBack) {
    Display* display = connection_->display();
    int lowest = 0, highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    const auto mapping = [&](int code) {
        int perKey = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(code), 1, &perKey);
        std::vector<KeySym> result(syms, syms + (syms != nullptr ? perKey : 0));
        if (syms != nullptr)
            XFree(syms);
        while (!result.empty() && result.back() == NoSymbol)
            result.pop_back();
        return result;
    };
    // Fill every keycode that types nothing, as a keymap that uses them all would.
    std::vector<std::vector<KeySym>> before;
    std::vector<bool> filled;
    for (int code = lowest; code <= highest; ++code) {
        before.push_back(mapping(code));
        filled.push_back(before.back().empty());
        if (filled.back()) {
            KeySym voidSymbol = XK_VoidSymbol;
            XChangeKeyboardMapping(display, code, 1, &voidSymbol, 1);
        }
    }
    XSync(display, False);
    {
        XTestTextPoster poster(connection_, {.reuseAfter = std::chrono::milliseconds(100),
                                             .restoreAfter = std::chrono::milliseconds(200)});
        const auto [exact, wrong] = postRepeatedly(poster, "\u00FC\u2603", 3);
        EXPECT_EQ(exact, 3) << "arrived as " << wrong;
        EXPECT_GT(poster.lentKeycodes(), 0u);
    }
    for (int code = lowest; code <= highest; ++code) {
        if (!filled[code - lowest]) {
            EXPECT_EQ(mapping(code), before[code - lowest]) << "keycode " << code << " was not put back";
        }
    }
}

TEST_F(X11TextArrival, AnUntypableCharacterFailsTheWholeTextAndTypesNothing) {
    XTestTextPoster poster(connection_);
    // A control character and a noncharacter.
    auto posted = poster.post("ab\u0001c\uFFFE\u0001");
    ASSERT_FALSE(posted);
    EXPECT_EQ(posted.error().reason, TextPostingError::Reason::untypableCharacters);
    EXPECT_EQ(posted.error().characters, (std::vector<std::string>{"\u0001", "\uFFFE"}));
    EXPECT_EQ(describe(posted.error()),
              "Nothing was typed: no key can type \u201C\u0001\u201D, \u201C\uFFFE\u201D.");
    EXPECT_EQ(client_->await("a", std::chrono::milliseconds(300)), "");
    EXPECT_TRUE(poster.post("ab"));
    EXPECT_EQ(client_->await("ab"), "ab");
}

}  // namespace
}  // namespace orvanta
