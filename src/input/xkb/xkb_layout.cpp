#include "input/xkb/xkb_layout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/keys/key_id.h"
#include "input/x11/evdev_keys.h"
#include "system/files/regular_file.h"

namespace orvanta {
namespace {

// Dead-key states name pending sequences in a table; past this many the table starts over, which
// cancels whatever was pending.
constexpr std::size_t maxSequences = 1024;

struct DeadMark {
    uint32_t keysym;
    const char* mark;
};

// U+25CC, the dotted circle a combining mark is shown on when it has no spacing form.
#define ON_CIRCLE(mark) "\u25CC" mark

// Every dead key xkbcommon names. A spacing form where Unicode has one, so that the cap shows the
// accent alone; otherwise the combining mark on a dotted circle, so that it draws on something.
constexpr DeadMark deadMarks[] = {
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_acute, "\u00B4"},
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_macron, "\u00AF"},
    {XKB_KEY_dead_breve, "\u02D8"},
    {XKB_KEY_dead_abovedot, "\u02D9"},
    {XKB_KEY_dead_diaeresis, "\u00A8"},
    {XKB_KEY_dead_abovering, "\u02DA"},
    {XKB_KEY_dead_doubleacute, "\u02DD"},
    {XKB_KEY_dead_caron, "\u02C7"},
    {XKB_KEY_dead_cedilla, "\u00B8"},
    {XKB_KEY_dead_ogonek, "\u02DB"},
    {XKB_KEY_dead_iota, "\u037A"},
    {XKB_KEY_dead_voiced_sound, "\u309B"},
    {XKB_KEY_dead_semivoiced_sound, "\u309C"},
    {XKB_KEY_dead_belowdot, ON_CIRCLE("\u0323")},
    {XKB_KEY_dead_hook, ON_CIRCLE("\u0309")},
    {XKB_KEY_dead_horn, ON_CIRCLE("\u031B")},
    {XKB_KEY_dead_stroke, ON_CIRCLE("\u0335")},
    {XKB_KEY_dead_abovecomma, "\u02BC"},
    {XKB_KEY_dead_abovereversedcomma, "\u02BD"},
    {XKB_KEY_dead_doublegrave, "\u02F5"},
    {XKB_KEY_dead_belowring, "\u02F3"},
    {XKB_KEY_dead_belowmacron, "\u02CD"},
    {XKB_KEY_dead_belowcircumflex, "\uA788"},
    {XKB_KEY_dead_belowtilde, "\u02F7"},
    {XKB_KEY_dead_belowbreve, ON_CIRCLE("\u032E")},
    {XKB_KEY_dead_belowdiaeresis, ON_CIRCLE("\u0324")},
    {XKB_KEY_dead_invertedbreve, ON_CIRCLE("\u0311")},
    {XKB_KEY_dead_belowcomma, ","},
    {XKB_KEY_dead_currency, "\u00A4"},
    {XKB_KEY_dead_lowline, "_"},
    {XKB_KEY_dead_aboveverticalline, "\u02C8"},
    {XKB_KEY_dead_belowverticalline, "\u02CC"},
    {XKB_KEY_dead_longsolidusoverlay, ON_CIRCLE("\u0338")},
    {XKB_KEY_dead_a, "a"},
    {XKB_KEY_dead_A, "A"},
    {XKB_KEY_dead_e, "e"},
    {XKB_KEY_dead_E, "E"},
    {XKB_KEY_dead_i, "i"},
    {XKB_KEY_dead_I, "I"},
    {XKB_KEY_dead_o, "o"},
    {XKB_KEY_dead_O, "O"},
    {XKB_KEY_dead_u, "u"},
    {XKB_KEY_dead_U, "U"},
    {XKB_KEY_dead_small_schwa, "\u0259"},
    {XKB_KEY_dead_capital_schwa, "\u018F"},
    // The next letter becomes Greek: alpha says so better than any accent.
    {XKB_KEY_dead_greek, "\u03B1"},
};

#undef ON_CIRCLE

std::string keysymText(uint32_t keysym) {
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    if (isDeadKeysym(keysym))
        return deadKeyMark(keysym);
    std::array<char, 16> buffer{};
    const int written = xkb_keysym_to_utf8(keysym, buffer.data(), buffer.size());
    if (written <= 1)
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(written - 1));
}

// The locale whose compose table types dead keys; the C locale has none worth the name.
std::string composeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            std::string_view v(value);
            if (v == "C" || v == "POSIX" || v.starts_with("C."))
                break;
            return std::string(v);
        }
    }
    return "en_US.UTF-8";
}

