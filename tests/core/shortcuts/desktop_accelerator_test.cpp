#include <gtest/gtest.h>

#include "core/keys/key_id.h"
#include "core/shortcuts/desktop_accelerator.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;

KeySignature code(KeyModifiers modifiers, KeyID key) {
    return KeySignature(modifiers, macKeyCode(key));
}

KeySignature typed(KeyModifiers modifiers, std::string_view character) {
    return KeySignature(modifiers, std::nullopt, character);
}

TEST(DesktopAccelerator, GtkForms) {
    const struct {
        std::string_view text;
        std::optional<KeySignature> expected;
    } cases[] = {
        {"<Super><Shift>Left", code(cmd | shift, KeyID::arrowLeft)},
        {"<Primary>q", typed(ctrl, "q")},
        {"<Control><Alt>T", typed(ctrl | opt, "t")},
        {"<Alt>F4", code(opt, KeyID::f4)},
        {"<Super>Above_Tab", code(cmd, KeyID::backquote)},
        {"<Shift><Super>Page_Down", code(cmd | shift, KeyID::pageDown)},
        {"<Super>space", code(cmd, KeyID::space)},
        {"<Control><Alt>Delete", code(ctrl | opt, KeyID::forwardDelete)},
        {"<Super>bracketleft", typed(cmd, "[")},
        // Keys the board has no cap for still read, and no layout places them.
        {"Print", KeySignature(KeyModifiers{})},
        {"XF86AudioRaiseVolume", KeySignature(KeyModifiers{})},
        {"", std::nullopt},
        {"<Super>", std::nullopt},
        {"<Hyper>a", std::nullopt},
        {"<Super", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopAccelerator::gtk(c.text), c.expected) << c.text;
}

TEST(DesktopAccelerator, KdeForms) {
    const struct {
        std::string_view text;
        std::optional<KeySignature> expected;
    } cases[] = {
        {"Meta+Shift+Left", code(cmd | shift, KeyID::arrowLeft)},
        {"Ctrl+Alt+T", typed(ctrl | opt, "t")},
        {"Alt+F4", code(opt, KeyID::f4)},
        {"Ctrl++", typed(ctrl, "+")},
        {"Meta+Tab", code(cmd, KeyID::tab)},
        {"Ctrl+F1", code(ctrl, KeyID::f1)},
        {"none", std::nullopt},
        {"", std::nullopt},
        {"Hyper+X", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopAccelerator::kde(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace orvanta
