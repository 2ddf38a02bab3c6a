#include "input/posting/xtest_text_poster.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "core/text/unicode.h"
#include "input/posting/keymap_remaps.h"

namespace orvanta {

namespace {

// The least time between two changes of the keymap made for lending.
constexpr uint64_t remapSpacingNs = 30'000'000;

bool isLineBreak(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// Keys few keyboards have and fewer people press: F13 to F35, the launcher keys and Tools.
bool isRarelyPressed(xkb_keysym_t sym) {
    return (sym >= XKB_KEY_F13 && sym <= XKB_KEY_F35) ||
           (sym >= XKB_KEY_XF86Launch0 && sym <= XKB_KEY_XF86LaunchF) || sym == XKB_KEY_XF86Tools;
}

// Characters a text may hold that no key types: control characters other than the tab (line breaks
// are typed as Return before this is asked).
bool isTypableScalar(char32_t scalar) {
    return scalar == U'\t' || unicode::generalCategory(scalar) != unicode::GeneralCategory::control;
}

// The keycodes on each of the eight X modifiers, read once.
struct ModifierKeys {
    std::array<std::vector<uint8_t>, 8> keys;

    static ModifierKeys read(Display* display) {
        ModifierKeys result;
        XModifierKeymap* map = XGetModifierMapping(display);
        if (map == nullptr)
            return result;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i]; code != 0)
                    result.keys[modifier].push_back(static_cast<uint8_t>(code));
        XFreeModifiermap(map);
        return result;
    }

    std::optional<uint32_t> maskOf(uint8_t keycode) const {
        for (int modifier = 0; modifier < 8; ++modifier)
            if (std::ranges::find(keys[modifier], keycode) != keys[modifier].end())
                return 1u << modifier;
        return std::nullopt;
    }
};

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const {
        if (p)
            Free(p);
    }
};
using KeymapPtr = std::unique_ptr<xkb_keymap, Freer<xkb_keymap, xkb_keymap_unref>>;
using StatePtr = std::unique_ptr<xkb_state, Freer<xkb_state, xkb_state_unref>>;
using ContextPtr = std::unique_ptr<xkb_context, Freer<xkb_context, xkb_context_unref>>;

// What the server's core mapping gives a keycode, trailing NoSymbols dropped.
std::vector<unsigned long> coreKeysyms(Display* display, uint8_t keycode) {
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(display, keycode, 1, &perKeycode);
    std::vector<unsigned long> result;
    if (syms != nullptr) {
        result.assign(syms, syms + std::max(perKeycode, 0));
        XFree(syms);
    }
    while (!result.empty() && result.back() == NoSymbol)
        result.pop_back();
    return result;
}

// Whether the keycode still types what was lent to it. The server reports a key's symbols in the
// core protocol's columns, which repeat the first group's for the second, so only the lent prefix is
// compared.
bool holds(Display* display, uint8_t keycode, const std::vector<unsigned long>& lent) {
    const std::vector<unsigned long> now = coreKeysyms(display, keycode);
    return !lent.empty() && now.size() >= lent.size() && std::equal(lent.begin(), lent.end(), now.begin());
}

void setCoreKeysyms(Display* display, uint8_t keycode, std::vector<unsigned long> syms) {
    if (syms.empty())
        syms.push_back(NoSymbol);
    std::vector<KeySym> list(syms.begin(), syms.end());
    XChangeKeyboardMapping(display, keycode, static_cast<int>(list.size()), list.data(), 1);
}

// The keysyms a lent keycode carries for one keysym: a letter with both its cases, so that Shift
// reaches the capital (a lone letter keysym would be read as its lower case), anything else alone.
std::vector<unsigned long> lentKeysyms(xkb_keysym_t sym) {
    const xkb_keysym_t lower = xkb_keysym_to_lower(sym);
    const xkb_keysym_t upper = xkb_keysym_to_upper(sym);
    if (lower != upper)
        return {lower, upper};
    return {sym};
}

}  // namespace

// The server's keymap as it stands, read once per text: every keysym it types at the four levels a
// person reaches with shift and the level-three key, under the lock state of the moment.
struct XTestTextPoster::Keymap {
    std::unordered_map<xkb_keysym_t, KeymapSpot> spots;
    std::vector<uint8_t> spare;     // keycodes that type nothing and move no modifier
    std::vector<uint8_t> borrowed;  // keycodes of rarely pressed keys, lent when no keycode is spare
    uint8_t shiftKeycode = 0;
    uint8_t levelThreeKeycode = 0;
    bool capsLocked = false;