xkb_context* newContext() {
    return xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
}

bool validNamePart(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// The key that types `keysym` with no modifier held, for a modifier the person presses: for the
// level-three shift, AltGr where it is one, else whichever key carries it (Caps Lock, the <LVL3>
// keycode). 0 for none.
xkb_keycode_t keycodeTyping(xkb_keymap* keymap, uint32_t group, xkb_keysym_t keysym) {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap), xkb_state_unref);
    if (!state)
        return 0;
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group);
    constexpr xkb_keycode_t rightAlt = 100 + EvdevKeys::xKeycodeOffset;
    if (xkb_state_key_get_one_sym(state.get(), rightAlt) == keysym)
        return rightAlt;
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= xkb_keymap_max_keycode(keymap);
         ++keycode)
        if (xkb_state_key_get_one_sym(state.get(), keycode) == keysym)
            return keycode;
    return 0;
}

}  // namespace

bool isDeadKeysym(uint32_t keysym) {
    // The dead keys sit in one block of the keysym space, with gaps; their names say what they are.
    if (keysym < XKB_KEY_dead_grave || keysym > 0xFEFF)
        return false;
    std::array<char, 64> name{};
    return xkb_keysym_get_name(keysym, name.data(), name.size()) > 0 &&
           std::string_view(name.data()).starts_with("dead_");
}

std::string deadKeyMark(uint32_t keysym) {
    for (const DeadMark& m : deadMarks)
        if (m.keysym == keysym)
            return m.mark;
    return {};
}

PhysicalStandard physicalStandardFor(xkb_keymap* keymap, uint32_t group, std::string_view layoutCode,
                                     std::string_view variant) {
    if (layoutCode == "jp")
        return PhysicalStandard::jis;
    // Variants made for one shape say so in their names (colemak_dh_iso).
    for (std::size_t at = 0; at < variant.size();) {
        const std::size_t end = std::min(variant.find_first_of("_-", at), variant.size());
        const std::string_view word = variant.substr(at, end - at);
        if (word == "iso")
            return PhysicalStandard::iso;
        if (word == "ansi")
            return PhysicalStandard::ansi;
        at = end + 1;
    }
    if (keymap == nullptr)
        return PhysicalStandard::ansi;
    // Every pc105 keymap puts something on the ISO key, so its mere presence says nothing; a
    // character only that key types says the layout is made for a board that has it.
    constexpr xkb_keycode_t isoKey = 86 + EvdevKeys::xKeycodeOffset;
    const auto symsAt = [&](xkb_keycode_t keycode, xkb_level_index_t level) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, keycode);
        const xkb_keysym_t* syms = nullptr;
        const int count = groups == 0
                              ? 0
                              : xkb_keymap_key_get_syms_by_level(
                                    keymap, keycode, group < groups ? group : group % groups, level, &syms);
        return std::span<const xkb_keysym_t>(syms, count > 0 ? static_cast<std::size_t>(count) : 0);
    };
    std::vector<xkb_keysym_t> own;
    for (xkb_level_index_t level = 0; level < 2; ++level)
        for (xkb_keysym_t sym : symsAt(isoKey, level))
            if (sym != XKB_KEY_NoSymbol)
                own.push_back(sym);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap);
         keycode <= xkb_keymap_max_keycode(keymap) && !own.empty(); ++keycode) {
        if (keycode == isoKey)
            continue;
        for (xkb_level_index_t level = 0; level < 2; ++level)
            for (xkb_keysym_t sym : symsAt(keycode, level))
                std::erase(own, sym);
    }
    return own.empty() ? PhysicalStandard::ansi : PhysicalStandard::iso;
}

std::vector<std::string> installedLayoutIDs() {
    std::vector<std::string> ids;
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(newContext(), xkb_context_unref);
    if (!context)
        return ids;
    for (unsigned path = 0; path < xkb_context_num_include_paths(context.get()) && ids.empty(); ++path) {
        std::istringstream list(
            readRegularFile(
                std::string(xkb_context_include_path_get(context.get(), path)) + "/rules/evdev.lst",
                16 * 1024 * 1024)
                .value_or(""));
        std::string line, section;
        while (std::getline(list, line)) {
            if (line.starts_with("! ")) {
                section = line.substr(2);
                continue;
            }
            std::istringstream fields(line);
            std::string name, layout;
            fields >> name >> layout;
            if (name.empty() || !validNamePart(name))
                continue;
            if (section == "layout") {
                ids.push_back(inputSourceID(name, ""));
            } else if (section == "variant" && layout.ends_with(':')) {
                layout.pop_back();
                if (validNamePart(layout))
                    ids.push_back(inputSourceID(layout, name));
            }
        }
    }
    return ids;
}

