#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Why one accessibility read failed. The codes are the ones trace lines print.
enum class AXError : int32_t {
    failure = -25200,
    illegalArgument = -25201,
    invalidElement = -25202,  // the object or the application is gone
    invalidObserver = -25203,
    cannotComplete = -25204,  // no reply in time, or the bus gave up
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,  // no accessibility bus
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
    notEnoughPrecision = -25214,
};

int32_t code(AXError error);
// "cannot complete", "invalid element"...
std::string_view caseName(AXError error);
// Every kind counts as a failed read except a missing value and an attribute the object lacks.
bool isCounted(AXError error);
// The kind of a D-Bus error: no reply or a time-out cannot complete; an unknown object or service is
// an invalid element; an unknown method, interface or property is an unsupported attribute.
AXError axErrorFromDBus(std::string_view errorName);

// One object of another application's accessibility tree. Copies share the object.
struct AXElement {
    std::shared_ptr<void> ref;
    explicit operator bool() const { return ref != nullptr; }
};

enum class AXRole : uint8_t { menuBar, menu, menuItem, checkMenuItem, radioMenuItem, separator, other };

// The attributes of a menu element, read together.
struct AXItemAttributes {
    std::optional<AXRole> role;
    std::optional<std::string> title;
    // The toolkit's key binding text: "mnemonic;path;<Primary><Shift>s" or "Ctrl+Shift+S".
    std::optional<std::string> keyBinding;
    std::optional<std::string> identifier;
};

// One application's accessibility tree, as the menu harvester reads it. Made and used on the
// accessibility bus thread only (the live one), or anywhere (fakes).
class AXApplication {
public:
    virtual ~AXApplication() = default;
    // The menu bar of the application's active window (else its first window that has one); nothing when
    // no window has a menu bar.
    virtual std::expected<std::optional<AXElement>, AXError> menuBar() = 0;
    // The titles of the application's windows, as read.
    virtual std::vector<std::string> windowTitles() = 0;
    virtual std::expected<std::vector<AXElement>, AXError> children(const AXElement& element) = 0;
    virtual std::expected<std::string, AXError> title(const AXElement& element) = 0;
    virtual std::expected<AXRole, AXError> role(const AXElement& element) = 0;
    // One failure for the whole batch; a single attribute that is missing is left empty.
    virtual std::expected<AXItemAttributes, AXError> attributes(const AXElement& element) = 0;
};

// A failure report: the attribute text and the error.
using AXFailureReport = std::function<void(std::string_view attribute, AXError error)>;

namespace AX {

// The element's children. A missing value or unsupported attribute gives none uncounted; any other
// failure adds one to `errors`, is reported as "AXChildren", and gives none.
std::vector<AXElement> children(AXApplication& app, const AXElement& element, int64_t& errors,
                                const AXFailureReport& failed = {});
// The attribute batch; a counted failure adds one to `errors` and is reported once with every
// attribute's name.
AXItemAttributes attributes(AXApplication& app, const AXElement& element, int64_t& errors,
                            const AXFailureReport& failed = {});
// The names of the batch, joined by ", ".
std::string_view batchNames();

}  // namespace AX

class AccessibilityLink;
struct AccessibleRef;

// The live tree of the application with this process id on the accessibility bus, read through the
// link of the thread that owns it, once connected. An application that is not on the bus shows no menu
// bar and no windows.
std::unique_ptr<AXApplication> openAtspiApplication(AccessibilityLink& link, int32_t pid);
// The application object of that process on the accessibility bus; empty when it is not there.
AXElement atspiApplicationElement(AccessibilityLink& link, int32_t pid);
// The top menus of the application's menu bar (that of its active window first); none without one.
std::vector<AXElement> atspiTopMenus(AccessibilityLink& link, const AXElement& application);
// Whether the element is that object of the bus (an event's source).
bool isSameElement(const AXElement& element, const AccessibleRef& source);
// The number of the element's children (an application's are its windows); none when the read fails.
std::optional<int> atspiChildCount(AccessibilityLink& link, const AXElement& element);

}  // namespace orvanta
