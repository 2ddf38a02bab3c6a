// The accessibility library's functions the program calls, each opening the library the first time
// one is called (see LateLibrary). Its header gives every definition here the real function's type.
#include <atspi/atspi.h>

#include "system/libraries/late_library.h"

namespace {

const orvanta::LateLibrary& atspi() {
    static const orvanta::LateLibrary library("libatspi.so.0");
    return library;
}

}  // namespace

extern "C" {

gchar* atspi_accessible_get_accessible_id(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_accessible_id, obj, error);
}
GHashTable* atspi_accessible_get_attributes(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_attributes, obj, error);
}
AtspiAction* atspi_accessible_get_action_iface(AtspiAccessible* obj) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_action_iface, obj);
}
AtspiAccessible* atspi_accessible_get_child_at_index(AtspiAccessible* obj, gint child_index, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_child_at_index, obj, child_index, error);
}
gint atspi_accessible_get_child_count(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_child_count, obj, error);
}
gchar* atspi_accessible_get_name(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_name, obj, error);
}
guint atspi_accessible_get_process_id(AtspiAccessible* accessible, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_process_id, accessible, error);
}
AtspiRole atspi_accessible_get_role(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_role, obj, error);
}
gchar* atspi_accessible_get_toolkit_name(AtspiAccessible* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_toolkit_name, obj, error);
}
AtspiStateSet* atspi_accessible_get_state_set(AtspiAccessible* obj) {
    return ORVANTA_LATE_CALL(atspi(), atspi_accessible_get_state_set, obj);
}
gchar* atspi_action_get_key_binding(AtspiAction* obj, gint i, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_action_get_key_binding, obj, i, error);
}
gint atspi_action_get_n_actions(AtspiAction* obj, GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_action_get_n_actions, obj, error);
}
GType atspi_event_get_type(void) {
    return ORVANTA_LATE_CALL(atspi(), atspi_event_get_type);
}
gboolean atspi_event_listener_deregister(AtspiEventListener* listener, const gchar* event_type,
                                         GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_event_listener_deregister, listener, event_type, error);
}
AtspiEventListener* atspi_event_listener_new(AtspiEventListenerCB callback, gpointer user_data,
                                             GDestroyNotify callback_destroyed) {
    return ORVANTA_LATE_CALL(atspi(), atspi_event_listener_new, callback, user_data, callback_destroyed);
}
gboolean atspi_event_listener_register(AtspiEventListener* listener, const gchar* event_type,
                                       GError** error) {
    return ORVANTA_LATE_CALL(atspi(), atspi_event_listener_register, listener, event_type, error);
}
DBusConnection* atspi_get_a11y_bus() {
    return ORVANTA_LATE_CALL(atspi(), atspi_get_a11y_bus);
}
AtspiAccessible* atspi_get_desktop(gint i) {
    return ORVANTA_LATE_CALL(atspi(), atspi_get_desktop, i);
}
int atspi_init(void) {
    return ORVANTA_LATE_CALL(atspi(), atspi_init);
}
gboolean atspi_is_initialized(void) {
    return ORVANTA_LATE_CALL(atspi(), atspi_is_initialized);
}
void atspi_set_main_context(GMainContext* cnx) {
    ORVANTA_LATE_CALL(atspi(), atspi_set_main_context, cnx);
}
void atspi_set_timeout(gint val, gint startup_time) {
    ORVANTA_LATE_CALL(atspi(), atspi_set_timeout, val, startup_time);
}
gboolean atspi_state_set_contains(AtspiStateSet* set, AtspiStateType state) {
    return ORVANTA_LATE_CALL(atspi(), atspi_state_set_contains, set, state);
}

}  // extern "C"