    static std::optional<Keymap> read(Display* display) {
        xcb_connection_t* xcb = XGetXCBConnection(display);
        if (xcb == nullptr || !xkb_x11_setup_xkb_extension(
                                  xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
            return std::nullopt;
        const int32_t device = xkb_x11_get_core_keyboard_device_id(xcb);
        ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (!context || device < 0)
            return std::nullopt;
        KeymapPtr keymap(
            xkb_x11_keymap_new_from_device(context.get(), xcb, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            return std::nullopt;
        StatePtr current(xkb_x11_state_new_from_device(keymap.get(), xcb, device));
        if (!current)
            return std::nullopt;

        Keymap result;
        const ModifierKeys modifiers = ModifierKeys::read(display);
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        const KeyCode levelThree = XKeysymToKeycode(display, XK_ISO_Level3_Shift);
        result.shiftKeycode = static_cast<uint8_t>(shift);
        result.levelThreeKeycode = static_cast<uint8_t>(levelThree);
        const uint32_t levelThreeX = modifiers.maskOf(static_cast<uint8_t>(levelThree)).value_or(0);

        // xkbcommon numbers the eight real modifiers by their names.
        const auto xkbMask = [&](uint32_t xMask) {
            static constexpr std::array<const char*, 8> names{"Shift", "Lock", "Control", "Mod1",
                                                              "Mod2",  "Mod3", "Mod4",    "Mod5"};
            xkb_mod_mask_t mask = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (xMask & (1u << bit)) {
                    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap.get(), names[bit]);
                    if (index != XKB_MOD_INVALID)
                        mask |= 1u << index;
                }
            return mask;
        };

        std::vector<uint32_t> levels{0, ShiftMask};
        if (levelThreeX != 0 && levelThree != 0) {
            levels.push_back(levelThreeX);
            levels.push_back(levelThreeX | ShiftMask);
        }
        const xkb_mod_mask_t locked = xkb_state_serialize_mods(current.get(), XKB_STATE_MODS_LOCKED);
        result.capsLocked = (locked & xkbMask(LockMask)) != 0;
        const xkb_layout_index_t group =
            xkb_state_serialize_layout(current.get(), XKB_STATE_LAYOUT_EFFECTIVE);
        StatePtr probe(xkb_state_new(keymap.get()));
        if (!probe)
            return std::nullopt;

        const xkb_keycode_t lowest = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap.get()), 8);
        const xkb_keycode_t highest = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap.get()), 255);
        for (uint32_t level : levels) {
            xkb_state_update_mask(probe.get(), xkbMask(level), 0, locked, 0, 0, group);
            for (xkb_keycode_t keycode = lowest; keycode <= highest; ++keycode) {
                const xkb_keysym_t sym = xkb_state_key_get_one_sym(probe.get(), keycode);
                if (sym == XKB_KEY_NoSymbol)
                    continue;
                result.spots.try_emplace(sym, KeymapSpot{static_cast<uint8_t>(keycode), level});
            }
        }
        for (xkb_keycode_t keycode = lowest; keycode <= highest; ++keycode) {
            const auto code = static_cast<uint8_t>(keycode);
            if (modifiers.maskOf(code))
                continue;
            const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap.get(), keycode);
            if (groups == 0) {
                result.spare.push_back(code);
                continue;
            }
            bool onlyRarelyPressed = true, any = false;
            for (xkb_layout_index_t g = 0; g < groups && onlyRarelyPressed; ++g)
                for (xkb_level_index_t l = 0; l < xkb_keymap_num_levels_for_key(keymap.get(), keycode, g);
                     ++l) {
                    const xkb_keysym_t* syms = nullptr;
                    const int count = xkb_keymap_key_get_syms_by_level(keymap.get(), keycode, g, l, &syms);
                    for (int i = 0; i < count; ++i) {
                        any = true;
                        if (!isRarelyPressed(syms[i]))
                            onlyRarelyPressed = false;
                    }
                }
            if (any && onlyRarelyPressed)
                result.borrowed.push_back(code);
        }
        return result;
    }
};

XTestTextPoster::XTestTextPoster(std::shared_ptr<XTestConnection> connection)
    : XTestTextPoster(std::move(connection), Timing{}) {}

struct XTestTextPoster::Lending {
    std::shared_ptr<XTestConnection> connection;
    Timing timing;
    std::vector<Loan> loans;  // guarded by the connection's lock

    std::mutex wakeMutex;  // taken after the connection's lock, never before
    std::condition_variable wake;
    bool stopping = false;
    uint64_t deadlineNs = 0;

