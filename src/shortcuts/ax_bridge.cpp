#include "shortcuts/ax_bridge.h"

#include <atspi/atspi.h>

#include <deque>

namespace orvanta {

int32_t code(AXError error) {
    return static_cast<int32_t>(error);
}

std::string_view caseName(AXError error) {
    switch (error) {
        case AXError::failure:
            return "failure";
        case AXError::illegalArgument:
            return "illegal argument";
        case AXError::invalidElement:
            return "invalid element";
        case AXError::invalidObserver:
            return "invalid observer";
        case AXError::cannotComplete:
            return "cannot complete";
        case AXError::attributeUnsupported:
            return "attribute unsupported";
        case AXError::actionUnsupported:
            return "action unsupported";
        case AXError::notificationUnsupported:
            return "notification unsupported";
        case AXError::notImplemented:
            return "not implemented";
        case AXError::notificationAlreadyRegistered:
            return "notification already registered";
        case AXError::notificationNotRegistered:
            return "notification not registered";
        case AXError::apiDisabled:
            return "API disabled";
        case AXError::noValue:
            return "no value";
        case AXError::parameterizedAttributeUnsupported:
            return "parameterized attribute unsupported";
        case AXError::notEnoughPrecision:
            return "not enough precision";
    }
    return "failure";
}

bool isCounted(AXError error) {
    return error != AXError::noValue && error != AXError::attributeUnsupported;
}

AXError axErrorFromDBus(std::string_view text) {
    const auto has = [&](std::string_view part) { return text.find(part) != std::string_view::npos; };
    if (has("NoReply") || has("Timeout") || has("TimedOut") || has("Did not receive a reply") ||
        has("timed out") || has("Timed out"))
        return AXError::cannotComplete;
    if (has("UnknownMethod") || has("UnknownInterface") || has("UnknownProperty") || has("InvalidArgs") ||
        has("doesn't exist") || has("No such interface") || has("No such method") ||
        has("No such property") || has("Unknown method") || has("Unknown interface") ||
        has("Unknown property"))
        return AXError::attributeUnsupported;
    if (has("UnknownObject") || has("ServiceUnknown") || has("NameHasNoOwner") || has("Disconnected") ||
        has("Unknown object") || has("No such object") || has("was not provided by any") ||
        has("not activatable") || has("does not exist"))
        return AXError::invalidElement;
    return AXError::cannotComplete;
}

namespace AX {

std::string_view batchNames() {
    return "AXRole, AXTitle, AXKeyBinding, AXIdentifier";
}

std::vector<AXElement> children(AXApplication& app, const AXElement& element, int64_t& errors,
                                const AXFailureReport& failed) {
    auto read = app.children(element);
    if (read)
        return std::move(*read);
    if (isCounted(read.error())) {
        ++errors;
        if (failed)
            failed("AXChildren", read.error());
    }
    return {};
}

AXItemAttributes attributes(AXApplication& app, const AXElement& element, int64_t& errors,
                            const AXFailureReport& failed) {
    auto read = app.attributes(element);
    if (read)
        return std::move(*read);
    if (isCounted(read.error())) {
        ++errors;
        if (failed)
            failed(batchNames(), read.error());
    }
    return {};
}

}  // namespace AX

namespace {

// The client library keeps only the D-Bus error's text.
AXError kindOf(const GError* error) {
    return axErrorFromDBus(error->message != nullptr ? error->message : "");
}

// Takes over the error, if any, and answers its kind.
std::optional<AXError> taken(GError*& error) {
    if (error == nullptr)
        return std::nullopt;
    const AXError kind = kindOf(error);
    g_clear_error(&error);
    return kind;
}

AXElement hold(AtspiAccessible* object) {
    if (object == nullptr)
        return {};
    return AXElement{std::shared_ptr<void>(object, [](void* held) { g_object_unref(held); })};
}

AtspiAccessible* object(const AXElement& element) {
    return static_cast<AtspiAccessible*>(element.ref.get());
}

AXRole roleOf(AtspiRole role) {
    switch (role) {
        case ATSPI_ROLE_MENU_BAR:
            return AXRole::menuBar;
        case ATSPI_ROLE_MENU:
        case ATSPI_ROLE_POPUP_MENU:
            return AXRole::menu;
        case ATSPI_ROLE_MENU_ITEM:
        case ATSPI_ROLE_TEAROFF_MENU_ITEM:
            return AXRole::menuItem;
        case ATSPI_ROLE_CHECK_MENU_ITEM:
            return AXRole::checkMenuItem;
        case ATSPI_ROLE_RADIO_MENU_ITEM:
            return AXRole::radioMenuItem;
        case ATSPI_ROLE_SEPARATOR:
            return AXRole::separator;
        default:
            return AXRole::other;
    }
}

std::optional<std::string> owned(gchar* text) {
    if (text == nullptr)
        return std::nullopt;
    std::string copy(text);
    g_free(text);
    return copy;
}

class AtspiApplication final : public AXApplication {
public:
    explicit AtspiApplication(AXElement app) : app_(std::move(app)) {}

