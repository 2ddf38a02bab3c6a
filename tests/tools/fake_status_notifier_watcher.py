#!/usr/bin/python3
"""A status-notifier tray on the session bus, as a desktop panel runs one, for the session tests.

It owns org.kde.StatusNotifierWatcher with a host already registered and takes every item that
registers. As a panel that draws the item's menu itself, it then reads the item's Status and its menu's
layout, opens the menu (AboutToShow on its root) and counts the LayoutUpdated signals the item sends in
the second after, then closes it (the "closed" event): a menu whose items change as it opens reaches
such a panel after it has drawn it, cut short. It prints "item SERVICE STATUS ITEMS RELAYOUTS" for
each, ITEMS being the menu's visible items. SIGTERM ends it, and the name goes with it, as when a panel is restarted."""
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

items = []
loop = GLib.MainLoop()


def visible(layout):
    """The visible items of a dbusmenu layout (id, properties, children), at any depth."""
    count = 0
    for child in layout[2]:
        if child[1].get("visible", True):
            count += 1 + visible(child)
    return count


def report(bus, service, path):
    def read(interface, name):
        reply = bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", (interface, name)), GLib.VariantType("(v)"),
                              Gio.DBusCallFlags.NONE, 2000, None)
        return reply.unpack()[0]

    try:
        status = read("org.kde.StatusNotifierItem", "Status")
        menu = read("org.kde.StatusNotifierItem", "Menu")
        relayouts = []
        subscription = bus.signal_subscribe(service, "com.canonical.dbusmenu", "LayoutUpdated", menu, None,
                                            Gio.DBusSignalFlags.NONE,
                                            lambda *args: relayouts.append(args[5].unpack()))
        layout = bus.call_sync(service, menu, "com.canonical.dbusmenu", "GetLayout",
                               GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 2000,
                               None).unpack()[1]
        bus.call_sync(service, menu, "com.canonical.dbusmenu", "AboutToShow", GLib.Variant("(i)", (0,)),
                      None, Gio.DBusCallFlags.NONE, 2000, None)
    except GLib.Error as error:
        print("item %s unreadable:%s 0 0" % (service, error.message.replace(" ", "_")), flush=True)
        return False

    def done():
        bus.signal_unsubscribe(subscription)
        # The menu it opened closes again, as a panel's does.
        bus.call(service, menu, "com.canonical.dbusmenu", "Event",
                 GLib.Variant("(isvu)", (0, "closed", GLib.Variant("i", 0), 0)), None,
                 Gio.DBusCallFlags.NONE, 2000, None, None, None)
        print("item %s %s %d %d" % (service, status, visible(layout), len(relayouts)), flush=True)
        return False

    GLib.timeout_add(1000, done)
    return False


def call(bus, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        # An item names its bus name, or only its object path on the caller's connection.
        item_path = "/StatusNotifierItem"
        if service.startswith("/"):
            service, item_path = sender, service
        items.append(service)
        invocation.return_value(None)
        bus.emit_signal(None, PATH, NAME, "StatusNotifierItemRegistered", GLib.Variant("(s)", (service,)))
        # Read back once the call has returned, as a panel does.
        GLib.idle_add(report, bus, service, item_path)
    elif method == "RegisterStatusNotifierHost":
        invocation.return_value(None)
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def get(bus, sender, path, interface, name):
    return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0)}.get(name)


def acquired(bus, name):
    print("ready", flush=True)


def lost(bus, name):
    sys.exit("could not own " + NAME)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
bus.register_object(PATH, info, call, get, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
loop.run()
