// Legends, dead-key marks and physical standards over many installed layouts, checked by hand-written
// tables and against xkbcommon driven by key presses.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/geometry_builder.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_provider.h"
#include "input/x11/evdev_keys.h"
#include "input/xkb/xkb_layout.h"
#include "support/x11_test_env.h"

namespace orvanta {
namespace {

struct Expected {
    const char* layout;
    KeyID key;
    const char* base;
    const char* shift;
    const char* option;
    const char* optionShift;
};

TEST(LayoutLegends, TableOfLayoutsAndKeys) {
    testing::PrivateHome home;
    const Expected table[] = {
        {"xkb:us", KeyID::keyA, "a", "A", "", ""},
        {"xkb:us", KeyID::digit2, "2", "@", "", ""},
        {"xkb:ru", KeyID::keyQ, "\u0439", "\u0419", "", ""},
        {"xkb:ru", KeyID::digit3, "3", "\u2116", "", ""},
        {"xkb:ru", KeyID::slash, ".", ",", "", ""},
        {"xkb:jp", KeyID::intlYen, "\\", "|", "", ""},
        {"xkb:jp", KeyID::intlRo, "\\", "_", "", ""},
        {"xkb:jp", KeyID::bracketLeft, "@", "`", "", ""},
        {"xkb:gb", KeyID::digit3, "3", "\u00A3", "\u00B3", "\u00A3"},
        // Dead grave and dead breve on AltGr.
        {"xkb:gb", KeyID::backslash, "#", "~", "`", "\u02D8"},
        // Dead dot below has no spacing form: the combining mark on a dotted circle.
        {"xkb:gb", KeyID::slash, "/", "?", "\u25CC\u0323", "\u02D9"},
        {"xkb:us(dvorak)", KeyID::keyQ, "'", "\"", "\u00B4", "\u00A8"},
        {"xkb:us(dvorak)", KeyID::keyS, "o", "O", "", ""},
        {"xkb:us(dvorak)", KeyID::comma, "w", "W", "", ""},
        {"xkb:fr", KeyID::digit1, "&", "1", "\u00B9", "\u00A1"},
        // Shift+AltGr+< is dead macron below.
        {"xkb:de", KeyID::backquote, "<", ">", "|", "\u02CD"},
        {"xkb:de", KeyID::keyQ, "q", "Q", "@", "\u03A9"},
        // Shift with AltGr reaches level six on this layout, not the empty level four.
        {"xkb:de(T3)", KeyID::keyQ, "q", "Q", "@", "\u0241"},
        {"xkb:de(T3)", KeyID::keyE, "e", "E", "\u20AC", "\u0152"},
        // Level three sits on Caps Lock and on the key left of Enter.
        {"xkb:de(neo)", KeyID::keyQ, "x", "X", "\u2026", "\u03BE"},
        {"xkb:de(neo)", KeyID::keyE, "l", "L", "[", "\u03BB"},
        // Digits with keypad keysyms: Shift types what the key's type puts on Shift.
        {"xkb:cm(dvorak)", KeyID::digit1, "1", "!", "\u00BC", ""},
        // Combining marks on a level are drawn on a dotted circle.
        {"xkb:cm(dvorak)", KeyID::keyQ, "\u25CC\u0300", "\u25CC\u0302", "'", "\""},
        // Level two holds the keypad digit that NumLock types; Shift stays on level one.
        {"xkb:am(eastern)", KeyID::digit1, "\u0589", "\u0589", "", ""},
        {"xkb:am", KeyID::keyQ, "\u0573", "\u0543", "", ""},
        {"xkb:ara", KeyID::keyQ, "\u0636", "\u25CC\u064E", "", ""},
        // A zero-width joiner, the direction marks and a private-use character print nothing.
        {"xkb:af", KeyID::backquote, "", "\u00F7", "~", ""},
        {"xkb:af", KeyID::digit9, "\u06F9", ")", "", ""},
        {"xkb:af", KeyID::digit0, "\u06F0", "(", "", ""},
        {"xkb:af", KeyID::digit4, "\u06F4", "", "$", ""},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(std::string(e.layout) + " " + std::string(rawValue(e.key)));
        auto layout = XkbLayout::fromID(e.layout);
        ASSERT_TRUE(layout);
        const LegendSet set = LegendProvider::legends(layout);
        auto it = set.legends.find(e.key);
        ASSERT_NE(it, set.legends.end());
        EXPECT_EQ(it->second.base, e.base);
        EXPECT_EQ(it->second.shift, e.shift);
        EXPECT_EQ(it->second.option, e.option);
        EXPECT_EQ(it->second.optionShift, e.optionShift);
    }
}

TEST(LayoutLegends, EveryDeadKeyHasAVisibleMark) {
    int dead = 0;
    for (uint32_t sym = XKB_KEY_dead_grave; sym <= 0xFEFF; ++sym) {
        std::array<char, 64> name{};
        if (xkb_keysym_get_name(sym, name.data(), name.size()) <= 0 ||
            !std::string_view(name.data()).starts_with("dead_"))
            continue;
        ++dead;
        EXPECT_TRUE(isDeadKeysym(sym)) << name.data();
        const std::string mark = deadKeyMark(sym);
        EXPECT_FALSE(mark.empty()) << name.data();
        EXPECT_EQ(LegendProvider::printableLegend(mark), mark) << name.data();
    }
    EXPECT_GE(dead, 49);
    EXPECT_FALSE(isDeadKeysym(XKB_KEY_a));
    EXPECT_FALSE(isDeadKeysym(XKB_KEY_Multi_key));
    EXPECT_TRUE(deadKeyMark(XKB_KEY_a).empty());
    // The three that used to be wrong: no glottal stop, no bare combining horn, no micro sign.
    EXPECT_EQ(deadKeyMark(XKB_KEY_dead_hook), "\u25CC\u0309");
    EXPECT_EQ(deadKeyMark(XKB_KEY_dead_horn), "\u25CC\u031B");
    EXPECT_EQ(deadKeyMark(XKB_KEY_dead_greek), "\u03B1");
}

TEST(LayoutLegends, PhysicalStandardFollowsTheLayoutsOwnISOKeyAndVariantName) {
    testing::PrivateHome home;
    const std::pair<const char*, PhysicalStandard> table[] = {
        {"xkb:us", PhysicalStandard::ansi},
        {"xkb:us(dvorak)", PhysicalStandard::ansi},
        {"xkb:us(intl)", PhysicalStandard::ansi},
        {"xkb:us(colemak_dh)", PhysicalStandard::ansi},
        {"xkb:us(colemak_dh_iso)", PhysicalStandard::iso},
        {"xkb:de(us)", PhysicalStandard::ansi},
        {"xkb:pl", PhysicalStandard::ansi},
        {"xkb:gb", PhysicalStandard::iso},
        {"xkb:de", PhysicalStandard::iso},
        {"xkb:fr", PhysicalStandard::iso},
        {"xkb:es", PhysicalStandard::iso},
        {"xkb:ru", PhysicalStandard::iso},
        {"xkb:jp", PhysicalStandard::jis},
        {"xkb:jp(kana)", PhysicalStandard::jis},
    };
    for (const auto& [id, standard] : table) {
        auto layout = XkbLayout::fromID(id);
        ASSERT_TRUE(layout) << id;
        EXPECT_EQ(layout->physicalStandard(), standard) << id;
    }
    // Without a keymap only the names can say.
    EXPECT_EQ(physicalStandardFor(nullptr, 0, "us", "colemak_dh_iso"), PhysicalStandard::iso);
    EXPECT_EQ(physicalStandardFor(nullptr, 0, "gb", "extd-ansi"), PhysicalStandard::ansi);
    EXPECT_EQ(physicalStandardFor(nullptr, 0, "jp", "iso"), PhysicalStandard::jis);
    EXPECT_EQ(physicalStandardFor(nullptr, 0, "de", "isolated"), PhysicalStandard::ansi);
}

// What a layout types, found the way a person finds it: pressing Shift (keycode 50) and then the
// level-three key (AltGr, else the <LVL3> keycode 92) on a fresh xkbcommon state, then the key.
class PressingOracle {
public:
    explicit PressingOracle(const std::string& layout, const std::string& variant) {
        context_.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
        keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap_)
            return;
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> plain(xkb_state_new(keymap_.get()),
                                                                     xkb_state_unref);
        for (xkb_keycode_t candidate : {108u, 92u})
            if (xkb_state_key_get_one_sym(plain.get(), candidate) == XKB_KEY_ISO_Level3_Shift) {
                levelThree_ = candidate;
                break;
            }
    }

