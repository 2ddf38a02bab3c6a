#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shortcuts/ax_bridge.h"

namespace orvanta::testing {

// An application's accessibility tree built in memory: nodes with a role, a title, a key binding, and
// failures to give for chosen reads.
class FakeAXApplication final : public AXApplication {
public:
    struct Node {
        AXRole role = AXRole::menuItem;
        std::string title;
        std::optional<std::string> keyBinding;
        std::optional<std::string> identifier;
        std::vector<int> children;
        std::optional<AXError> childrenError;
        std::optional<AXError> attributesError;
        std::optional<AXError> titleError;
    };

    static Node made(AXRole role, std::string title, std::optional<std::string> binding = std::nullopt) {
        Node node;
        node.role = role;
        node.title = std::move(title);
        node.keyBinding = std::move(binding);
        return node;
    }

    // Node 0 is the menu bar.
    FakeAXApplication() { nodes.push_back(made(AXRole::menuBar, "")); }

    int add(int parent, Node node) {
        nodes.push_back(std::move(node));
        const int id = static_cast<int>(nodes.size()) - 1;
        nodes[static_cast<std::size_t>(parent)].children.push_back(id);
        return id;
    }
    // A GTK-style menu (the item is the menu) under the parent.
    int menu(int parent, std::string title) { return add(parent, made(AXRole::menu, std::move(title))); }
    int item(int parent, std::string title, std::optional<std::string> binding = std::nullopt,
             AXRole role = AXRole::menuItem) {
        return add(parent, made(role, std::move(title), std::move(binding)));
    }
    Node& node(int id) { return nodes[static_cast<std::size_t>(id)]; }

    std::expected<std::optional<AXElement>, AXError> menuBar() override {
        if (menuBarError)
            return std::unexpected(*menuBarError);
        if (!hasMenuBar)
            return std::optional<AXElement>();
        return std::optional<AXElement>(element(0));
    }
    std::vector<std::string> windowTitles() override { return windows; }
    std::expected<std::vector<AXElement>, AXError> children(const AXElement& e) override {
        const Node& n = nodes[id(e)];
        if (n.childrenError)
            return std::unexpected(*n.childrenError);
        std::vector<AXElement> found;
        for (int child : n.children)
            found.push_back(element(child));
        return found;
    }
    std::expected<std::string, AXError> title(const AXElement& e) override {
        const Node& n = nodes[id(e)];
        if (n.titleError)
            return std::unexpected(*n.titleError);
        return n.title;
    }
    std::expected<AXRole, AXError> role(const AXElement& e) override { return nodes[id(e)].role; }
    std::expected<AXItemAttributes, AXError> attributes(const AXElement& e) override {
        ++batches;
        const Node& n = nodes[id(e)];
        if (n.attributesError)
            return std::unexpected(*n.attributesError);
        return AXItemAttributes{n.role, n.title, n.keyBinding, n.identifier};
    }

    std::vector<Node> nodes;
    std::vector<std::string> windows;
    bool hasMenuBar = true;
    std::optional<AXError> menuBarError;
    int batches = 0;

private:
    static AXElement element(int id) { return AXElement{std::make_shared<int>(id)}; }
    static std::size_t id(const AXElement& e) {
        return static_cast<std::size_t>(*static_cast<int*>(e.ref.get()));
    }
};

}  // namespace orvanta::testing