std::string inputSourceID(std::string_view layout, std::string_view variant) {
    std::string id = "xkb:";
    id += layout;
    if (!variant.empty()) {
        id += '(';
        id += variant;
        id += ')';
    }
    return id;
}

XkbLayout::XkbLayout(xkb_keymap* keymap, uint32_t group, std::string id, PhysicalStandard standard)
    : keymap_(keymap), group_(group), id_(std::move(id)), standard_(standard) {
    if (keymap_ == nullptr)
        return;
    if (group_ >= xkb_keymap_num_layouts(keymap_))
        group_ = 0;
    if (const char* layoutName = xkb_keymap_layout_get_name(keymap_, group_))
        name_ = layoutName;
    if (char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1)) {
        data_ = text;
        std::free(text);
        // The same keymap typed in another group is another layout.
        data_ += "\ngroup " + std::to_string(group_) + "\n";
    }
    const auto realMask = [&](const char* name) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
        return index == XKB_MOD_INVALID ? 0u : 1u << index;
    };
    shiftMask_ = realMask(XKB_MOD_NAME_SHIFT);
    lockMask_ = realMask(XKB_MOD_NAME_CAPS);
    shiftKeycode_ = keycodeTyping(keymap_, group_, XKB_KEY_Shift_L);
    // The modifiers the Num Lock key locks, whatever real modifier the keymap gives it.
    if (const xkb_keycode_t numLockKey = keycodeTyping(keymap_, group_, XKB_KEY_Num_Lock)) {
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_), xkb_state_unref);
        if (state) {
            xkb_state_update_key(state.get(), numLockKey, XKB_KEY_DOWN);
            xkb_state_update_key(state.get(), numLockKey, XKB_KEY_UP);
            numLockMask_ = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_LOCKED);
        }
    }
    levelThreeKeycode_ = keycodeTyping(keymap_, group_, XKB_KEY_ISO_Level3_Shift);
    std::array<bool, 26> letters{};
    for (KeyID key : allKeyIDs()) {
        auto code = xKeycodeForKeyID(key, standard_);
        if (!code || kind(key) != KeyKind::character)
            continue;
        const uint32_t sym = keysym(*code, false, false);
        if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
            letters[sym - XKB_KEY_a] = true;
    }
    asciiCapable_ = std::ranges::all_of(letters, [](bool b) { return b; });
}

XkbLayout::~XkbLayout() {
    if (composeTable_ != nullptr)
        xkb_compose_table_unref(composeTable_);
    if (keymap_ != nullptr)
        xkb_keymap_unref(keymap_);
}

std::shared_ptr<const XkbLayout> XkbLayout::fromID(std::string_view id) {
    if (id == "com.apple.keylayout.US")
        id = "xkb:us";
    if (!id.starts_with("xkb:"))
        return nullptr;
    std::string_view rest = id.substr(4);
    std::string_view layout = rest, variant;
    if (auto open = rest.find('('); open != std::string_view::npos) {
        if (!rest.ends_with(')'))
            return nullptr;
        layout = rest.substr(0, open);
        variant = rest.substr(open + 1, rest.size() - open - 2);
        if (!validNamePart(variant))
            return nullptr;
    }
    if (!validNamePart(layout))
        return nullptr;
    xkb_context* context = newContext();
    if (context == nullptr)
        return nullptr;
    const std::string layoutText(layout), variantText(variant);
    const xkb_rule_names names{.rules = "evdev",
                               .model = "pc105",
                               .layout = layoutText.c_str(),
                               .variant = variantText.c_str(),
                               .options = ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr)
        return nullptr;
    return std::make_shared<const XkbLayout>(keymap, 0, inputSourceID(layout, variant),
                                             physicalStandardFor(keymap, 0, layout, variant));
}

std::shared_ptr<const XkbLayout> XkbLayout::empty() {
    return std::make_shared<const XkbLayout>(nullptr, 0, std::string(), PhysicalStandard::ansi);
}

std::span<const uint8_t> XkbLayout::data() const {
    return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size()};
}