    bool ok() const { return keymap_ != nullptr; }
    bool hasLevelThree() const { return levelThree_ != 0; }

    xkb_keysym_t keysym(xkb_keycode_t key, bool shift, bool levelThree) const {
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_.get()),
                                                                     xkb_state_unref);
        if (shift)
            xkb_state_update_key(state.get(), 50, XKB_KEY_DOWN);
        if (levelThree)
            xkb_state_update_key(state.get(), levelThree_, XKB_KEY_DOWN);
        return xkb_state_key_get_one_sym(state.get(), key);
    }

private:
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context_{nullptr, xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap_{nullptr, xkb_keymap_unref};
    xkb_keycode_t levelThree_ = 0;
};

std::string utf8(xkb_keysym_t sym) {
    std::array<char, 16> buffer{};
    const int written = xkb_keysym_to_utf8(sym, buffer.data(), buffer.size());
    if (written <= 1 || static_cast<unsigned char>(buffer[0]) < 0x20 ||
        std::string_view(buffer.data()) == "\x7f")
        return {};
    return LegendProvider::printableLegend(buffer.data());
}

// The layouts whose legends are checked against key presses.
constexpr std::pair<const char*, const char*> checkedLayouts[] = {
    {"us", ""},       {"us", "dvorak"},  {"us", "intl"},   {"us", "colemak_dh_iso"},
    {"de", ""},       {"de", "T3"},      {"de", "neo"},    {"fr", ""},
    {"fr", "bepo"},   {"gb", ""},        {"ru", ""},       {"jp", ""},
    {"am", ""},       {"am", "eastern"}, {"cm", "dvorak"}, {"ara", ""},
    {"il", ""},       {"gr", ""},        {"ch", ""},       {"br", ""},
    {"ca", "multix"}, {"in", "eng"},     {"th", ""},       {"se", ""},
    {"pl", ""},
};

