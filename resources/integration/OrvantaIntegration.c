/*
 * OrvantaIntegration.c: show your own program's shortcuts on the Orvanta board.
 *
 * Drop this file into your program and call orvanta_show_keys() with the keys to show, for instance
 * when a mode of your program begins, and orvanta_reset_keys() when it ends. The board only shows the
 * keys: nothing is typed or pressed. Nothing happens when Orvanta is not running.
 *
 * It needs GLib's GIO (pkg-config gio-2.0).
 */
#include <gio/gio.h>

/* Sends one notification: its name and its text entries, as key/value pairs ending in NULL. */
static void orvanta_notify(const char *verb, const char *const *pairs)
{
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
    if (bus == NULL)
        return;
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a{ss}"));
    for (; pairs != NULL && pairs[0] != NULL && pairs[1] != NULL; pairs += 2)
        g_variant_builder_add(&entries, "{ss}", pairs[0], pairs[1]);
    gchar *name = g_strconcat("com.brindlewick.orvanta.", verb, NULL);
    g_dbus_connection_emit_signal(bus, NULL, "/com/brindlewick/orvanta", "com.brindlewick.orvanta.Automation",
                                  "Notification", g_variant_new("(sa{ss})", name, &entries), NULL);
    g_dbus_connection_flush_sync(bus, NULL, NULL);
    g_free(name);
    g_object_unref(bus);
}

/*
 * Shows keys on the board until orvanta_reset_keys(): pairs of a key name and what it shows, such as
 *   const char *keys[] = {"h", "s:arrow.left", "l", "s:arrow.right", "fill", "blank", NULL};
 */
void orvanta_show_keys(const char *const *pairs)
{
    orvanta_notify("layer.show", pairs);
}

void orvanta_reset_keys(void)
{
    orvanta_notify("layer.reset", NULL);
}
