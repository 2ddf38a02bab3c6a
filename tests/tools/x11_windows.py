#!/usr/bin/env python3
"""The window manager's state as a person sees it, read from the X server:
  x11_windows.py active            the window with the keyboard (_NET_ACTIVE_WINDOW), in decimal
  x11_windows.py stacking          the managed windows bottom to top (_NET_CLIENT_LIST_STACKING)
  x11_windows.py close WINDOW      asks the window manager to close it, as its title bar's close button does
  x11_windows.py owner WINDOW      the window it belongs to (WM_TRANSIENT_FOR), when the window manager
                                   shows that one: the toolkit names its hidden group leader for a window
                                   that belongs to none; nothing for none
  x11_windows.py dialogs PID       every dialog of the process the window manager shows, one a line as
                                   "WINDOW OWNER NAME", OWNER 0 for none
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


def windows(name, window=None, kind_wanted=33):
    kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    x11.XGetWindowProperty(display, root if window is None else window, x11.XInternAtom(display, name, 0), 0,
                           4096, 0, kind_wanted,
                           ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                           ctypes.byref(data))
    if not data.value:
        return []
    if fmt.value == 8:
        values = ctypes.string_at(data.value, count.value)
    else:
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
elif command == "owner":
    owner = [window for window in windows(b"WM_TRANSIENT_FOR", int(sys.argv[2], 0))
             if window in windows(b"_NET_CLIENT_LIST")]
    if owner:
        print(owner[0])
elif command == "dialogs":
    pid = int(sys.argv[2])
    dialog = x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DIALOG", 0)
    shown = windows(b"_NET_CLIENT_LIST")
    for window in shown:
        if windows(b"_NET_WM_PID", window, 6) != [pid] or dialog not in windows(b"_NET_WM_WINDOW_TYPE", window, 4):
            continue
        owner = [w for w in windows(b"WM_TRANSIENT_FOR", window, 33) if w in shown]
        name = windows(b"_NET_WM_NAME", window, x11.XInternAtom(display, b"UTF8_STRING", 0))
        print(window, owner[0] if owner else 0, name.decode() if name else "")
else:
    sys.exit(__doc__)
