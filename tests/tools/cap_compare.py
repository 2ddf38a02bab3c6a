#!/usr/bin/env python3
"""Compares keycaps of a screen dump (xwd, or a PNG of the root window) with the same caps of boards drawn
off screen (PNG).
Usage: cap_compare.py SCREEN.xwd|SCREEN.png CAPS_JSON REFERENCE.png...
CAPS_JSON is {"origin": [x, y] of the pictures on the screen, "caps": {"KeyS": [x, y, w, h], ...}} in pixels
of the pictures. Prints, for each cap and reference, "CAP REFERENCE-INDEX SCORE": the mean absolute difference
of the cap's pixels (0 to 255)."""
import json
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bpp, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
    off = header_size + ncolors * 12
    n = bpp // 8
    rows = []
    for y in range(height):
        line = data[off + y * bytes_per_line: off + y * bytes_per_line + width * n]
        if byte_order == 0:
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, width * n, n)])
        else:
            rows.append([(line[i + n - 3], line[i + n - 2], line[i + n - 1]) for i in range(0, width * n, n)])
    return rows


def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    width = height = 0
    colour = 6
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    n = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * n
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride if kind else 0):
            a = line[x - n] if x >= n else 0
            b = previous[x]
            c = previous[x - n] if x >= n else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([(line[x], line[x + 1], line[x + 2]) for x in range(0, stride, n)])
        previous = line
    return rows


def difference(a, b, cap, origin):
    x0, y0, w, h = (int(round(v)) for v in cap)
    ox, oy = origin
    total = count = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            pa, pb = a[y + oy][x + ox], b[y][x]
            total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
            count += 3
    return total / max(count, 1)


if __name__ == "__main__":
    screen = read_png(sys.argv[1]) if sys.argv[1].endswith(".png") else read_xwd(sys.argv[1])
    layout = json.loads(sys.argv[2])
    references = [read_png(path) for path in sys.argv[3:]]
    for name, cap in layout["caps"].items():
        for index, reference in enumerate(references):
            print("%s %d %.2f" % (name, index, difference(screen, reference, cap, layout["origin"])))
