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
#include <unordered_map>
#include <vector>

#include "core/text/unicode.h"
#include "input/posting/keymap_remaps.h"

namespace orvanta {

namespace {

bool isLineBreak(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// The X modifier bit (0-7) the keycode sits on, or nothing.
std::optional<uint32_t> modifierMaskOf(Display* display, KeyCode keycode) {
    if (keycode == 0)
        return std::nullopt;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr)
        return std::nullopt;
    std::optional<uint32_t> mask;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) {
                mask = 1u << modifier;
                break;
            }
    XFreeModifiermap(map);
    return mask;
}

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

}  // namespace

// The server's keymap as it stands, read once per text: every keysym it types at the four levels a
// person reaches with shift and the level-three key, under the lock state of the moment.
struct XTestTextPoster::Keymap {
    std::unordered_map<xkb_keysym_t, KeymapSpot> spots;
    std::vector<uint8_t> spare;  // keycodes that type nothing
    uint8_t shiftKeycode = 0;
    uint8_t levelThreeKeycode = 0;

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
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        const KeyCode levelThree = XKeysymToKeycode(display, XK_ISO_Level3_Shift);
        result.shiftKeycode = static_cast<uint8_t>(shift);
        result.levelThreeKeycode = static_cast<uint8_t>(levelThree);
        const uint32_t levelThreeX = modifierMaskOf(display, levelThree).value_or(0);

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
        // A spare key types nothing in any layout and level and moves no modifier.
        for (xkb_keycode_t keycode = highest; keycode >= lowest && result.spare.size() < 4; --keycode) {
            if (xkb_keymap_num_layouts_for_key(keymap.get(), keycode) == 0 &&
                !modifierMaskOf(display, static_cast<KeyCode>(keycode)))
                result.spare.push_back(static_cast<uint8_t>(keycode));
        }
        return result;
    }
};

XTestTextPoster::XTestTextPoster(std::shared_ptr<XTestConnection> connection)
    : connection_(std::move(connection)) {}

XTestTextPoster::~XTestTextPoster() = default;

std::optional<KeymapSpot> XTestTextPoster::spotFor(char32_t scalar) {
    auto guard = connection_->lock();
    std::optional<Keymap> keymap = Keymap::read(connection_->display());
    if (!keymap)
        return std::nullopt;
    const xkb_keysym_t sym = isLineBreak(scalar) ? XKB_KEY_Return : xkb_utf32_to_keysym(scalar);
    auto it = keymap->spots.find(sym);
    if (it == keymap->spots.end())
        return std::nullopt;
    return it->second;
}

void XTestTextPoster::post(std::string_view text) {
    if (text.empty())
        return;
    auto guard = connection_->lock();
    Display* display = connection_->display();
    std::optional<Keymap> keymap = Keymap::read(display);
    if (!keymap)
        return;

    const auto typeAt = [&](const KeymapSpot& spot) {
        std::vector<uint8_t> modifiers;
        if ((spot.xModifiers & ShiftMask) && keymap->shiftKeycode)
            modifiers.push_back(keymap->shiftKeycode);
        if ((spot.xModifiers & ~static_cast<uint32_t>(ShiftMask)) && keymap->levelThreeKeycode)
            modifiers.push_back(keymap->levelThreeKeycode);
        for (uint8_t m : modifiers)
            connection_->press(m);
        connection_->press(spot.xKeycode);
        connection_->release(spot.xKeycode);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            connection_->release(*it);
    };

    std::vector<uint8_t> lent;
    std::size_t nextSpare = 0;
    const auto lend = [&](xkb_keysym_t sym) {
        if (keymap->spare.empty())
            return;
        if (lent.empty())
            KeymapRemaps::begin();
        // Each loan waits until the server holds the new keysym, and a used spare key is lent again
        // only after the keys typed on it have reached the server.
        const uint8_t keycode = keymap->spare[nextSpare++ % keymap->spare.size()];
        connection_->sync();
        KeySym keysym = sym;
        XChangeKeyboardMapping(display, keycode, 1, &keysym, 1);
        connection_->sync();
        if (std::find(lent.begin(), lent.end(), keycode) == lent.end())
            lent.push_back(keycode);
        typeAt({keycode, 0});
    };

    for (const std::string& grapheme : unicode::graphemeClusters(text)) {
        const std::u32string scalars = unicode::decodeUTF8(grapheme);
        if (scalars.empty())
            continue;
        if (isLineBreak(scalars.front())) {
            if (auto it = keymap->spots.find(XKB_KEY_Return); it != keymap->spots.end())
                typeAt(it->second);
            continue;
        }
        for (char32_t scalar : scalars) {
            const xkb_keysym_t sym = xkb_utf32_to_keysym(scalar);
            if (sym == XKB_KEY_NoSymbol)
                continue;
            if (auto it = keymap->spots.find(sym); it != keymap->spots.end())
                typeAt(it->second);
            else
                lend(sym);
        }
    }

    if (!lent.empty()) {
        connection_->sync();
        for (uint8_t keycode : lent) {
            KeySym nothing = NoSymbol;
            XChangeKeyboardMapping(display, keycode, 1, &nothing, 1);
        }
        connection_->sync();
        KeymapRemaps::end(monotonicNowNs());
    } else {
        connection_->flush();
    }
}

}  // namespace orvanta
