#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shortcuts/file_binding.h"

namespace orvanta {
namespace {

KeySignature ctrl(const char* character) {
    return KeySignature(KeyModifiers::control, std::nullopt, character);
}

FileBinding binding(std::vector<KeySignature> keys, std::string command) {
    return FileBinding{std::move(keys), command, command, false};
}

FileBinding removal(std::vector<KeySignature> keys, std::string command) {
    return FileBinding{std::move(keys), command, "", true};
}

TEST(FileBindingList, EmptiedSlotsCountTowardsTheLimit) {
    FileBindingList list(2);
    list.add(binding({ctrl("a")}, "one"));
    list.add(binding({ctrl("a")}, "two"));
    list.add(binding({ctrl("b")}, "three"));
    EXPECT_EQ(list.bindings(), std::vector<FileBinding>{binding({ctrl("a")}, "two")});
}

TEST(FileBindingList, RefusesEntriesOfTheWrongShape) {
    FileBindingList list;
    list.add(binding({ctrl("a"), ctrl("b"), ctrl("c")}, "three steps"));
    list.add(binding({}, "no steps"));
    list.add(removal({}, ""));
    list.add(binding({ctrl("a")}, std::string(201, 'x')));
    list.add(removal({}, "by.command"));
    list.add(binding({ctrl("b")}, std::string(200, 'y')));
    const auto live = list.bindings();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0], removal({}, "by.command"));
    EXPECT_EQ(live[1].command.size(), 200u);
}

TEST(FileBindingList, RemovalsAndBindingsCancelByTheRules) {
    const auto k = std::vector<KeySignature>{ctrl("k")};
    const struct {
        const char* what;
        std::vector<FileBinding> added;
        std::vector<FileBinding> live;
    } cases[] = {
        {"removal of another command",
         {binding(k, "a"), removal(k, "b")},
         {binding(k, "a"), removal(k, "b")}},
        {"removal of the same command", {binding(k, "a"), removal(k, "a")}, {removal(k, "a")}},
        {"removal of whatever is bound", {binding(k, "a"), removal(k, "")}, {removal(k, "")}},
        {"binding after its removal", {removal(k, "a"), binding(k, "a")}, {binding(k, "a")}},
        {"binding after an empty removal", {removal(k, ""), binding(k, "a")}, {binding(k, "a")}},
        {"binding after another command's removal",
         {removal(k, "b"), binding(k, "a")},
         {removal(k, "b"), binding(k, "a")}},
        {"later binding wins in its place",
         {binding(k, "a"), binding({ctrl("x")}, "x"), binding(k, "b")},
         {binding({ctrl("x")}, "x"), binding(k, "b")}},
        {"newer removal replaces the older",
         {removal(k, "a"), binding({ctrl("x")}, "x"), removal(k, "a")},
         {binding({ctrl("x")}, "x"), removal(k, "a")}},
    };
    for (const auto& c : cases) {
        FileBindingList list;
        for (const auto& entry : c.added)
            list.add(entry);
        EXPECT_EQ(list.bindings(), c.live) << c.what;
    }
}

}  // namespace
}  // namespace orvanta
