#!/usr/bin/env python3
"""A dock that reserves no room at the screen's edge, as Xfce's bottom dock is: a red window of type
_NET_WM_WINDOW_TYPE_DOCK with no strut, at the given place, until it is stopped. It prints "ready" once
it has asked for the window to be mapped.

Usage: dock_window.py X Y WIDTH HEIGHT
"""
import ctypes
import sys
import time

from xlib_types import SetWindowAttributes


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
                ("height_inc", ctypes.c_int), ("min_aspect", ctypes.c_int * 2), ("max_aspect", ctypes.c_int * 2),
                ("base_width", ctypes.c_int), ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int)]


def main():
    x, y, width, height = (int(value) for value in sys.argv[1:5])
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateWindow.restype = ctypes.c_ulong
    x11.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                                  ctypes.c_ulong, ctypes.POINTER(SetWindowAttributes)]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(SizeHints)]
    x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    attributes = SetWindowAttributes()
    attributes.background_pixel = 0xFF0000
    window = x11.XCreateWindow(display, x11.XDefaultRootWindow(display), x, y, width, height, 0, 0, 1, None,
                               1 << 1, ctypes.byref(attributes))
    atom = ctypes.c_ulong(x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DOCK", 0))
    x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE", 0),
                        x11.XInternAtom(display, b"ATOM", 0), 32, 0, ctypes.byref(atom), 1)
    hints = SizeHints()
    hints.flags = (1 << 0) | (1 << 1)  # USPosition, USSize
    hints.x, hints.y, hints.width, hints.height = x, y, width, height
    x11.XSetWMNormalHints(display, window, ctypes.byref(hints))
    x11.XStoreName(display, window, b"Dock")
    x11.XMapWindow(display, window)
    x11.XFlush(display)
    print("ready", flush=True)
    while True:
        time.sleep(1)


main()