    // Callers hold the connection's lock. Gives back the loans due at `nowNs` (all with `all`) and
    // answers the time the next one falls due, 0 for none.
    uint64_t restoreDue(uint64_t nowNs, bool all);
    void restore();
    void stop() {
        {
            std::lock_guard lock(wakeMutex);
            stopping = true;
        }
        wake.notify_all();
    }
};

XTestTextPoster::XTestTextPoster(std::shared_ptr<XTestConnection> connection, Timing timing)
    : connection_(std::move(connection)),
      timing_(timing),
      lending_(std::make_shared<Lending>()),
      loans_(lending_->loans) {
    lending_->connection = connection_;
    lending_->timing = timing_;
    restorer_.emplace(
        "keycode-loans", [lending = lending_] { lending->restore(); },
        [lending = lending_] { lending->stop(); });
}

XTestTextPoster::~XTestTextPoster() {
    restorer_.reset();
    // The last characters may not have been looked up yet: give them their time before taking the
    // keycodes back, but no more than the program's end allows.
    auto guard = connection_->lock();
    uint64_t last = 0;
    for (const Loan& loan : loans_)
        last = std::max(last, loan.lastUseNs);
    const uint64_t restoreAfterNs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timing_.restoreAfter).count());
    const uint64_t now = monotonicNowNs();
    if (!loans_.empty() && last + restoreAfterNs > now) {
        auto wait = std::chrono::nanoseconds(last + restoreAfterNs - now);
        if (WorkerRoster::isEnding())
            wait = std::clamp(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  WorkerRoster::endingDeadline() - WorkerRoster::Clock::now()),
                              std::chrono::nanoseconds(0), wait);
        std::this_thread::sleep_for(wait);
    }
    lending_->restoreDue(monotonicNowNs(), true);
}

std::optional<KeymapSpot> XTestTextPoster::spotFor(char32_t scalar) {
    auto guard = connection_->lock();
    std::optional<Keymap> keymap = Keymap::read(connection_->display());
    if (!keymap)
        return std::nullopt;
    const xkb_keysym_t sym = isLineBreak(scalar) ? XKB_KEY_Return : xkb_utf32_to_keysym(scalar);
    auto it = keymap->spots.find(sym);
    if (it == keymap->spots.end())
        return std::nullopt;
    // A keycode we lent is no key of the layout.
    for (const Loan& loan : loans_)
        if (loan.xKeycode == it->second.xKeycode)
            return std::nullopt;
    return it->second;
}

std::size_t XTestTextPoster::lentKeycodes() {
    auto guard = connection_->lock();
    return loans_.size();
}

void XTestTextPoster::dropLoansTheServerForgot() {
    // A new layout replaces the whole keymap, our loans with it; those keycodes are not ours to reset.
    std::erase_if(loans_,
                  [&](const Loan& loan) { return !holds(connection_->display(), loan.xKeycode, loan.lent); });
}

