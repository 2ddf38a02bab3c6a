#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "support/fake_ax_application.h"

namespace orvanta::testing {

// The menu bar a real application put on the accessibility bus, as tools/menu-tree/record.py wrote it
// (tests/data/shortcuts/menus/): `part` is "tree", or "before" and "after" of a recording around a
// menu's opening. The first window with a menu bar gives it; every window gives its title.
inline FakeAXApplication recordedMenus(std::string_view file, std::string_view part = "tree") {
    FakeAXApplication app;
    const std::filesystem::path path =
        std::filesystem::path(ORVANTA_TEST_DATA) / "shortcuts" / "menus" / std::string(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = JSONValue::parse(text.str());
    EXPECT_TRUE(parsed) << path;
    if (!parsed)
        return app;
    const JSONValue* tree = parsed->find(part);
    EXPECT_NE(tree, nullptr) << path << " has no " << part;
    if (tree == nullptr)
        return app;
    static const std::map<std::string, AXRole, std::less<>> roles{{"menu bar", AXRole::menuBar},
                                                                  {"menu", AXRole::menu},
                                                                  {"popup menu", AXRole::menu},
                                                                  {"menu item", AXRole::menuItem},
                                                                  {"tearoff menu item", AXRole::menuItem},
                                                                  {"check menu item", AXRole::checkMenuItem},
                                                                  {"radio menu item", AXRole::radioMenuItem},
                                                                  {"separator", AXRole::separator}};
    bool read = false;
    for (const JSONValue& window : *tree->find("windows")->asArray()) {
        app.windows.push_back(*window.find("name")->asString());
        const JSONArray* bars = window.find("menuBars")->asArray();
        if (read || bars->empty())
            continue;
        read = true;
        // Each element's parent is the last element one level up.
        std::vector<int> parents{0};
        for (const JSONValue& element : *(*bars)[0].asArray()) {
            const auto depth = static_cast<std::size_t>(*element.find("depth")->asDouble());
            if (depth == 0)
                continue;
            const std::string& role = *element.find("role")->asString();
            const auto known = roles.find(role);
            FakeAXApplication::Node node = FakeAXApplication::made(
                known == roles.end() ? AXRole::other : known->second, *element.find("name")->asString());
            if (const JSONValue* binding = element.find("keyBinding"))
                node.keyBinding = *binding->asString();
            parents.resize(depth);
            parents.push_back(app.add(parents[depth - 1], std::move(node)));
        }
    }
    app.hasMenuBar = read;
    return app;
}

}  // namespace orvanta::testing
