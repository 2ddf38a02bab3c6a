#!/usr/bin/env python3
# A toolkit window with a menu bar, for the menu-reading tests: File > Save (Ctrl+S), a check item and a
# submenu; Format > Font > Bold (Ctrl+B). "--title T" names the window; "--disabled" adds an Edit menu
# whose Undo and Cut are disabled; "--late-menu" adds a Tools menu without items, which a line "fill" on
# standard input fills (Tools > Word Count, Ctrl+Alt+C; each "fill" one more such item), as toolkits that
# build a menu only when it first opens do. It prints "ready" once shown; a line "window" on standard input
# opens one more window, and it quits when its standard input closes.
import sys

import gi

# Every library at the version the fixture is written for, whatever else is installed.
try:
    gi.require_version("GLib", "2.0")
    gi.require_version("Gtk", "3.0")
except ValueError as missing:
    print(f"cannot run here: {missing} (gir1.2-gtk-3.0)", file=sys.stderr)
    sys.exit(77)
from gi.repository import GLib, Gtk  # noqa: E402

title = "Orvanta menu test"
if "--title" in sys.argv:
    title = sys.argv[sys.argv.index("--title") + 1]

window = Gtk.Window(title=title)
window.set_default_size(420, 240)
accelerators = Gtk.AccelGroup()
window.add_accel_group(accelerators)


def item(menu, label, key=None, check=False):
    entry = Gtk.CheckMenuItem.new_with_mnemonic(label) if check else Gtk.MenuItem.new_with_mnemonic(label)
    if key is not None:
        entry.add_accelerator("activate", accelerators, Gtk.accelerator_parse(key)[0],
                              Gtk.accelerator_parse(key)[1], Gtk.AccelFlags.VISIBLE)
    menu.append(entry)
    return entry


def submenu(parent, label):
    entry = Gtk.MenuItem.new_with_mnemonic(label)
    menu = Gtk.Menu()
    entry.set_submenu(menu)
    parent.append(entry)
    return menu


bar = Gtk.MenuBar()
file_menu = submenu(bar, "_File")
item(file_menu, "_New", "<Control>n")
item(file_menu, "_Save", "<Control>s")
item(file_menu, "Save _As…", "<Control><Shift>s")
file_menu.append(Gtk.SeparatorMenuItem())
item(file_menu, "Show _Line Numbers", "<Control>l", check=True)
recent = submenu(file_menu, "Open _Recent")
item(recent, "Clear List", "<Control><Alt>r")
item(file_menu, "_Quit", "<Control>q")
format_menu = submenu(bar, "F_ormat")
font = submenu(format_menu, "_Font")
item(font, "_Bold", "<Control>b")
item(font, "_Italic", "<Control>i")
item(format_menu, "Wrap Lines", None, check=True)
if "--disabled" in sys.argv:
    # Items that are disabled at the moment, as Undo, Cut and Copy are in a fresh editor.
    edit_menu = submenu(bar, "_Edit")
    item(edit_menu, "_Undo", "<Control>z").set_sensitive(False)
    item(edit_menu, "Cu_t", "<Control>x").set_sensitive(False)
    item(edit_menu, "_Paste", "<Control>v")

tools_menu = submenu(bar, "_Tools") if "--late-menu" in sys.argv else None

box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
box.pack_start(bar, False, False, 0)
box.pack_start(Gtk.TextView(), True, True, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
window.present()


def ready():
    print("ready", flush=True)
    return False


extra = []


def closed(source, condition):
    line = source.readline() if condition & GLib.IO_IN else ""
    if not line:
        Gtk.main_quit()
        return False
    if line.strip() == "window":
        another = Gtk.Window(title="Another window")
        another.show_all()
        extra.append(another)
    if line.strip() == "fill" and tools_menu is not None:
        item(tools_menu, "_Word Count", "<Control><Alt>c").show()
    return True


GLib.timeout_add(300, ready)
GLib.io_add_watch(sys.stdin, GLib.IO_HUP | GLib.IO_IN, closed)
Gtk.main()
