#!/usr/bin/python3
"""A status-notifier tray on the session bus, as a desktop panel runs one, for the session tests.

It owns org.kde.StatusNotifierWatcher with a host already registered, takes every item that registers,
and prints "item SERVICE STATUS" for each, STATUS being the item's own Status property read back from it
(so that a line means a live item that a panel could show). SIGTERM ends it, and the name goes with it,
as when a panel is restarted."""
import signal
import sys

from gi.repository import Gio, GLib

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


def report(bus, service, path):
    try:
        reply = bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Status")),
                              GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 2000, None)
        status = reply.unpack()[0]
    except GLib.Error as error:
        status = "unreadable:" + error.message.replace(" ", "_")
    print("item %s %s" % (service, status), flush=True)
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