// Compares the key's four legends with what pressing its keycode types; answers how many were compared.
int compareWithKeyPresses(const PressingOracle& oracle, const std::string& id, const LegendSet& set,
                          KeyID key, xkb_keycode_t xKeycode) {
    int compared = 0;
    const auto found = set.legends.find(key);
    const KeyLegends none;
    const KeyLegends& legends = found == set.legends.end() ? none : found->second;
    const std::pair<const std::string*, std::pair<bool, bool>> layers[] = {
        {&legends.base, {false, false}},
        {&legends.shift, {true, false}},
        {&legends.option, {false, true}},
        {&legends.optionShift, {true, true}},
    };
    for (const auto& [legend, held] : layers) {
        SCOPED_TRACE(id + " " + std::string(rawValue(key)) + (held.first ? " shift" : "") +
                     (held.second ? " level3" : ""));
        if (held.second && !oracle.hasLevelThree()) {
            EXPECT_EQ(*legend, "");
            continue;
        }
        const xkb_keysym_t sym = oracle.keysym(xKeycode, held.first, held.second);
        ++compared;
        if (isDeadKeysym(sym)) {
            EXPECT_EQ(*legend, deadKeyMark(sym));
            EXPECT_FALSE(legend->empty());
            continue;
        }
        const std::string typed = utf8(sym);
        if (held.second && sym == oracle.keysym(xKeycode, held.first, false)) {
            // The level-three key changes nothing here: empty, or the same character when
            // the key's type has a level of its own for it.
            if (!legend->empty()) {
                EXPECT_EQ(*legend, typed);
            }
            continue;
        }
        EXPECT_EQ(*legend, typed);
    }
    return compared;
}

// Each checked layout with its key-press oracle, its id and the legends the program makes for it.
void forEachCheckedLayout(const std::function<void(const PressingOracle&, const std::string& id,
                                                   const XkbLayout&, const LegendSet&)>& check) {
    for (const auto& [code, variant] : checkedLayouts) {
        const PressingOracle oracle(code, variant);
        ASSERT_TRUE(oracle.ok()) << code << '(' << variant << ')';
        const std::string id = inputSourceID(code, variant);
        auto layout = XkbLayout::fromID(id);
        ASSERT_TRUE(layout) << id;
        check(oracle, id, *layout, LegendProvider::legends(layout));
    }
}

TEST(LayoutLegends, EveryLegendAgreesWithKeyPressesOnManyLayouts) {
    testing::PrivateHome home;
    int compared = 0;
    forEachCheckedLayout([&](const PressingOracle& oracle, const std::string& id, const XkbLayout& layout,
                             const LegendSet& set) {
        for (KeyID key : LegendProvider::legendKeys()) {
            if (const auto xKeycode = xKeycodeForKeyID(key, layout.physicalStandard()))
                compared += compareWithKeyPresses(oracle, id, set, key, *xKeycode);
        }
    });
    EXPECT_GT(compared, 4000);
}

