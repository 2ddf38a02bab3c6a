#!/usr/bin/env python3
"""Reads a window dump (xwd, 24 or 32 bits per pixel) on standard input and writes a few figures of it as
JSON to the given path: its size and how many pixels are light (each channel above 160), which on a
dark board are the legends. Usage: xwd -silent -id WINDOW | xwd_stats.py OUT.json"""
import json, struct, sys

data = sys.stdin.buffer.read()
h = struct.unpack(">25I", data[:100])
header_size, width, height = h[0], h[4], h[5]
byte_order, bpp, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
if bpp not in (24, 32):
    raise SystemExit("only 24 or 32 bits per pixel dumps are supported")
n = bpp // 8
off = header_size + ncolors * 12
light = 0
for y in range(height):
    line = data[off + y * bytes_per_line: off + y * bytes_per_line + width * n]
    for x in range(0, width * n, n):
        if line[x] > 160 and line[x + 1] > 160 and line[x + 2] > 160:
            light += 1
with open(sys.argv[1], "w") as out:
    json.dump({"width": width, "height": height, "light": light}, out)