    std::expected<std::optional<AXElement>, AXError> menuBar() override {
        // Not on the bus (yet): not an application without menus, so the read is not complete.
        if (!app_)
            return std::unexpected(AXError::cannotComplete);
        auto windows = children(app_);
        if (!windows)
            return std::unexpected(windows.error());
        // The active window's menu bar first: the one the person is using.
        std::vector<AXElement> ordered;
        for (const AXElement& window : *windows)
            if (isActive(window))
                ordered.push_back(window);
        for (const AXElement& window : *windows)
            if (!isActive(window))
                ordered.push_back(window);
        for (const AXElement& window : ordered) {
            auto bar = findMenuBar(window);
            if (!bar)
                return std::unexpected(bar.error());
            if (*bar)
                return std::optional<AXElement>(std::move(*bar));
        }
        return std::optional<AXElement>();
    }

    std::vector<std::string> windowTitles() override {
        std::vector<std::string> titles;
        if (!app_)
            return titles;
        auto windows = children(app_);
        if (!windows)
            return titles;
        for (const AXElement& window : *windows)
            if (auto name = title(window); name && !name->empty())
                titles.push_back(*name);
        return titles;
    }

    std::expected<std::vector<AXElement>, AXError> children(const AXElement& element) override {
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(object(element), &error);
        if (auto kind = taken(error))
            return std::unexpected(*kind);
        std::vector<AXElement> found;
        found.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (gint i = 0; i < count; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(object(element), i, &error);
            if (auto kind = taken(error)) {
                if (child != nullptr)
                    g_object_unref(child);
                return std::unexpected(*kind);
            }
            // A child the tree cannot give while it changes.
            if (child == nullptr)
                return std::unexpected(AXError::cannotComplete);
            found.push_back(hold(child));
        }
        return found;
    }

    std::expected<std::string, AXError> title(const AXElement& element) override {
        GError* error = nullptr;
        auto name = owned(atspi_accessible_get_name(object(element), &error));
        if (auto kind = taken(error))
            return std::unexpected(*kind);
        if (!name)
            return std::unexpected(AXError::noValue);
        return *name;
    }

    std::expected<AXRole, AXError> role(const AXElement& element) override {
        GError* error = nullptr;
        const AtspiRole role = atspi_accessible_get_role(object(element), &error);
        if (auto kind = taken(error))
            return std::unexpected(*kind);
        return roleOf(role);
    }