// Every cap of a PC board that prints the layout's characters prints what its key types.
TEST(LayoutLegends, EveryPCBoardsCapsAgreeWithKeyPresses) {
    testing::PrivateHome home;
    int compared = 0;
    forEachCheckedLayout([&](const PressingOracle& oracle, const std::string& id, const XkbLayout& layout,
                             const LegendSet& set) {
        const PhysicalStandard standard = layout.physicalStandard();
        for (KeyboardModel model :
             {KeyboardModel::pcLaptop, KeyboardModel::pcTenkeyless, KeyboardModel::pcFullSize}) {
            int printing = 0;
            for (const KeyCap& cap : KeyboardGeometry::make(model, standard).caps) {
                if (cap.fixedLabel || cap.role == CapRole::space)
                    continue;
                ++printing;
                const auto xKeycode = xKeycodeForKeyID(cap.id, standard);
                ASSERT_TRUE(xKeycode) << id << " " << rawValue(cap.id);
                compared += compareWithKeyPresses(oracle, id + " " + std::string(rawValue(model)), set,
                                                  cap.id, *xKeycode);
            }
            // The 47 or 48 character keys of the main block (JIS: 49, Hankaku/Zenkaku prints its name).
            EXPECT_GE(printing, 47) << id << " " << rawValue(model);
        }
    });
    EXPECT_GT(compared, 3 * 3000);
}

// The keys of PC keyboards by their xkbcommon names, row by row from the left as they lie on the
// keyboard: written from the keyboards, independently of the boards' builders.
struct PCRows {
    std::vector<std::vector<std::string>> rows;
};

std::vector<std::string> names(const char* prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) {
        const std::string number = std::to_string(i);
        out.push_back(prefix + std::string(number.size() < 2 ? "0" : "") + number);
    }
    return out;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

PCRows desktopRows(PhysicalStandard standard, bool keypad) {
    const bool ansi = standard == PhysicalStandard::ansi;
    const bool jis = standard == PhysicalStandard::jis;
    using V = std::vector<std::string>;
    auto pad = [&](V keys) { return keypad ? keys : V{}; };
    return PCRows{{
        joined({{"ESC"}, names("FK", 1, 12), {"PRSC", "SCLK", "PAUS"}}),
        joined({{"TLDE"},
                names("AE", 1, 12),
                jis ? V{"AE13"} : V{},
                {"BKSP", "INS", "HOME", "PGUP"},
                pad({"NMLK", "KPDV", "KPMU", "KPSU"})}),
        joined({{"TAB"},
                names("AD", 1, 12),
                ansi ? V{"BKSL"} : V{},
                {"DELE", "END", "PGDN"},
                pad({"KP7", "KP8", "KP9", "KPAD"})}),
        joined({{"CAPS"}, names("AC", 1, 11), ansi ? V{} : V{"BKSL"}, {"RTRN"}, pad({"KP4", "KP5", "KP6"})}),
        joined({{"LFSH"},
                standard == PhysicalStandard::iso ? V{"LSGT"} : V{},
                names("AB", 1, 10),
                jis ? V{"AB11"} : V{},
                {"RTSH", "UP"},
                pad({"KP1", "KP2", "KP3", "KPEN"})}),
        joined({{"LCTL", "LWIN", "LALT"},
                jis ? V{"MUHE", "SPCE", "HENK", "HKTG"} : V{"SPCE"},
                {"RALT", "RWIN", "COMP", "RCTL", "LEFT", "DOWN", "RGHT"},
                pad({"KP0", "KPDL"})}),
    }};
}

PCRows laptopRows(PhysicalStandard standard) {
    PCRows rows = desktopRows(standard, false);
    const bool jis = standard == PhysicalStandard::jis;
    using V = std::vector<std::string>;
    rows.rows[0] = joined({{"ESC"}, names("FK", 1, 12), {"HOME", "END", "INS", "DELE"}});
    for (std::size_t r = 1; r <= 3; ++r) {
        std::erase_if(rows.rows[r], [](const std::string& name) {
            return name == "INS" || name == "HOME" || name == "PGUP" || name == "DELE" || name == "END" ||
                   name == "PGDN";
        });
    }
    std::erase(rows.rows[4], "UP");
    // Fn has no keycode; the half-height arrows sort by place, left to right and then top to bottom.
    rows.rows[5] = joined({{"LCTL", "LWIN", "LALT"},
                           jis ? V{"MUHE", "SPCE", "HENK", "HKTG"} : V{"SPCE"},
                           {"RALT", "PRSC", "RCTL", "PGUP", "LEFT", "UP", "DOWN", "PGDN", "RGHT"}});
    return rows;
}

