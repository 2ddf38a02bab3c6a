#!/usr/bin/env python3
"""The screen as the X server holds it (GetImage of the root window: what a person sees, with a compositing
manager's blending and windows' shapes, or without one). Usage:
    root_shot.py OUT.png                writes the whole screen as an RGB PNG
    root_shot.py --pixels X Y [X Y...]  prints the colour at each point, one "r g b" line each
    root_shot.py --digest X Y W H       prints a digest of that rectangle's every second pixel, clipped to
                                        the screen: equal digests, equal pictures"""
import ctypes
import hashlib
import struct
import sys
import zlib


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.POINTER(Image)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
screen = x11.XDefaultScreen(display)
screenWidth, screenHeight = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)


def grab(x, y, width, height):
    """The rectangle's rows, each its pixels' red, green and blue bytes."""
    pointer = x11.XGetImage(display, x11.XDefaultRootWindow(display), x, y, width, height, 0xFFFFFFFF, 2)
    image = pointer.contents
    if image.bits_per_pixel != 32:
        sys.exit("the screen is not 32 bits a pixel")
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    # What XDestroyImage does: a caller that grabs again and again keeps no picture it read.
    x11.XFree(image.data)
    x11.XFree(pointer)
    # The pixels are blue, green, red and a pad byte on a little-endian server.
    rows = []
    line = bytearray(width * 3)
    for row in range(height):
        pixels = data[row * image.bytes_per_line: row * image.bytes_per_line + width * 4]
        line[0::3], line[1::3], line[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        rows.append(bytes(line))
    return rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, rows):
    """A PNG of RGB rows."""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(b"\0" + line for line in rows), 1)) + chunk(b"IEND", b""))


def main(arguments):
    if arguments[:1] == ["--pixels"]:
        points = [int(a) for a in arguments[1:]]
        for i in range(0, len(points), 2):
            print(*grab(points[i], points[i + 1], 1, 1)[0])
    elif arguments[:1] == ["--digest"]:
        x, y, w, h = (int(a) for a in arguments[1:5])
        # Only what is on the screen can be read.
        w, h = min(x + w, screenWidth) - max(x, 0), min(y + h, screenHeight) - max(y, 0)
        digest = hashlib.sha1()
        for line in grab(max(x, 0), max(y, 0), w, h)[::2]:
            digest.update(b"".join(line[i:i + 3] for i in range(0, len(line), 6)))
        print(digest.hexdigest())
    elif len(arguments) == 1:
        with open(arguments[0], "wb") as out:
            out.write(png(screenWidth, screenHeight, grab(0, 0, screenWidth, screenHeight)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