std::expected<void, TextPostingError> XTestTextPoster::post(std::string_view text) {
    if (text.empty())
        return {};
    auto guard = connection_->lock();
    Display* display = connection_->display();
    const bool hadLoans = !loans_.empty();
    dropLoansTheServerForgot();
    if (hadLoans && loans_.empty())
        KeymapRemaps::end(monotonicNowNs());
    std::optional<Keymap> keymap = Keymap::read(display);
    if (!keymap)
        return std::unexpected(TextPostingError{TextPostingError::Reason::noKeyboard, {}});

    // Plan every character before typing any, so that a text that cannot be typed whole is not
    // typed at all.
    struct Lend {
        xkb_keysym_t sym;
    };
    using Step = std::variant<KeymapSpot, Lend>;
    std::vector<Step> steps;
    std::vector<std::string> untypable;
    const bool canLend = !keymap->spare.empty() || !keymap->borrowed.empty() || !loans_.empty();
    for (const std::string& grapheme : unicode::graphemeClusters(text)) {
        const std::u32string scalars = unicode::decodeUTF8(grapheme);
        if (scalars.empty())
            continue;
        const auto fail = [&] {
            if (std::ranges::find(untypable, grapheme) == untypable.end())
                untypable.push_back(grapheme);
        };
        if (isLineBreak(scalars.front())) {
            if (auto it = keymap->spots.find(XKB_KEY_Return); it != keymap->spots.end())
                steps.emplace_back(it->second);
            else
                fail();
            continue;
        }
        for (char32_t scalar : scalars) {
            const xkb_keysym_t sym = isTypableScalar(scalar) ? xkb_utf32_to_keysym(scalar) : XKB_KEY_NoSymbol;
            if (sym == XKB_KEY_NoSymbol) {
                fail();
                break;
            }
            const auto it = keymap->spots.find(sym);
            const bool onLoan = it != keymap->spots.end() && std::ranges::any_of(loans_, [&](const Loan& l) {
                                    return l.xKeycode == it->second.xKeycode;
                                });
            if (it != keymap->spots.end() && !onLoan)
                steps.emplace_back(it->second);
            else if (canLend)
                steps.emplace_back(Lend{sym});
            else
                fail();
        }
    }
    if (!untypable.empty())
        return std::unexpected(TextPostingError{TextPostingError::Reason::untypableCharacters, untypable});

    const auto press = [&](uint8_t keycode, uint32_t xModifiers) {
        std::vector<uint8_t> held;
        if ((xModifiers & ShiftMask) && keymap->shiftKeycode)
            held.push_back(keymap->shiftKeycode);
        if ((xModifiers & ~static_cast<uint32_t>(ShiftMask)) && keymap->levelThreeKeycode)
            held.push_back(keymap->levelThreeKeycode);
        for (uint8_t m : held)
            connection_->press(m);
        connection_->press(keycode);
        connection_->release(keycode);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            connection_->release(*it);
    };

    const uint64_t reuseAfterNs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timing_.reuseAfter).count());
    std::size_t nextSpare = 0, nextBorrowed = 0;
    // The keycode that types the keysym now, lent to it when needed; none when the server did not take
    // the change. With `freshOnly`, no keycode in use is taken back.
    const auto loanFor = [&](xkb_keysym_t sym, bool freshOnly) -> Loan* {
        const std::vector<unsigned long> syms = lentKeysyms(sym);
        auto loan = std::ranges::find(loans_, syms, &Loan::lent);
        if (loan != loans_.end())
            return &*loan;
        // A keycode nobody else uses first; then, round-robin, the one whose character went out
        // longest ago, once its receivers have had `reuseAfter` to look it up.
        std::optional<uint8_t> fresh;
        while (nextSpare < keymap->spare.size() && !fresh) {
            const uint8_t code = keymap->spare[nextSpare++];
            if (std::ranges::find(loans_, code, &Loan::xKeycode) == loans_.end())
                fresh = code;
        }
        if (!fresh && keymap->spare.empty()) {
            while (nextBorrowed < keymap->borrowed.size() && !fresh) {
                const uint8_t code = keymap->borrowed[nextBorrowed++];
                if (std::ranges::find(loans_, code, &Loan::xKeycode) == loans_.end())
                    fresh = code;
            }
        }
        if (fresh) {
            if (loans_.empty())
                KeymapRemaps::begin();
            loans_.push_back(Loan{*fresh, coreKeysyms(display, *fresh), {}, monotonicNowNs()});
            loan = loans_.end() - 1;
        } else if (freshOnly || loans_.empty()) {
            return nullptr;
        } else {
            loan = std::ranges::min_element(loans_, {}, &Loan::lastUseNs);
            const uint64_t due = loan->lastUseNs + reuseAfterNs;
            // Everything typed so far reaches the server before the wait starts counting.
            connection_->sync();
            const uint64_t now = monotonicNowNs();
            if (due > now)
                std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
        }
        // Changes of the keymap in quick succession are lost by a client still reading the whole
        // keymap for the first time (Xlib drops the changes that arrive meanwhile): leave each
        // change a moment to itself.
        connection_->sync();
        const uint64_t calm = lastRemapNs_ + remapSpacingNs;
        if (const uint64_t now = monotonicNowNs(); calm > now)
            std::this_thread::sleep_for(std::chrono::nanoseconds(calm - now));
        setCoreKeysyms(display, loan->xKeycode, syms);
        loan->lent = syms;
        connection_->sync();
        lastRemapNs_ = monotonicNowNs();
        // A change the server refused types nothing, or the key's old character.
        if (!holds(display, loan->xKeycode, syms))
            return nullptr;
        return &*loan;
    };

    // The keycodes for the characters the layout lacks are lent before the first key goes out, as
    // many as are free. A receiver reads the keymap when the first key reaches it and only then asks
    // to hear of changes (Xlib does so): a change made while it reads reaches it not at all, and the
    // character on that keycode would arrive as nothing. Made before any key, every change is in the
    // keymap it reads. Only a text that needs more keycodes than there are lends again while typing,
    // long after its first keys have been read.
    std::vector<xkb_keysym_t> firstLent;
    for (const Step& step : steps)
        if (const auto* lend = std::get_if<Lend>(&step))
            if (std::ranges::none_of(
                    firstLent, [&](xkb_keysym_t s) { return lentKeysyms(s) == lentKeysyms(lend->sym); }))
                firstLent.push_back(lend->sym);
    const auto refused = [](xkb_keysym_t sym) {
        std::array<char, 16> text{};
        xkb_keysym_to_utf8(sym, text.data(), text.size());
        return std::unexpected(TextPostingError{TextPostingError::Reason::keymapRefused, {text.data()}});
    };
    for (xkb_keysym_t sym : firstLent) {
        const bool isLent =
            std::ranges::any_of(loans_, [&](const Loan& l) { return l.lent == lentKeysyms(sym); });
        if (isLent)
            continue;
        const std::size_t before = loans_.size();
        if (!loanFor(sym, true)) {
            if (loans_.size() == before &&
                std::ranges::none_of(loans_, [&](const Loan& l) { return l.lent == lentKeysyms(sym); }))
                break;  // no free keycode left: the rest are lent while typing
            return refused(sym);
        }
    }
    if (!firstLent.empty()) {
        // The last change, too, has its moment before the first key.
        connection_->sync();
        const uint64_t calm = lastRemapNs_ + remapSpacingNs;
        if (const uint64_t now = monotonicNowNs(); calm > now)
            std::this_thread::sleep_for(std::chrono::nanoseconds(calm - now));
    }

    for (const Step& step : steps) {
        if (const auto* spot = std::get_if<KeymapSpot>(&step)) {
            press(spot->xKeycode, spot->xModifiers);
            continue;
        }
        const xkb_keysym_t sym = std::get<Lend>(step).sym;
        Loan* loan = loanFor(sym, false);
        if (loan == nullptr) {
            connection_->flush();
            if (!loans_.empty())
                scheduleRestore();
            return refused(sym);
        }
        // Level two is the capital; with the caps lock on, a letter pair swaps its levels.
        const std::vector<unsigned long> syms = lentKeysyms(sym);
        const bool capital = syms.size() == 2 && sym == syms[1];
        const bool shift = syms.size() == 2 && capital != keymap->capsLocked;
        press(loan->xKeycode, shift ? ShiftMask : 0);
        loan->lastUseNs = monotonicNowNs();
    }
    connection_->flush();
    if (!loans_.empty())
        scheduleRestore();
    return {};
}

