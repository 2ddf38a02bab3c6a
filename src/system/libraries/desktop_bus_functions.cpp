// GObject's and GIO's functions the program calls (the accessibility bus and the session bus its
// launcher is on, the desktop's settings), each opening its library the first time one is called (see
// LateLibrary). The headers give every definition here the real
// function's type.
#include <gio/gio.h>

#include "system/libraries/late_library.h"

namespace {

const orvanta::LateLibrary& gobject() {
    static const orvanta::LateLibrary library("libgobject-2.0.so.0");
    return library;
}

const orvanta::LateLibrary& gio() {
    static const orvanta::LateLibrary library("libgio-2.0.so.0");
    return library;
}

}  // namespace

extern "C" {

void g_object_unref(gpointer object) {
    ORVANTA_LATE_CALL(gobject(), g_object_unref, object);
}
gulong g_signal_connect_data(gpointer instance, const gchar* detailed_signal, GCallback c_handler,
                             gpointer data, GClosureNotify destroy_data, GConnectFlags connect_flags) {
    return ORVANTA_LATE_CALL(gobject(), g_signal_connect_data, instance, detailed_signal, c_handler, data,
                             destroy_data, connect_flags);
}
void g_signal_handler_disconnect(gpointer instance, gulong handler_id) {
    ORVANTA_LATE_CALL(gobject(), g_signal_handler_disconnect, instance, handler_id);
}

gchar* g_dbus_address_get_for_bus_sync(GBusType bus_type, GCancellable* cancellable, GError** error) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_address_get_for_bus_sync, bus_type, cancellable, error);
}
void g_dbus_connection_call(GDBusConnection* connection, const gchar* bus_name, const gchar* object_path,
                            const gchar* interface_name, const gchar* method_name, GVariant* parameters,
                            const GVariantType* reply_type, GDBusCallFlags flags, gint timeout_msec,
                            GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data) {
    ORVANTA_LATE_CALL(gio(), g_dbus_connection_call, connection, bus_name, object_path, interface_name,
                      method_name, parameters, reply_type, flags, timeout_msec, cancellable, callback,
                      user_data);
}
GVariant* g_dbus_connection_call_finish(GDBusConnection* connection, GAsyncResult* res, GError** error) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_call_finish, connection, res, error);
}
GVariant* g_dbus_connection_call_sync(GDBusConnection* connection, const gchar* bus_name,
                                      const gchar* object_path, const gchar* interface_name,
                                      const gchar* method_name, GVariant* parameters,
                                      const GVariantType* reply_type, GDBusCallFlags flags, gint timeout_msec,
                                      GCancellable* cancellable, GError** error) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_call_sync, connection, bus_name, object_path,
                             interface_name, method_name, parameters, reply_type, flags, timeout_msec,
                             cancellable, error);
}
gboolean g_dbus_connection_close_sync(GDBusConnection* connection, GCancellable* cancellable,
                                      GError** error) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_close_sync, connection, cancellable, error);
}
const gchar* g_dbus_connection_get_unique_name(GDBusConnection* connection) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_get_unique_name, connection);
}
gboolean g_dbus_connection_is_closed(GDBusConnection* connection) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_is_closed, connection);
}
GDBusConnection* g_dbus_connection_new_for_address_sync(const gchar* address, GDBusConnectionFlags flags,
                                                        GDBusAuthObserver* observer,
                                                        GCancellable* cancellable, GError** error) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_new_for_address_sync, address, flags, observer,
                             cancellable, error);
}
guint g_dbus_connection_signal_subscribe(GDBusConnection* connection, const gchar* sender,
                                         const gchar* interface_name, const gchar* member,
                                         const gchar* object_path, const gchar* arg0, GDBusSignalFlags flags,
                                         GDBusSignalCallback callback, gpointer user_data,
                                         GDestroyNotify user_data_free_func) {
    return ORVANTA_LATE_CALL(gio(), g_dbus_connection_signal_subscribe, connection, sender, interface_name,
                             member, object_path, arg0, flags, callback, user_data, user_data_free_func);
}
void g_dbus_connection_signal_unsubscribe(GDBusConnection* connection, guint subscription_id) {
    ORVANTA_LATE_CALL(gio(), g_dbus_connection_signal_unsubscribe, connection, subscription_id);
}
gchar** g_settings_get_strv(GSettings* settings, const gchar* key) {
    return ORVANTA_LATE_CALL(gio(), g_settings_get_strv, settings, key);
}
GVariant* g_settings_get_value(GSettings* settings, const gchar* key) {
    return ORVANTA_LATE_CALL(gio(), g_settings_get_value, settings, key);
}
GSettings* g_settings_new(const gchar* schema_id) {
    return ORVANTA_LATE_CALL(gio(), g_settings_new, schema_id);
}
GSettings* g_settings_new_full(GSettingsSchema* schema, GSettingsBackend* backend, const gchar* path) {
    return ORVANTA_LATE_CALL(gio(), g_settings_new_full, schema, backend, path);
}
gboolean g_settings_schema_has_key(GSettingsSchema* schema, const gchar* name) {
    return ORVANTA_LATE_CALL(gio(), g_settings_schema_has_key, schema, name);
}
GSettingsSchemaSource* g_settings_schema_source_get_default(void) {
    return ORVANTA_LATE_CALL(gio(), g_settings_schema_source_get_default);
}
GSettingsSchema* g_settings_schema_source_lookup(GSettingsSchemaSource* source, const gchar* schema_id,
                                                 gboolean recursive) {
    return ORVANTA_LATE_CALL(gio(), g_settings_schema_source_lookup, source, schema_id, recursive);
}
void g_settings_schema_unref(GSettingsSchema* schema) {
    ORVANTA_LATE_CALL(gio(), g_settings_schema_unref, schema);
}
const gchar* g_settings_schema_get_path(GSettingsSchema* schema) {
    return ORVANTA_LATE_CALL(gio(), g_settings_schema_get_path, schema);
}

}  // extern "C"
