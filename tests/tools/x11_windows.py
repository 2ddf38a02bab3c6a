#!/usr/bin/env python3
"""The window manager's state as a person sees it, read from the X server:
  x11_windows.py active            the window with the keyboard (_NET_ACTIVE_WINDOW), in decimal
  x11_windows.py stacking          the managed windows bottom to top (_NET_CLIENT_LIST_STACKING)
  x11_windows.py close WINDOW      asks the window manager to close it, as its title bar's close button does
"""
import ctypes
import sys

from xlib_types import Event

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
root = x11.XDefaultRootWindow(display)


def windows(name):
    kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    x11.XGetWindowProperty(display, root, x11.XInternAtom(display, name, 0), 0, 4096, 0, 33,
                           ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                           ctypes.byref(data))
    if not data.value:
        return []
    values = list((ctypes.c_ulong * count.value).from_address(data.value))
    x11.XFree(data)
    return values


command = sys.argv[1] if len(sys.argv) > 1 else ""
if command == "active":
    active = windows(b"_NET_ACTIVE_WINDOW")
    print(active[0] if active else 0)
elif command == "stacking":
    print(" ".join(str(window) for window in windows(b"_NET_CLIENT_LIST_STACKING")))
elif command == "close":
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(sys.argv[2], 0)
    event.client.message_type = x11.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
    event.client.format = 32
    event.client.data[0] = 0  # a time stamp the window manager fills in
    event.client.data[1] = 2  # from a pager or a person's tool
    # SubstructureNotify | SubstructureRedirect: the window manager hears a request sent to the root
    # window only with these masks.
    x11.XSendEvent(display, root, 0, (1 << 19) | (1 << 20), ctypes.byref(event))
    x11.XSync(display, 0)
else:
    sys.exit(__doc__)
