#!/usr/bin/python3
"""A desktop panel's hand on a status item's menu, as a panel that draws the menu itself works it over the
session bus (com.canonical.dbusmenu), for the session tests. SERVICE is the item's bus name, as
fake_status_notifier_watcher.py prints it.
  status_notifier_menu.py SERVICE labels        every item as "ID<TAB>LABEL<TAB>VISIBLE<TAB>ENABLED", at any depth
  status_notifier_menu.py SERVICE click REGEX   opens the menu, clicks the first visible item whose label
                                                matches, and closes the menu, as a person's click does
  status_notifier_menu.py SERVICE activate X Y  a plain click on the icon (the item's Activate)
  status_notifier_menu.py SERVICE panel         opens the menu and holds it open as the panel does: it draws
                                                the menu's place (an override-redirect window at the screen's
                                                bottom right) and grabs the keyboard; prints "open" once it
                                                holds it, and closes it all at SIGTERM
Labels are written as the menu shows them, without the mnemonic underscores."""
import ctypes
import re
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

MENU = "com.canonical.dbusmenu"
ITEM = "org.kde.StatusNotifierItem"
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
service = sys.argv[1]


def call(path, interface, method, parameters, reply=None):
    return bus.call_sync(service, path, interface, method, parameters,
                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 5000, None)


def menu_path():
    value = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                 GLib.Variant("(ss)", (ITEM, "Menu")), "(v)")
    return value.unpack()[0]


def items(path):
    """(id, label, visible, enabled, parent id) of every item, depth first."""
    layout = call(path, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()[1]
    found = []

    def walk(node, parent):
        for child in node[2]:
            ident, properties = child[0], child[1]
            label = properties.get("label", "").replace("_", "")
            found.append((ident, label, properties.get("visible", True), properties.get("enabled", True),
                          parent))
            walk(child, ident)

    walk(layout, 0)
    return found


def event(path, ident, name):
    # Sent without waiting, as a panel does: a click that opens a modal dialog answers only once the
    # dialog closes.
    message = Gio.DBusMessage.new_method_call(service, path, MENU, "Event")
    message.set_body(GLib.Variant("(isvu)", (ident, name, GLib.Variant("i", 0), 0)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    bus.flush_sync(None)


def opened(path):
    call(path, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
    event(path, 0, "opened")


command = sys.argv[2]
path = menu_path()
if command == "labels":
    for ident, label, visible, enabled, _ in items(path):
        print("%d\t%s\t%s\t%s" % (ident, label, visible, enabled))
elif command == "click":
    opened(path)
    pattern = re.compile(sys.argv[3])
    listed = items(path)
    chosen = next((item for item in listed if item[2] and pattern.search(item[1])), None)
    if chosen is None:
        event(path, 0, "closed")
        sys.exit("no visible item matches %s" % sys.argv[3])
    if chosen[4] != 0:
        call(path, MENU, "AboutToShow", GLib.Variant("(i)", (chosen[4],)), "(b)")
    event(path, chosen[0], "clicked")
    event(path, 0, "closed")
elif command == "activate":
    call("/StatusNotifierItem", ITEM, "Activate", GLib.Variant("(ii)", (int(sys.argv[3]), int(sys.argv[4]))))
elif command == "panel":
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                      ctypes.c_ulong]
    x.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
    x.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                ctypes.c_ulong]
    x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class Attributes(ctypes.Structure):
        # XSetWindowAttributes, of which only override_redirect is set.
        _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                    ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                    ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                    ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                    ("cursor", ctypes.c_ulong)]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    root = x.XDefaultRootWindow(display)
    screen = x.XDefaultScreen(display)
    width, height = x.XDisplayWidth(display, screen), x.XDisplayHeight(display, screen)
    opened(path)
    # The drawn menu: a light box at the bottom right, above everything, as a panel's menu is.
    window = x.XCreateSimpleWindow(display, root, width - 260, height - 340, 220, 300, 0, 0, 0xf0f0f0)
    attributes = Attributes()
    attributes.override_redirect = 1
    x.XChangeWindowAttributes(display, window, 1 << 9, ctypes.byref(attributes))
    x.XMapRaised(display, window)
    x.XSync(display, 0)
    grabbed = -1
    for _ in range(50):
        grabbed = x.XGrabKeyboard(display, window, 0, 1, 1, 0)
        if grabbed == 0:
            break
        GLib.usleep(100000)
    if grabbed != 0:
        event(path, 0, "closed")
        sys.exit("could not grab the keyboard")
    x.XSync(display, 0)
    print("open", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    x.XUngrabKeyboard(display, 0)
    x.XCloseDisplay(display)
    event(path, 0, "closed")
else:
    sys.exit("unknown command " + command)
