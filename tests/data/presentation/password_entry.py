#!/usr/bin/env python3
# A real toolkit window with a password field that takes the focus, for the privacy tests. It prints
# "ready" once the window is shown; a line "name" or "password" on standard input moves the focus to
# that field ("button" to a button, which takes no text), and the window quits when its standard input
# closes.
import sys

import gi

# Every library at the version the fixture is written for: an unpinned one loads the newest installed,
# and Gdk 4.0 (on every machine with GTK 4's introspection data) then refuses Gtk 3.0.
try:
    gi.require_version("Gdk", "3.0")
    gi.require_version("GLib", "2.0")
    gi.require_version("Gtk", "3.0")
except ValueError as missing:
    print(f"cannot run here: {missing} (gir1.2-gtk-3.0)", file=sys.stderr)
    sys.exit(77)
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

window = Gtk.Window(title="Orvanta password test")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
name = Gtk.Entry()
password = Gtk.Entry()
password.set_visibility(False)
button = Gtk.Button(label="OK")
box.add(name)
box.add(password)
box.add(button)
window.add(box)
window.show_all()
window.present()

focus_password = "--password" in sys.argv


def focused():
    (password if focus_password else name).grab_focus()
    print("ready", flush=True)


def ready():
    # With no window manager the X focus follows the pointer, which another test may have left anywhere:
    # take the focus, and say "ready" only once the window really has it, so that the field's focus
    # reaches the accessibility bus.
    window.get_window().focus(Gdk.CURRENT_TIME)
    if window.is_active():
        focused()
    else:
        def became_active(*_):
            if window.is_active():
                window.disconnect(handler)
                focused()
        handler = window.connect("notify::is-active", became_active)
    return False


def command(source, condition):
    line = source.readline() if condition & GLib.IO_IN else ""
    if not line:
        Gtk.main_quit()
        return False
    {"password": password, "button": button}.get(line.strip(), name).grab_focus()
    print("focused", flush=True)
    return True


GLib.timeout_add(300, ready)
GLib.io_add_watch(sys.stdin, GLib.IO_HUP | GLib.IO_IN, command)
Gtk.main()