    std::expected<AXItemAttributes, AXError> attributes(const AXElement& element) override {
        AXItemAttributes read;
        auto itemRole = role(element);
        if (!itemRole)
            return std::unexpected(itemRole.error());
        read.role = *itemRole;
        if (*itemRole == AXRole::separator || *itemRole == AXRole::other)
            return read;
        GError* error = nullptr;
        read.title = owned(atspi_accessible_get_name(object(element), &error));
        if (auto kind = taken(error); kind && isCounted(*kind))
            return std::unexpected(*kind);
        if (AtspiAction* action = atspi_accessible_get_action_iface(object(element))) {
            // GTK counts no action on an item that is disabled now (Undo with nothing to undo), yet
            // answers its key binding: every item's shortcut is read, whatever its state.
            const gint actions = atspi_action_get_n_actions(action, &error);
            taken(error);
            read.keyBinding = owned(atspi_action_get_key_binding(action, 0, &error));
            if (auto kind = taken(error); kind && isCounted(*kind) && actions > 0) {
                g_object_unref(action);
                return std::unexpected(*kind);
            }
            g_object_unref(action);
        }
        read.identifier = owned(atspi_accessible_get_accessible_id(object(element), &error));
        taken(error);
        if (read.identifier && read.identifier->empty())
            read.identifier.reset();
        return read;
    }

private:
    bool isActive(const AXElement& window) {
        AtspiStateSet* states = atspi_accessible_get_state_set(object(window));
        if (states == nullptr)
            return false;
        const bool active = atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
        g_object_unref(states);
        return active;
    }

    // Toolkits put the menu bar a few containers below the window; menus and the window's content
    // (documents, tables, text) are not searched. A call that fails on the way is the answer: the
    // menu bar may sit behind it, so "no menu bar" would be wrong.
    std::expected<AXElement, AXError> findMenuBar(const AXElement& window) {
        std::deque<std::pair<AXElement, int>> pending{{window, 0}};
        int visited = 0;
        while (!pending.empty() && visited < 200) {
            auto [element, depth] = std::move(pending.front());
            pending.pop_front();
            ++visited;
            auto kids = children(element);
            if (!kids) {
                if (isCounted(kids.error()))
                    return std::unexpected(kids.error());
                continue;
            }
            for (AXElement& kid : *kids) {
                GError* error = nullptr;
                const AtspiRole kidRole = atspi_accessible_get_role(object(kid), &error);
                if (auto kind = taken(error)) {
                    if (isCounted(*kind))
                        return std::unexpected(*kind);
                    continue;
                }
                if (kidRole == ATSPI_ROLE_MENU_BAR)
                    return kid;
                const bool container = kidRole == ATSPI_ROLE_FILLER || kidRole == ATSPI_ROLE_PANEL ||
                                       kidRole == ATSPI_ROLE_ROOT_PANE ||
                                       kidRole == ATSPI_ROLE_LAYERED_PANE ||
                                       kidRole == ATSPI_ROLE_SPLIT_PANE || kidRole == ATSPI_ROLE_TOOL_BAR ||
                                       kidRole == ATSPI_ROLE_SECTION || kidRole == ATSPI_ROLE_GROUPING ||
                                       kidRole == ATSPI_ROLE_UNKNOWN;
                if (container && depth + 1 < 5)
                    pending.emplace_back(std::move(kid), depth + 1);
            }
        }
        return {};
    }

    AXElement app_;
};

}  // namespace

std::unique_ptr<AXApplication> openAtspiApplication(int32_t pid) {
    return std::make_unique<AtspiApplication>(atspiApplicationElement(pid));
}

std::vector<AXElement> atspiTopMenus(const AXElement& application) {
    if (!application)
        return {};
    AtspiApplication app(application);
    auto bar = app.menuBar();
    if (!bar || !*bar)
        return {};
    auto menus = app.children(**bar);
    return menus ? std::move(*menus) : std::vector<AXElement>{};
}

bool isSameElement(const AXElement& element, const void* object) {
    return element && element.ref.get() == object;
}

std::optional<int> atspiChildCount(const AXElement& element) {
    if (!element)
        return std::nullopt;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object(element), &error);
    if (taken(error) || count < 0)
        return std::nullopt;
    return count;
}

AXElement atspiApplicationElement(int32_t pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AXElement found;
    if (desktop != nullptr) {
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(desktop, &error);
        taken(error);
        for (gint i = 0; i < count && !found; ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
            if (taken(error) || app == nullptr)
                continue;
            const guint appPid = atspi_accessible_get_process_id(app, &error);
            if (!taken(error) && static_cast<int32_t>(appPid) == pid)
                found = hold(app);
            else
                g_object_unref(app);
        }
        g_object_unref(desktop);
    }
    return found;
}

}  // namespace orvanta