bool XkbLayout::rightAltIsLevelThree() const {
    if (keymap_ == nullptr)
        return false;
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_), xkb_state_unref);
    if (!state)
        return false;
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group_);
    constexpr xkb_keycode_t rightAlt = 100 + EvdevKeys::xKeycodeOffset;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), rightAlt);
    return sym == XKB_KEY_ISO_Level3_Shift || sym == XKB_KEY_Mode_switch;
}

KeySet XkbLayout::composeKeys() const {
    KeySet keys;
    if (keymap_ == nullptr)
        return keys;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_);
         code <= xkb_keymap_max_keycode(keymap_) && code < 256; ++code) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap_, code);
        const xkb_keysym_t* syms = nullptr;
        if (groups == 0 || xkb_keymap_key_get_syms_by_level(keymap_, code, group_ % groups, 0, &syms) != 1 ||
            syms[0] != XKB_KEY_Multi_key)
            continue;
        if (const auto key = keyIDForXKeycode(static_cast<uint8_t>(code), standard_))
            keys.insert(*key);
    }
    return keys;
}

std::optional<KeypadLevel> XkbLayout::keypadLevel(uint16_t keyCode, bool shift, bool numLock) const {
    auto key = keyIDFromMacKeyCode(keyCode);
    if (!key)
        key = KeyAliases::keyIDForAliasCode(keyCode);
    const auto code = key ? xKeycodeForKeyID(*key, standard_) : std::nullopt;
    if (!code || keymap_ == nullptr || (numLock && numLockMask_ == 0))
        return std::nullopt;
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_), xkb_state_unref);
    if (!state)
        return std::nullopt;
    xkb_state_update_mask(state.get(), shift ? shiftMask_ : 0, 0, numLock ? numLockMask_ : 0, 0, 0, group_);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), *code);
    if (sym == XKB_KEY_NoSymbol)
        return std::nullopt;
    return KeypadLevel{.digit = (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) || sym == XKB_KEY_KP_Decimal ||
                                sym == XKB_KEY_KP_Separator};
}

bool XkbLayout::isComposeSequence(uint32_t deadKeyState) const {
    std::lock_guard lock(composeMutex_);
    return deadKeyState != 0 && deadKeyState <= sequences_.size() &&
           sequences_[deadKeyState - 1].front() == XKB_KEY_Multi_key;
}

uint32_t XkbLayout::keyboardType() const {
    switch (standard_) {
        case PhysicalStandard::ansi:
            return 40;
        case PhysicalStandard::iso:
            return 41;
        case PhysicalStandard::jis:
            return 42;
    }
    return 40;
}

uint32_t XkbLayout::keysym(uint8_t xKeycode, bool shift, bool levelThree, bool capsLock) const {
    if (keymap_ == nullptr || xkb_keymap_num_layouts_for_key(keymap_, xKeycode) == 0)
        return XKB_KEY_NoSymbol;
    if (levelThree && levelThreeKeycode_ == 0)
        return XKB_KEY_NoSymbol;
    // The person holds Shift and then the level-three key, and the key's own type decides where that
    // leads (Shift is not level two on every key; Shift with AltGr may reach level five or six), so
    // press those keys on a state rather than count levels.
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_), xkb_state_unref);
    if (!state)
        return XKB_KEY_NoSymbol;
    xkb_state_update_mask(state.get(), 0, 0, capsLock ? lockMask_ : 0, 0, 0, group_);
    if (shift) {
        if (shiftKeycode_ != 0)
            xkb_state_update_key(state.get(), shiftKeycode_, XKB_KEY_DOWN);
        else
            xkb_state_update_mask(state.get(), shiftMask_, 0, capsLock ? lockMask_ : 0, 0, 0, group_);
    }
    if (!levelThree)
        return xkb_state_key_get_one_sym(state.get(), xKeycode);
    const xkb_keysym_t without = xkb_state_key_get_one_sym(state.get(), xKeycode);
    const xkb_mod_mask_t before = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_EFFECTIVE);
    xkb_state_update_key(state.get(), levelThreeKeycode_, XKB_KEY_DOWN);
    const xkb_mod_mask_t added = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_EFFECTIVE) & ~before;
    const xkb_keysym_t with = xkb_state_key_get_one_sym(state.get(), xKeycode);
    // A key the level-three key leaves alone has nothing on the option layers.
    if (with == without &&
        (xkb_state_key_get_consumed_mods2(state.get(), xKeycode, XKB_CONSUMED_MODE_XKB) & added) == 0)
        return XKB_KEY_NoSymbol;
    return with;
}

