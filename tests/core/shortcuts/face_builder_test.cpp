#include <gtest/gtest.h>

#include "core/shortcuts/face_builder.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers fn = KeyModifiers::function;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name) {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name), "Edit",
                    ShortcutSource::menu,  std::nullopt};
}

AppShortcuts safari(std::vector<Shortcut> entries) {
    return AppShortcuts("org.example.Safari", "Safari", std::move(entries), {}, CommandKeyMap::us());
}

std::optional<FaceLabels> labels(const BoardFace& face, const AppShortcuts& shortcuts, bool reading = false,
                                 const LayerFace* layer = nullptr, KeySet held = {}) {
    CheatsheetSettings settings;
    settings.fill = FillMode::blank;
    return FaceBuilder::labels(face, shortcuts, layer, held, settings, reading);
}

TEST(FaceBuilder, SetTitles) {
    const struct {
        KeyModifiers set;
        std::string_view title;
    } cases[] = {{cmd, "Super"},
                 {ctrl | shift | cmd, "Ctrl+Shift+Super"},
                 {fn | cmd, "fn+Super"},
                 {fn | shift, "fn+Shift"},
                 {ctrl | opt, "Ctrl+Alt"}};
    for (const auto& c : cases)
        EXPECT_EQ(FaceBuilder::setTitle(c.set), c.title);
}

TEST(FaceBuilder, CheatsheetTags) {
    const AppShortcuts empty = safari({});
    const AppShortcuts some =
        safari({entry(cmd, KeyID::keyT, "New Tab"), entry(ctrl | opt, KeyID::keyK, "Kill")});
    // No application in front (the window manager's frame or the bare desktop): the set the book makes then.
    const AppShortcuts noApp(std::nullopt, "Linux", {}, {}, CommandKeyMap::us());
    const AppShortcuts noAppSome(std::nullopt, "Linux", {entry(ctrl | opt, KeyID::keyT, "Terminal")}, {},
                                 CommandKeyMap::us());
    const struct {
        BoardFace face;
        const AppShortcuts* shortcuts;
        bool reading;
        std::string_view tag;
    } cases[] = {
        {BoardFace::cheatsheet(cmd, false), &empty, true, "Reading Safari menus…"},
        {BoardFace::cheatsheet(cmd, false), &empty, false,
         "No Super shortcuts in Safari. Add some with Edit Cheatsheet."},
        {BoardFace::cheatsheet(cmd, true), &empty, false,
         "No Super shortcuts in Safari. Add some with Edit Cheatsheet."},
        {BoardFace::cheatsheet(cmd, false), &some, true, "Safari · Super shortcuts"},
        {BoardFace::cheatsheet(cmd, true), &some, false,
         "Safari · Super shortcuts · pinned · double-tap Super to close"},
        {BoardFace::cheatsheet(ctrl | opt, true), &some, false,
         "Safari · Ctrl+Alt shortcuts · pinned · double-tap Ctrl+Alt to close"},
        {BoardFace::toolKeys(), &empty, true, "Reading Safari menus…"},
        {BoardFace::toolKeys(), &empty, false, "No fn shortcuts in Safari. Add some with Edit Cheatsheet."},
        {BoardFace::cheatsheet(ctrl, false), &noApp, false, "No Ctrl shortcuts on the desktop."},
        {BoardFace::toolKeys(), &noApp, false, "No fn shortcuts on the desktop."},
        {BoardFace::cheatsheet(ctrl | opt, false), &noAppSome, false, "Desktop · Ctrl+Alt shortcuts"},
    };
    for (const auto& c : cases) {
        const auto result = labels(c.face, *c.shortcuts, c.reading);
        ASSERT_TRUE(result) << c.tag;
        EXPECT_EQ(result->tag, c.tag);
        EXPECT_EQ(result->face, c.face);
        EXPECT_EQ(result->fill, FillMode::blank);
        EXPECT_FALSE(result->sendsShownSet);
    }
    const auto page = labels(BoardFace::cheatsheet(cmd, false), some);
    EXPECT_EQ(page->caps, (std::map<KeyID, CapFace>{{KeyID::keyT, CapFace::label("New Tab")}}));
    EXPECT_TRUE(labels(BoardFace::cheatsheet(cmd, false), empty, true)->caps.empty());
}

TEST(FaceBuilder, ToolKeysMarkThoseReachedWithFn) {
    const AppShortcuts shortcuts =
        safari({entry(fn, KeyID::keyK, "Keyframe"), entry(none, KeyID::keyB, "Brush"),
                entry(shift, KeyID::keyM, "M")});
    const auto result = labels(BoardFace::toolKeys(), shortcuts);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tag, "Safari · fn shortcuts");
    EXPECT_EQ(result->caps.size(), 2u);
    EXPECT_TRUE(result->fnKeys.contains(KeyID::keyK));
    EXPECT_FALSE(result->fnKeys.contains(KeyID::keyB));
}

TEST(FaceBuilder, HeldKeysAreModifiersButCapsLock) {
    const auto result = labels(BoardFace::cheatsheet(shift, false), safari({}), false, nullptr,
                               KeySet{KeyID::shiftLeft, KeyID::capsLock, KeyID::keyK, KeyID::f5});
    EXPECT_EQ(result->held, KeySet{KeyID::shiftLeft});
}

TEST(FaceBuilder, PlainKeysAndMissingLayersShowNothing) {
    const AppShortcuts shortcuts = safari({entry(cmd, KeyID::keyT, "New Tab")});
    EXPECT_FALSE(labels(BoardFace::keys(), shortcuts, true));
    const BoardFace layerFace = BoardFace::layer(UUID());
    EXPECT_FALSE(labels(layerFace, shortcuts));
    LayerFace own{"Apps", {{KeyID::keyS, CapFace::text("Slack")}}, std::nullopt};
    auto result = labels(layerFace, shortcuts, false, &own);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tag, "Apps");
    EXPECT_EQ(result->caps, own.caps);
    EXPECT_EQ(result->fill, FillMode::blank);
    EXPECT_TRUE(result->fnKeys.empty());
    own.fill = FillMode::visible;
    EXPECT_EQ(labels(layerFace, shortcuts, false, &own)->fill, FillMode::visible);
}

}  // namespace
}  // namespace orvanta