// Each physical key of a PC keyboard (every keycode xkbcommon names on pc105 and jp106) lights a cap of its
// own, in that key's place on the board.
TEST(LayoutLegends, EveryKeyOfAPCKeyboardLightsItsOwnCapInItsPlace) {
    const struct {
        const char* model;
        const char* layout;
        PhysicalStandard standard;
    } keyboards[] = {
        {"pc105", "us", PhysicalStandard::ansi},
        {"pc105", "gb", PhysicalStandard::iso},
        {"jp106", "jp", PhysicalStandard::jis},
    };
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    for (const auto& keyboard : keyboards) {
        const xkb_rule_names rules{"evdev", keyboard.model, keyboard.layout, "", ""};
        std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
            xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
        ASSERT_TRUE(keymap) << keyboard.model;
        for (KeyboardModel model :
             {KeyboardModel::pcLaptop, KeyboardModel::pcTenkeyless, KeyboardModel::pcFullSize}) {
            const KeyboardGeometry board = KeyboardGeometry::make(model, keyboard.standard);
            const PCRows expected = model == KeyboardModel::pcLaptop
                                        ? laptopRows(keyboard.standard)
                                        : desktopRows(keyboard.standard, model == KeyboardModel::pcFullSize);
            std::map<KeyID, std::string> lit;
            for (std::size_t r = 0; r < expected.rows.size(); ++r) {
                std::vector<std::pair<std::pair<double, double>, std::string>> found;
                for (const std::string& name : expected.rows[r]) {
                    const std::string where =
                        std::string(keyboard.model) + " " + std::string(rawValue(model)) + " <" + name + ">";
                    const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap.get(), name.c_str());
                    ASSERT_NE(keycode, XKB_KEYCODE_INVALID) << where;
                    const auto key = keyIDForXKeycode(static_cast<uint8_t>(keycode), keyboard.standard);
                    ASSERT_TRUE(key) << where;
                    const auto [other, fresh] = lit.emplace(*key, name);
                    EXPECT_TRUE(fresh) << where << " lights the cap of <" << other->second << ">";
                    const KeyCap* cap = board.cap(*key);
                    ASSERT_NE(cap, nullptr) << where << " has no cap";
                    // The row where the cap starts; the ISO Enter's by its lower part, beside the home row.
                    const UnitRect part = rects(cap->shape).back();
                    const double rowTops[] = {GeometryBuilder::numberRowY, GeometryBuilder::topRowY,
                                              GeometryBuilder::homeRowY, GeometryBuilder::shiftRowY,
                                              GeometryBuilder::bottomRowY};
                    const auto row = static_cast<std::size_t>(
                        std::ranges::count_if(rowTops, [&](double top) { return part.y >= top - 1e-9; }));
                    EXPECT_EQ(row, r) << where;
                    found.push_back({{part.x, part.y}, name});
                }
                std::ranges::sort(found);
                std::vector<std::string> order;
                for (const auto& entry : found)
                    order.push_back(entry.second);
                EXPECT_EQ(order, expected.rows[r])
                    << keyboard.model << " " << rawValue(model) << " row " << r;
            }
        }
    }
}

TEST(LayoutLegends, NoInstalledLayoutShowsADeadKeyBlank) {
    testing::PrivateHome home;
    const std::vector<std::string> ids = installedLayoutIDs();
    ASSERT_GT(ids.size(), 500u);
    std::size_t compiled = 0, deadLegends = 0;
    std::vector<std::string> blank;
    for (const std::string& id : ids) {
        auto layout = XkbLayout::fromID(id);
        if (!layout)
            continue;  // listed placeholders such as "custom"
        ++compiled;
        const LegendSet set = LegendProvider::legends(layout);
        for (KeyID key : LegendProvider::legendKeys()) {
            const auto xKeycode = xKeycodeForKeyID(key, layout->physicalStandard());
            if (!xKeycode)
                continue;
            const auto found = set.legends.find(key);
            for (const auto& [shift, levelThree] :
                 {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
                if (!isDeadKeysym(layout->keysym(*xKeycode, shift, levelThree)))
                    continue;
                ++deadLegends;
                const KeyLegends* legends = found == set.legends.end() ? nullptr : &found->second;
                const std::string* text = legends == nullptr      ? nullptr
                                          : !shift && !levelThree ? &legends->base
                                          : shift && !levelThree  ? &legends->shift
                                          : !shift                ? &legends->option
                                                                  : &legends->optionShift;
                if (text == nullptr || text->empty())
                    blank.push_back(id + " " + std::string(rawValue(key)));
            }
        }
    }
    EXPECT_GT(compiled, ids.size() - 3);
    EXPECT_GT(deadLegends, 3000u);
    EXPECT_EQ(blank, std::vector<std::string>{});
}

}  // namespace
}  // namespace orvanta
