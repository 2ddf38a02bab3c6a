#include <gtest/gtest.h>

#include <functional>

#include "core/json/json_value.h"
#include "core/shortcuts/shortcut.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;

Shortcut shortcut(std::string name, ShortcutSource source, std::optional<Combo> then = std::nullopt) {
    return Shortcut{Combo(cmd, KeyID::keyK), then, std::move(name), "Edit", source, std::nullopt};
}

TEST(ShortcutSource, RawValuesOrderAndNames) {
    for (int64_t raw = 0; raw <= 4; ++raw) {
        auto source = shortcutSourceFromRawValue(raw);
        ASSERT_TRUE(source) << raw;
        EXPECT_EQ(rawValue(*source), raw);
    }
    EXPECT_FALSE(shortcutSourceFromRawValue(5));
    EXPECT_FALSE(shortcutSourceFromRawValue(-1));
    EXPECT_LT(ShortcutSource::menu, ShortcutSource::user);
    EXPECT_LT(ShortcutSource::keybindingFile, ShortcutSource::system);
    EXPECT_EQ(caseName(ShortcutSource::keybindingFile), "keybindingFile");
}

TEST(ShortcutSource, JSONIsTheRawValueAndRefusesOthers) {
    EXPECT_EQ(toJSON(ShortcutSource::user), JSONValue(4));
    EXPECT_EQ(shortcutSourceFromJSON(JSONValue(2)), ShortcutSource::keybindingFile);
    for (const JSONValue& bad : {JSONValue(5), JSONValue(1.5), JSONValue("1"), JSONValue(), JSONValue(-1)})
        EXPECT_FALSE(shortcutSourceFromJSON(bad)) << bad.compactText();
}

TEST(Shortcut, IdNamesKeysAndSourceOnly) {
    Shortcut single = shortcut("Link", ShortcutSource::menu);
    EXPECT_EQ(single.steps(), std::vector<Combo>{Combo(cmd, KeyID::keyK)});
    EXPECT_EQ(single.id(), "cmd+[KeyK]@menu");
    EXPECT_EQ(single.id(), shortcut("Insert Link", ShortcutSource::menu).id());
    EXPECT_NE(single.id(), shortcut("Link", ShortcutSource::pack).id());

    Shortcut chord = shortcut("Comment", ShortcutSource::keybindingFile, Combo(cmd, KeyID::arrowLeft));
    EXPECT_EQ(chord.steps().size(), 2u);
    EXPECT_EQ(chord.id(), "cmd+[KeyK] cmd+left@keybindingFile");
}

TEST(Shortcut, EqualityAndHashCoverEveryField) {
    const std::hash<Shortcut> hash;
    Shortcut base = shortcut("Link", ShortcutSource::menu);
    EXPECT_EQ(hash(base), hash(shortcut("Link", ShortcutSource::menu)));
    Shortcut withCommand = base;
    withCommand.command = "editor.link";
    Shortcut otherGroup = base;
    otherGroup.group = "Insert";
    for (const Shortcut& other : {withCommand, otherGroup, shortcut("Link", ShortcutSource::user),
                                  shortcut("Link", ShortcutSource::menu, Combo(cmd, KeyID::keyL))}) {
        EXPECT_NE(other, base);
        EXPECT_NE(hash(other), hash(base));
    }
}

}  // namespace
}  // namespace orvanta
