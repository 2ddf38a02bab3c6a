#include "shortcuts/ax_bridge.h"

#include <atspi/atspi-constants.h>
#include <glib.h>

#include <deque>
#include <map>

#include "system/accessibility/accessibility_link.h"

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

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* actionInterface = "org.a11y.atspi.Action";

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

AXElement hold(AccessibleRef object) {
    return AXElement{std::make_shared<AccessibleRef>(std::move(object))};
}

const AccessibleRef& object(const AXElement& element) {
    return *static_cast<const AccessibleRef*>(element.ref.get());
}

AXRole roleOf(uint32_t role) {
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

// A text value, let go of.
std::optional<std::string> text(GVariant* value) {
    if (value == nullptr)
        return std::nullopt;
    std::optional<std::string> copy;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        copy = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return copy;
}

// One answer of a batch, taken over: its error's kind, or its value (a property's unwrapped).
struct Answer {
    std::optional<AXError> error;
    GVariant* value = nullptr;

    Answer(AccessibilityLink::Answer answer, bool property)
        : error(taken(answer.error)), value(answer.value) {
        if (value != nullptr && property) {
            GVariant* inner = nullptr;
            g_variant_get(value, "(v)", &inner);
            g_variant_unref(value);
            value = inner;
        }
    }
    ~Answer() {
        if (value != nullptr)
            g_variant_unref(value);
    }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    std::optional<std::string> string() const {
        if (value == nullptr)
            return std::nullopt;
        GVariant* inner = g_variant_is_of_type(value, G_VARIANT_TYPE("(s)"))
                              ? g_variant_get_child_value(value, 0)
                              : g_variant_ref(value);
        std::optional<std::string> copy;
        if (g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING))
            copy = g_variant_get_string(inner, nullptr);
        g_variant_unref(inner);
        return copy;
    }
    std::optional<int64_t> number() const {
        if (value == nullptr)
            return std::nullopt;
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
            return g_variant_get_int32(value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE("(u)"))) {
            guint32 read = 0;
            g_variant_get(value, "(u)", &read);
            return read;
        }
        return std::nullopt;
    }
};

class AtspiApplication final : public AXApplication {
public:
    AtspiApplication(AccessibilityLink& link, AXElement app) : link_(link), app_(std::move(app)) {}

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
        // Read with the element's attributes, as the walk of a menu asks for an item's next.
        const AccessibleRef& parent = object(element);
        if (auto early = read_.find(parent.path); early != read_.end() && early->second.first == parent) {
            auto found = std::move(early->second.second);
            read_.erase(early);
            return found;
        }
        GError* error = nullptr;
        GVariant* reply = link_.call(parent, accessibleInterface, "GetChildren", nullptr, "(a(so))", &error);
        Answer answer({reply, error}, false);
        return childrenFrom(answer, parent);
    }

    std::expected<std::string, AXError> title(const AXElement& element) override {
        GError* error = nullptr;
        auto name = text(link_.property(object(element), accessibleInterface, "Name", &error));
        if (auto kind = taken(error))
            return std::unexpected(*kind);
        if (!name)
            return std::unexpected(AXError::noValue);
        return *name;
    }

    std::expected<AXRole, AXError> role(const AXElement& element) override {
        const auto read = rawRole(element);
        if (!read)
            return std::unexpected(read.error());
        return roleOf(*read);
    }

    std::expected<AXItemAttributes, AXError> attributes(const AXElement& element) override {
        const AccessibleRef& item = object(element);
        auto answers = link_.callAll({
            {item, accessibleInterface, "GetRole", nullptr, "(u)"},
            AccessibilityLink::propertyCall(item, accessibleInterface, "Name"),
            {item, actionInterface, "GetKeyBinding", g_variant_new("(i)", 0), "(s)"},
            AccessibilityLink::propertyCall(item, accessibleInterface, "AccessibleId"),
            {item, accessibleInterface, "GetChildren", nullptr, "(a(so))"},
        });
        const Answer role(answers[0], false), name(answers[1], true), binding(answers[2], false),
            identifier(answers[3], true), children(answers[4], false);
        AXItemAttributes read;
        if (role.error)
            return std::unexpected(*role.error);
        read.role = roleOf(static_cast<uint32_t>(role.number().value_or(ATSPI_ROLE_INVALID)));
        if (*read.role == AXRole::separator || *read.role == AXRole::other)
            return read;
        // Kept for the walk's next question, the item's submenus; one item's at a time.
        read_.clear();
        read_.emplace(item.path, std::pair{item, childrenFrom(children, item)});
        if (name.error && isCounted(*name.error))
            return std::unexpected(*name.error);
        read.title = name.string();
        // GTK counts no action on an item that is disabled now (Undo with nothing to undo), yet answers
        // its key binding: every item's shortcut is read, whatever its state. A binding that cannot be read
        // fails the item only where the item has actions.
        if (binding.error && isCounted(*binding.error) && actionCount(item) > 0)
            return std::unexpected(*binding.error);
        read.keyBinding = binding.string();
        read.identifier = identifier.string();
        if (read.identifier && read.identifier->empty())
            read.identifier.reset();
        return read;
    }

