#!/usr/bin/env python3
"""The window manager's state and the screen as a person sees them, read from the X server:
  x11_windows.py active            the window with the keyboard (_NET_ACTIVE_WINDOW), in decimal
  x11_windows.py stacking          the managed windows bottom to top (_NET_CLIENT_LIST_STACKING)
  x11_windows.py close WINDOW      asks the window manager to close it, as its title bar's close button does
  x11_windows.py shot FILE.png     the root window's picture (GetImage: what is on the screen)
"""
import ctypes
import struct
import sys
import zlib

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
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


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


def shot(path):
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    image = Image.from_address(x11.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2))
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    rows = bytearray()
    for y in range(height):
        line = data[y * image.bytes_per_line: y * image.bytes_per_line + width * 4]
        rows += b"\0"
        pixels = bytearray(width * 3)
        pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]
        rows += pixels

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))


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
    # SubstructureNotify | SubstructureRedirect, as the specification asks of such requests.
    x11.XSendEvent(display, root, 0, (1 << 19) | (1 << 20), ctypes.byref(event))
    x11.XSync(display, 0)
elif command == "shot":
    shot(sys.argv[2])
else:
    sys.exit(__doc__)