uint32_t XkbLayout::keysymFor(uint16_t keyCode, uint32_t modifierState) const {
    auto key = keyIDFromMacKeyCode(keyCode);
    if (!key)
        key = KeyAliases::keyIDForAliasCode(keyCode);
    if (!key)
        return XKB_KEY_NoSymbol;
    auto code = xKeycodeForKeyID(*key, standard_);
    if (!code)
        return XKB_KEY_NoSymbol;
    // Command selects no level of its own on X11: shortcuts match the character the level types.
    return keysym(*code, (modifierState & TranslationModifiers::shift) != 0,
                  (modifierState & TranslationModifiers::option) != 0,
                  (modifierState & TranslationModifiers::capsLock) != 0);
}

std::expected<std::string, KeyTranslationError> XkbLayout::translate(const KeyTranslationRequest& request,
                                                                     uint32_t& deadKeyState) const {
    if (keymap_ == nullptr)
        return std::unexpected(KeyTranslationError::unusableLayout);
    const uint32_t sym = keysymFor(request.keyCode, request.modifierState);
    if (request.action == KeyAction::up)
        return std::string();
    const bool deadKeysOff = request.options == KeyTranslationOptions::noDeadKeys;
    if (request.action == KeyAction::display || deadKeysOff) {
        deadKeyState = 0;
        return keysymText(sym);
    }
    return compose(sym, deadKeyState);
}

uint32_t XkbLayout::internSequence(std::vector<uint32_t> sequence) const {
    auto found = std::ranges::find(sequences_, sequence);
    if (found != sequences_.end())
        return static_cast<uint32_t>(found - sequences_.begin()) + 1;
    if (sequences_.size() >= maxSequences)
        sequences_.clear();
    sequences_.push_back(std::move(sequence));
    return static_cast<uint32_t>(sequences_.size());
}

std::expected<std::string, KeyTranslationError> XkbLayout::compose(uint32_t keysym,
                                                                   uint32_t& deadKeyState) const {
    std::lock_guard lock(composeMutex_);
    std::vector<uint32_t> pending;
    if (deadKeyState != 0 && deadKeyState <= sequences_.size())
        pending = sequences_[deadKeyState - 1];
    if (pending.empty() && !isDeadKeysym(keysym) && keysym != XKB_KEY_Multi_key) {
        deadKeyState = 0;
        return keysymText(keysym);
    }
    if (!composeTableTried_) {
        composeTableTried_ = true;
        if (xkb_context* context = newContext()) {
            composeTable_ = xkb_compose_table_new_from_locale(context, composeLocale().c_str(),
                                                              XKB_COMPOSE_COMPILE_NO_FLAGS);
            xkb_context_unref(context);
        }
    }
    auto spelled = [&] {
        std::string text;
        for (uint32_t sym : pending)
            text += keysymText(sym);
        return text + keysymText(keysym);
    };
    if (composeTable_ == nullptr) {
        deadKeyState = 0;
        return spelled();
    }
    xkb_compose_state* state = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
    if (state == nullptr) {
        deadKeyState = 0;
        return std::unexpected(KeyTranslationError::failed);
    }
    for (uint32_t sym : pending)
        xkb_compose_state_feed(state, sym);
    const xkb_compose_feed_result fed = xkb_compose_state_feed(state, keysym);
    std::string result;
    if (fed == XKB_COMPOSE_FEED_IGNORED) {
        // Modifiers and keys that type nothing leave a pending sequence waiting.
    } else {
        switch (xkb_compose_state_get_status(state)) {
            case XKB_COMPOSE_COMPOSING:
                pending.push_back(keysym);
                deadKeyState = internSequence(std::move(pending));
                break;
            case XKB_COMPOSE_COMPOSED: {
                std::array<char, 64> buffer{};
                const int written = xkb_compose_state_get_utf8(state, buffer.data(), buffer.size());
                if (written > 0)
                    result.assign(buffer.data(), static_cast<std::size_t>(written));
                else
                    result = keysymText(xkb_compose_state_get_one_sym(state));
                deadKeyState = 0;
                break;
            }
            case XKB_COMPOSE_CANCELLED:
            case XKB_COMPOSE_NOTHING:
                // A Compose key's sequence that goes nowhere types nothing: the input method takes
                // the key that ends it, as it took the keys before. A dead key followed by a key it
                // does not combine with types both, one after the other.
                if (pending.empty() || pending.front() != XKB_KEY_Multi_key)
                    result = spelled();
                deadKeyState = 0;
                break;
        }
    }
    xkb_compose_state_unref(state);
    return result;
}

}  // namespace orvanta