uint64_t XTestTextPoster::Lending::restoreDue(uint64_t nowNs, bool all) {
    if (loans.empty())
        return 0;
    const uint64_t restoreAfterNs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timing.restoreAfter).count());
    Display* display = connection->display();
    connection->sync();
    uint64_t next = 0;
    std::erase_if(loans, [&](const Loan& loan) {
        const uint64_t due = loan.lastUseNs + restoreAfterNs;
        if (!all && due > nowNs) {
            next = next == 0 ? due : std::min(next, due);
            return false;
        }
        // Only what is still ours goes back; a new layout may have put its own keys there.
        if (holds(display, loan.xKeycode, loan.lent))
            setCoreKeysyms(display, loan.xKeycode, loan.original);
        return true;
    });
    connection->sync();
    if (loans.empty())
        KeymapRemaps::end(monotonicNowNs());
    return next;
}

void XTestTextPoster::scheduleRestore() {
    const uint64_t restoreAfterNs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timing_.restoreAfter).count());
    uint64_t first = 0;
    for (const Loan& loan : loans_)
        first = first == 0 ? loan.lastUseNs : std::min(first, loan.lastUseNs);
    {
        std::lock_guard wake(lending_->wakeMutex);
        lending_->deadlineNs = first + restoreAfterNs;
    }
    lending_->wake.notify_all();
}

void XTestTextPoster::Lending::restore() {
    std::unique_lock lock(wakeMutex);
    while (!stopping) {
        if (deadlineNs == 0) {
            wake.wait(lock);
            continue;
        }
        const uint64_t now = monotonicNowNs();
        if (now < deadlineNs) {
            wake.wait_for(lock, std::chrono::nanoseconds(deadlineNs - now));
            continue;
        }
        // The connection's lock comes first.
        lock.unlock();
        auto guard = connection->lock();
        lock.lock();
        if (stopping)
            break;
        deadlineNs = restoreDue(monotonicNowNs(), false);
    }
}

}  // namespace orvanta
