#include "input/xkb/xkb_layout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <span>

#include "core/keys/key_id.h"
#include "input/x11/evdev_keys.h"

namespace orvanta {
namespace {

// Dead-key states name pending sequences in a table; past this many the table starts over, which
// cancels whatever was pending.
constexpr std::size_t maxSequences = 1024;

struct DeadMark {
    uint32_t keysym;
    const char* mark;
};

// What a dead key prints on its own, as its spacing mark.
const char* deadKeyMark(uint32_t keysym) {
    static constexpr DeadMark marks[] = {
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
        {XKB_KEY_dead_belowdot, "."},
        {XKB_KEY_dead_hook, "\u02C0"},
        {XKB_KEY_dead_horn, "\u031B"},
        {XKB_KEY_dead_stroke, "/"},
        {XKB_KEY_dead_abovecomma, "\u02BC"},
        {XKB_KEY_dead_abovereversedcomma, "\u02BD"},
        {XKB_KEY_dead_doublegrave, "\u02F5"},
        {XKB_KEY_dead_belowcomma, ","},
        {XKB_KEY_dead_currency, "\u00A4"},
        {XKB_KEY_dead_greek, "\u00B5"},
    };
    for (const DeadMark& m : marks)
        if (m.keysym == keysym)
            return m.mark;
    return nullptr;
}

bool isDeadKey(uint32_t keysym) {
    return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
}

std::string keysymText(uint32_t keysym) {
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    if (isDeadKey(keysym)) {
        const char* mark = deadKeyMark(keysym);
        return mark ? std::string(mark) : std::string();
    }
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

}  // namespace

PhysicalStandard physicalStandardFor(std::string_view layoutCode, bool hasISOKey) {
    if (layoutCode == "jp")
        return PhysicalStandard::jis;
    static constexpr std::string_view ansiLayouts[] = {"us", "cn", "kr", "tw", "th", "il"};
    if (std::ranges::find(ansiLayouts, layoutCode) != std::end(ansiLayouts))
        return PhysicalStandard::ansi;
    return hasISOKey ? PhysicalStandard::iso : PhysicalStandard::ansi;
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
    std::array<bool, 26> letters{};
    for (KeyID key : allKeyIDs()) {
        auto code = xKeycodeForKeyID(key, standard_);
        if (!code || kind(key) != KeyKind::character)
            continue;
        const uint32_t sym = keysym(*code, 0);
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
    const xkb_keycode_t isoKey = 86 + EvdevKeys::xKeycodeOffset;
    const bool hasISOKey = xkb_keymap_num_layouts_for_key(keymap, isoKey) > 0;
    return std::make_shared<const XkbLayout>(keymap, 0, inputSourceID(layout, variant),
                                             physicalStandardFor(layout, hasISOKey));
}

std::shared_ptr<const XkbLayout> XkbLayout::empty() {
    return std::make_shared<const XkbLayout>(nullptr, 0, std::string(), PhysicalStandard::ansi);
}

std::span<const uint8_t> XkbLayout::data() const {
    return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size()};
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

uint32_t XkbLayout::keysym(uint8_t xKeycode, uint32_t level) const {
    if (keymap_ == nullptr)
        return XKB_KEY_NoSymbol;
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap_, xKeycode);
    if (groups == 0)
        return XKB_KEY_NoSymbol;
    const xkb_layout_index_t group = group_ < groups ? group_ : group_ % groups;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, xKeycode, group, level, &syms);
    return count == 1 ? syms[0] : XKB_KEY_NoSymbol;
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
    const bool shift = (modifierState & TranslationModifiers::shift) != 0;
    const bool option = (modifierState & TranslationModifiers::option) != 0;
    uint32_t sym = keysym(*code, (shift ? 1u : 0u) + (option ? 2u : 0u));
    if ((modifierState & TranslationModifiers::capsLock) != 0)
        sym = xkb_keysym_to_upper(sym);
    return sym;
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
    if (pending.empty() && !isDeadKey(keysym) && keysym != XKB_KEY_Multi_key) {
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
                // As a dead key followed by a key it does not combine with: both, one after the other.
                result = spelled();
                deadKeyState = 0;
                break;
        }
    }
    xkb_compose_state_unref(state);
    return result;
}

}  // namespace orvanta
