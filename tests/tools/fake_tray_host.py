#!/usr/bin/python3
"""A system tray as a desktop panel hosts one, for the session tests.

It makes a panel window along the bottom of the screen, owns the screen's _NET_SYSTEM_TRAY_S<n> selection
with it, announces itself with a MANAGER message on the root window as a panel does when it starts,
and docks every icon that asks: the icon window goes into the panel (kept in the save-set, so that it
survives the panel's end as it does with a real panel), is mapped and told it is embedded. It prints
"ready PANEL" once it owns the selection, then "dock WINDOW X Y" for every icon docked, X Y being where
the icon sits on the screen. SIGTERM ends it, and its window and selection go with its connection, as
when a panel is restarted."""
import ctypes
import signal
import sys

from xlib_types import Event, SetWindowAttributes

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultScreen.argtypes = [ctypes.c_void_p]
x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XRootWindow.restype = ctypes.c_ulong
x.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XCreateWindow.restype = ctypes.c_ulong
x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                            ctypes.c_ulong, ctypes.POINTER(SetWindowAttributes)]
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
for name in ("XMapWindow", "XMapRaised", "XAddToSaveSet"):
    getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XReparentWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
x.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSetErrorHandler.argtypes = [ctypes.c_void_p]

ClientMessageType = 33
StructureNotifyMask = 1 << 17
CWBackPixel, CWOverrideRedirect = 1 << 1, 1 << 9
ICON, HEIGHT = 24, 32

# An icon window that went away before it was docked is no reason to stop.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore = ErrorHandler(lambda display, error: 0)
x.XSetErrorHandler(ctypes.cast(ignore, ctypes.c_void_p))

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
screen = x.XDefaultScreen(display)
root = x.XRootWindow(display, screen)
width, height = x.XDisplayWidth(display, screen), x.XDisplayHeight(display, screen)
atom = lambda name: x.XInternAtom(display, name.encode(), 0)
selection = atom("_NET_SYSTEM_TRAY_S%d" % screen)
opcode, manager, xembed = atom("_NET_SYSTEM_TRAY_OPCODE"), atom("MANAGER"), atom("_XEMBED")

# The panel: a grey strip along the bottom of the screen, above everything, as a panel is.
attributes = SetWindowAttributes()
attributes.background_pixel = 0x808080
attributes.override_redirect = 1
panel = x.XCreateWindow(display, root, 0, height - HEIGHT, width, HEIGHT, 0, 0, 1, None,
                        CWBackPixel | CWOverrideRedirect, ctypes.byref(attributes))
x.XMapRaised(display, panel)
x.XSetSelectionOwner(display, selection, panel, 0)
if x.XGetSelectionOwner(display, selection) != panel:
    sys.exit("could not own the tray selection")


def send(window, kind, data, mask=0):
    event = Event()
    event.client.type = ClientMessageType
    event.client.window = window
    event.client.message_type = kind
    event.client.format = 32
    for i, value in enumerate(data):
        event.client.data[i] = value
    x.XSendEvent(display, window, 0, mask, ctypes.byref(event))


send(root, manager, [0, selection, panel, 0, 0], StructureNotifyMask)
x.XFlush(display)
print("ready 0x%x" % panel, flush=True)
# SIGTERM keeps its default: it ends the process at once, even inside XNextEvent.
signal.signal(signal.SIGTERM, signal.SIG_DFL)

docked = 0
event = Event()
while True:
    x.XNextEvent(display, ctypes.byref(event))
    if event.type != ClientMessageType or event.client.message_type != opcode or event.client.data[1] != 0:
        continue
    icon = event.client.data[2] & 0xFFFFFFFF
    left = width - (docked + 1) * (ICON + 4)
    docked += 1
    x.XAddToSaveSet(display, icon)
    x.XReparentWindow(display, icon, panel, left, (HEIGHT - ICON) // 2)
    x.XResizeWindow(display, icon, ICON, ICON)
    x.XMapWindow(display, icon)
    # XEMBED_EMBEDDED_NOTIFY, with the panel as the embedder and protocol version 0.
    send(icon, xembed, [0, 0, 0, panel, 0])
    x.XSync(display, 0)
    print("dock 0x%x %d %d" % (icon, left, height - HEIGHT + (HEIGHT - ICON) // 2), flush=True)