private:
    int64_t actionCount(const AccessibleRef& item) {
        GError* error = nullptr;
        GVariant* value = link_.property(item, actionInterface, "NActions", &error);
        g_clear_error(&error);
        std::optional<int64_t> count;
        if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
            count = g_variant_get_int32(value);
        if (value != nullptr)
            g_variant_unref(value);
        return count.value_or(0);
    }

    static std::expected<std::vector<AXElement>, AXError> childrenFrom(const Answer& answer,
                                                                       const AccessibleRef& parent) {
        if (answer.error)
            return std::unexpected(*answer.error);
        if (answer.value == nullptr)
            return std::unexpected(AXError::cannotComplete);
        std::vector<AXElement> found;
        GVariantIter* items = nullptr;
        g_variant_get(answer.value, "(a(so))", &items);
        found.reserve(g_variant_iter_n_children(items));
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        while (g_variant_iter_next(items, "(&s&o)", &name, &path))
            found.push_back(hold({name, path, parent.bus}));
        g_variant_iter_free(items);
        return found;
    }

    std::expected<uint32_t, AXError> rawRole(const AXElement& element) {
        GError* error = nullptr;
        GVariant* reply = link_.call(object(element), accessibleInterface, "GetRole", nullptr, "(u)", &error);
        if (auto kind = taken(error))
            return std::unexpected(*kind);
        if (reply == nullptr)
            return std::unexpected(AXError::cannotComplete);
        guint32 value = 0;
        g_variant_get(reply, "(u)", &value);
        g_variant_unref(reply);
        return value;
    }

    bool isActive(const AXElement& window) {
        return AccessibilityLink::hasState(link_.states(object(window)), ATSPI_STATE_ACTIVE);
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
            std::vector<AccessibilityLink::Call> roles;
            for (const AXElement& kid : *kids)
                roles.push_back({object(kid), accessibleInterface, "GetRole", nullptr, "(u)"});
            std::deque<Answer> answers;
            for (AccessibilityLink::Answer& answer : link_.callAll(std::move(roles)))
                answers.emplace_back(answer, false);
            for (std::size_t i = 0; i < kids->size(); ++i) {
                AXElement& kid = (*kids)[i];
                const Answer& answer = answers[i];
                if (answer.error) {
                    if (isCounted(*answer.error))
                        return std::unexpected(*answer.error);
                    continue;
                }
                const auto kidRole = answer.number();
                if (!kidRole)
                    continue;
                if (*kidRole == ATSPI_ROLE_MENU_BAR)
                    return kid;
                const bool container = *kidRole == ATSPI_ROLE_FILLER || *kidRole == ATSPI_ROLE_PANEL ||
                                       *kidRole == ATSPI_ROLE_ROOT_PANE ||
                                       *kidRole == ATSPI_ROLE_LAYERED_PANE ||
                                       *kidRole == ATSPI_ROLE_SPLIT_PANE || *kidRole == ATSPI_ROLE_TOOL_BAR ||
                                       *kidRole == ATSPI_ROLE_SECTION || *kidRole == ATSPI_ROLE_GROUPING ||
                                       *kidRole == ATSPI_ROLE_UNKNOWN;
                if (container && depth + 1 < 5)
                    pending.emplace_back(std::move(kid), depth + 1);
            }
        }
        return {};
    }

    AccessibilityLink& link_;
    AXElement app_;
    std::map<std::string, std::pair<AccessibleRef, std::expected<std::vector<AXElement>, AXError>>> read_;
};

}  // namespace

std::unique_ptr<AXApplication> openAtspiApplication(AccessibilityLink& link, int32_t pid) {
    return std::make_unique<AtspiApplication>(link, atspiApplicationElement(link, pid));
}

std::vector<AXElement> atspiTopMenus(AccessibilityLink& link, const AXElement& application) {
    if (!application)
        return {};
    AtspiApplication app(link, application);
    auto bar = app.menuBar();
    if (!bar || !*bar)
        return {};
    auto menus = app.children(**bar);
    return menus ? std::move(*menus) : std::vector<AXElement>{};
}

bool isSameElement(const AXElement& element, const AccessibleRef& source) {
    return element && object(element) == source;
}

std::optional<int> atspiChildCount(AccessibilityLink& link, const AXElement& element) {
    if (!element)
        return std::nullopt;
    GError* error = nullptr;
    GVariant* value = link.property(object(element), accessibleInterface, "ChildCount", &error);
    if (taken(error) || value == nullptr)
        return std::nullopt;
    std::optional<int> count;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32) && g_variant_get_int32(value) >= 0)
        count = g_variant_get_int32(value);
    g_variant_unref(value);
    return count;
}

AXElement atspiApplicationElement(AccessibilityLink& link, int32_t pid) {
    const auto app = link.applicationOf(pid);
    return app ? hold(*app) : AXElement{};
}

}  // namespace orvanta
