#include "system/accessibility/accessibility_status.h"

#include <gio/gio.h>

#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "core/brand.h"
#include "core/log/log.h"
#include "system/files/atomic_file.h"

namespace orvanta::AccessibilityStatus {
namespace {

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* launcherPath = "/org/a11y/bus";
constexpr const char* statusInterface = "org.a11y.Status";
constexpr int replyTimeoutMs = 2000;

const Logger& statusLog() {
    static const Logger log(LogCategory::shortcuts);
    return log;
}

struct Held {
    std::mutex mutex;
    std::set<const void*> holders;
    bool ours = false;  // the program turned the status on
};

Held& held() {
    static Held instance;
    return instance;
}

// The launcher's status property; none where it does not answer.
std::optional<bool> status(GDBusConnection* session, const char* name) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        session, launcherName, launcherPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", statusInterface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        replyTimeoutMs, nullptr, &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    std::optional<bool> found;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        found = g_variant_get_boolean(value) != FALSE;
    g_variant_unref(value);
    g_variant_unref(reply);
    return found;
}

bool setEnabled(GDBusConnection* session, bool enabled) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        session, launcherName, launcherPath, "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", statusInterface, "IsEnabled", g_variant_new_boolean(enabled ? TRUE : FALSE)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, replyTimeoutMs, nullptr, &error);
    g_clear_error(&error);
    if (reply == nullptr)
        return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace

std::filesystem::path notePath() {
    return Brand::supportFolder() / "accessibility-turned-on";
}

void hold(GDBusConnection* session, const void* holder) {
    if (session == nullptr)
        return;
    Held& h = held();
    const std::lock_guard lock(h.mutex);
    std::error_code error;
    if (h.holders.empty()) {
        // A run that did not put the status back left its note: what it found is what this one puts back.
        h.ours = std::filesystem::exists(notePath(), error);
        if (h.ours)
            statusLog().info(
                "a former run left the accessibility status on: it is put back as this one ends");
    }
    h.holders.insert(holder);
    if (status(session, "IsEnabled").value_or(true))
        return;
    if (!h.ours) {
        // Noted before it is turned on: a run that ends before it puts the status back leaves the note.
        std::filesystem::create_directories(notePath().parent_path(), error);
        if (!writeFileAtomically(notePath(), "the program turned the accessibility bus's IsEnabled on\n")) {
            statusLog().notice("the accessibility status is left off: its note could not be written");
            return;
        }
        h.ours = true;
    }
    setEnabled(session, true);
}

void release(GDBusConnection* session, const void* holder) {
    Held& h = held();
    const std::lock_guard lock(h.mutex);
    if (h.holders.erase(holder) == 0 || !h.holders.empty() || !h.ours || session == nullptr)
        return;
    // A screen reader that came meanwhile needs the status; one that was there found it on already.
    if (!status(session, "ScreenReaderEnabled").value_or(false) && !setEnabled(session, false))
        return;
    std::error_code error;
    std::filesystem::remove(notePath(), error);
    h.ours = false;
}

}  // namespace orvanta::AccessibilityStatus
