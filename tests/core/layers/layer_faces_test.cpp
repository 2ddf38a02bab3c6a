#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/layers/layer.h"
#include "core/legends/legend_set.h"

namespace orvanta {
namespace {

// Only the applications named here are installed.
InstalledTest installedOnly(std::set<std::string> ids) {
    return [ids = std::move(ids)](const std::string& id) { return ids.contains(id); };
}

const InstalledTest nothingInstalled = installedOnly({});

TEST(LayerFaces, OnlyKeysThatCanCarryAnActionShow) {
    EXPECT_FALSE(Layer::canTake(KeyID::shiftLeft));
    EXPECT_FALSE(Layer::canTake(KeyID::capsLock));
    EXPECT_TRUE(Layer::canTake(KeyID::keyA));
    EXPECT_TRUE(Layer::canTake(KeyID::f5));
    EXPECT_TRUE(Layer::canTake(KeyID::arrowUp));
    EXPECT_TRUE(Layer::canTake(KeyID::numpad1));

    Layer layer(UUID{}, "Mixed", true, LayerKind::custom, LayerTrigger::hyper(), std::nullopt, std::nullopt,
                FillMode::blank);
    for (KeyID key : {KeyID::shiftLeft, KeyID::capsLock, KeyID::keyA})
        layer.keys.emplace(key, LayerKey(LayerAction::typeText("x")));
    const LayerFace face = layer.face(LegendSet{}, nothingInstalled);
    EXPECT_EQ(face, (LayerFace{"Mixed", {{KeyID::keyA, CapFace::text("x")}}, FillMode::blank}));
}

TEST(LayerFaces, KeyFaces) {
    const InstalledTest isInstalled = installedOnly({"org.gnome.TextEditor"});
    const struct {
        LayerKey key;
        CapFace face;
    } cases[] = {
        {LayerKey(LayerAction::openApp("org.gnome.TextEditor", "Text Editor")),
         CapFace::appIcon("org.gnome.TextEditor")},
        {LayerKey(LayerAction::openApp("org.example.Gone", "Gone")),
         CapFace::symbolCaption("questionmark.app.dashed", "\u201CGone\u201D")},
        {LayerKey(LayerAction::typeText("ab\ncdefghij")), CapFace::text("ab cde")},
        {LayerKey(LayerAction::typeText("\tab")), CapFace::text(" ab")},
        {LayerKey(LayerAction::typeText("abc")), CapFace::text("abc")},
        {LayerKey(LayerAction::typeText("a\r\nb\u2028c\u2029d\ve")), CapFace::text("a b c ")},
        {LayerKey(LayerAction::typeText("e\u0301\U0001F469\u200D\U0001F4BBxyzw")),
         CapFace::text("e\u0301\U0001F469\u200D\U0001F4BBxyzw")},
        {LayerKey(LayerAction::sendShortcut(Combo(KeyModifiers::command | KeyModifiers::shift, KeyID::keyK))),
         CapFace::text("Shift+Super+K")},
        {LayerKey(LayerAction::showSymbol("star")), CapFace::symbol("star")},
        {LayerKey(LayerAction::showSymbol("star", "")), CapFace::symbolCaption("star", "")},
        // An explicit look wins, except an application icon, which counts as automatic.
        {LayerKey(LayerAction::typeText("hello world"), CapFace::appIcon("org.gnome.TextEditor")),
         CapFace::text("hello ")},
        {LayerKey(LayerAction::typeText("hello"), CapFace::label("Greeting")), CapFace::label("Greeting")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key.face(LegendSet{}, isInstalled), c.face) << toJSON(c.key).compactText();
}

TEST(LayerFaces, ShortcutOfOnlySymbolLabelsShowsAnEmptyText) {
    // The Touch ID key's only label is a symbol.
    const LayerKey key(LayerAction::sendShortcut(Combo(KeyModifiers{}, KeyID::touchID)));
    const LegendSet legends;
    bool onlySymbols = true;
    for (const KeyCapText& label : Combo(KeyModifiers{}, KeyID::touchID).keycaps(legends))
        onlySymbols = onlySymbols && label.isSymbol();
    ASSERT_TRUE(onlySymbols);
    EXPECT_EQ(key.face(legends, nothingInstalled), CapFace::text(""));
}

TEST(LayerFaces, Captions) {
    const InstalledTest isInstalled = installedOnly({"org.gnome.TextEditor"});
    const Combo named(KeyModifiers::command, KeyID::keyS);
    const ComboNamer name = [named](const Combo& combo) -> std::optional<std::string> {
        if (combo == named)
            return "Save";
        return std::nullopt;
    };
    const struct {
        LayerKey key;
        std::string caption;
    } cases[] = {
        {LayerKey(LayerAction::openApp("org.gnome.TextEditor", "Text Editor")), "Text Editor"},
        {LayerKey(LayerAction::openApp("org.gnome.TextEditor", "Text Editor"), std::nullopt, "Notes"),
         "Notes"},
        {LayerKey(LayerAction::openApp("org.example.Gone", "Gone")), "\u201CGone\u201D"},
        {LayerKey(LayerAction::openApp("org.example.Gone", "Gone"), std::nullopt, "Mine"),
         "\u201CMine\u201D"},
        {LayerKey(LayerAction::typeText("x")), "Type Text"},
        {LayerKey(LayerAction::typeText("x"), std::nullopt, ""), "Type Text"},
        {LayerKey(LayerAction::typeText("x"), std::nullopt, "Sign-off"), "Sign-off"},
        {LayerKey(LayerAction::sendShortcut(named)), "Save"},
        {LayerKey(LayerAction::sendShortcut(Combo(KeyModifiers::command, KeyID::keyD))), "Send Shortcut"},
        {LayerKey(LayerAction::sendShortcut(named), std::nullopt, "Keep"), "Keep"},
        {LayerKey(LayerAction::showSymbol("star")), "Symbol"},
        {LayerKey(LayerAction::showSymbol("star", "Star")), "Star"},
        {LayerKey(LayerAction::showSymbol("star", "Star"), std::nullopt, "Own"), "Own"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(caption(c.key, name, isInstalled), c.caption) << toJSON(c.key).compactText();
}

}  // namespace
}  // namespace orvanta
