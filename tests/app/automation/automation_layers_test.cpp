#include <gtest/gtest.h>

#include "app/automation/automation_layers.h"
#include "core/automation/trigger_text.h"
#include "support/fake_automation_parts.h"

namespace orvanta {
namespace {

using testing::FakeAutomationLayers;

LayerTrigger trigger(std::string_view written) {
    auto parsed = TriggerText::parse(written);
    EXPECT_TRUE(parsed) << written;
    return parsed ? *parsed : LayerTrigger{};
}

StoredLayerSpec spec(std::string_view modifiers, std::map<std::string, KeyAssignment> keys,
                     std::optional<std::string> app = std::nullopt) {
    StoredLayerSpec made{trigger(modifiers), std::nullopt, std::move(app), std::nullopt, std::nullopt, {}};
    made.keys = std::move(keys);
    return made;
}

class LayersOfAutomation : public ::testing::Test {
protected:
    AutomationLayers layers() {
        return AutomationLayers(editor, CommandKeyMap::us(), [](const std::string&) { return std::nullopt; });
    }
    FakeAutomationLayers editor;
};

TEST_F(LayersOfAutomation, StoringReplacesOnlyItsOwnLayerWithTheSameTriggerAndScope) {
    Layer persons(UUID::random(), "Mine", true, LayerKind::custom, trigger("cmd+ctrl"));
    editor.list.push_back(persons);
    ASSERT_EQ(layers().store(spec("cmd+ctrl", {{"h", KeyAssignment::symbol("star")}})), std::nullopt);
    ASSERT_EQ(editor.list.size(), 2u);  // the person's layer is never found
    const UUID stored = editor.list[1].id;
    EXPECT_EQ(editor.list[1].name, "super-ctrl");  // a layer with no name is named by its trigger

    ASSERT_EQ(layers().store(spec("cmd+ctrl", {{"j", KeyAssignment::symbol("heart")}})), std::nullopt);
    ASSERT_EQ(editor.list.size(), 2u);
    EXPECT_EQ(editor.list[1].id, stored);
    EXPECT_FALSE(editor.list[1].keys.contains(KeyID::keyH));
    EXPECT_EQ(editor.list[0], persons);

    ASSERT_EQ(layers().store(spec("cmd+ctrl", {{"j", KeyAssignment::symbol("heart")}}, "org.example.App")),
              std::nullopt);
    EXPECT_EQ(editor.list.size(), 3u);
}

TEST_F(LayersOfAutomation, RefusalsChangeNothing) {
    const struct {
        StoredLayerSpec spec;
        std::string words;
    } cases[] = {
        {spec("shift", {{"h", KeyAssignment::symbol("star")}}),
         "modifiers would catch normal typing: Shift alone, or Alt with or without Shift on either side. Add "
         "super or ctrl, or name a right side key such as ralt."},
        {spec("cmd+ctrl", {{"shift", KeyAssignment::symbol("star")}}),
         "The key shift is not one a layer can use on this keyboard."},
        {spec("cmd+ctrl", {{"f1", KeyAssignment::symbol("star")}}),
         "The key f1 sends brightness, sound or media here, so a layer never sees it. Name another key."},
        {spec("cmd+ctrl", {{"!", KeyAssignment::symbol("star")}, {"1", KeyAssignment::symbol("heart")}}),
         "The key 1 names a key already given. Name each key once."},
        // Keys are named in a Linux keyboard's words, not in the words links store them with.
        {spec("cmd+ctrl", {{"delete", KeyAssignment::symbol("star")}}),
         "The key backspace sends brightness, sound or media here, so a layer never sees it. Name another "
         "key."},
        {spec("cmd+ctrl", {{"enter", KeyAssignment::symbol("star")}}),
         "The key kpenter sends brightness, sound or media here, so a layer never sees it. Name another "
         "key."},
        {spec("cmd+ctrl", {{"[Delete]", KeyAssignment::symbol("star")},
                           {"forwarddelete", KeyAssignment::symbol("heart")}}),
         "The key delete names a key already given. Name each key once."},
    };
    editor.mediaKeys = {KeyID::f1, KeyID::backspace, KeyID::numpadEnter};
    for (const auto& c : cases) {
        EXPECT_EQ(layers().store(c.spec), c.words);
        EXPECT_TRUE(editor.list.empty());
    }
}

TEST_F(LayersOfAutomation, AtMostSixtyFourOfItsOwn) {
    editor.list.push_back(Layer(UUID::random(), "Mine", true, LayerKind::custom, trigger("cmd+ctrl")));
    const char* apps[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(layers().store(
                      spec("cmd+ctrl", {}, std::string("org.example.") + apps[i % 8] + std::to_string(i))),
                  std::nullopt);
    EXPECT_EQ(layers().store(spec("cmd+ctrl", {}, "org.example.more")), AutomationLayers::tooMany());
    // Replacing one of its own still works at the limit.
    EXPECT_EQ(layers().store(spec("cmd+ctrl", {}, "org.example.a0")), std::nullopt);
}

TEST_F(LayersOfAutomation, EditingAndRemoving) {
    LayerSelector byName{std::nullopt, std::nullopt, std::string("Nav")};
    EXPECT_EQ(layers().edit(byName, {{"h", KeyAssignment::symbol("star")}}),
              "No layer automation made has that name. Give modifiers too, to make one.");
    LayerSelector byTrigger{trigger("cmd+ctrl"), std::nullopt, std::string("Nav")};
    ASSERT_EQ(layers().edit(byTrigger, {{"h", KeyAssignment::symbol("star")}, {"j", std::nullopt}}),
              std::nullopt);
    ASSERT_EQ(editor.list.size(), 1u);
    EXPECT_EQ(editor.list[0].name, "Nav");
    EXPECT_EQ(editor.list[0].keys.size(), 1u);

    editor.list[0].setEnabled(true);
    editor.list[0].needsReview = false;
    LayerSelector accented{std::nullopt, std::nullopt, std::string("NÁV")};
    ASSERT_EQ(layers().edit(accented, {{"h", std::nullopt}}), std::nullopt);
    EXPECT_TRUE(editor.list[0].keys.empty());
    EXPECT_FALSE(editor.list[0].enabled());
    EXPECT_TRUE(editor.list[0].needsReview);

    editor.trashFails = true;
    EXPECT_EQ(layers().remove(byName),
              "The layer could not be put in the Trash, so it stays. Check the Trash and the disk.");
    editor.trashFails = false;
    EXPECT_EQ(layers().remove(byName), std::nullopt);
    EXPECT_EQ(layers().remove(byName),
              "No layer automation made matches, so nothing was removed. Layers you made are never removed "
              "this way.");
}

}  // namespace
}  // namespace orvanta
