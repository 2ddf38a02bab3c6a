#!/usr/bin/env python3
"""Figures of a window's picture: its size and how many pixels are light (each channel above 160), which
on a dark board are the legends. Usage:
    xwd_stats.py WINDOW OUT.json [--above N | --below N] [--within SECONDS]
dumps WINDOW with xwd and writes the figures as JSON to OUT.json and the dump to OUT.json.xwd. With
--above or --below it dumps again every 0.1 s until the light pixels are more or fewer than N, for at most
SECONDS (10 unless given), and exits 1 if they never were. One process does all the tries: on a loaded
machine starting Python for each would take longer than the wait itself."""
import argparse, json, struct, subprocess, sys, time

# Each byte becomes 1 when above 160; the three channels of a pixel are and-ed as whole rows turned into
# integers, in C rather than a Python loop per pixel.
ABOVE = bytes(1 if b > 160 else 0 for b in range(256))


def figures(data):
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    bpp, bytes_per_line, ncolors = h[11], h[12], h[19]
    if bpp not in (24, 32):
        raise SystemExit("only 24 or 32 bits per pixel dumps are supported")
    n = bpp // 8
    off = header_size + ncolors * 12
    light = 0
    for y in range(height):
        line = data[off + y * bytes_per_line: off + y * bytes_per_line + width * n].translate(ABOVE)
        both = int.from_bytes(line[0::n], "little") & int.from_bytes(line[1::n], "little")
        light += (both & int.from_bytes(line[2::n], "little")).bit_count()
    return {"width": width, "height": height, "light": light}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("window")
    parser.add_argument("out")
    parser.add_argument("--above", type=int)
    parser.add_argument("--below", type=int)
    parser.add_argument("--within", type=float, default=10)
    args = parser.parse_args()
    end = time.monotonic() + args.within
    while True:
        dump = subprocess.run(["xwd", "-silent", "-id", args.window], capture_output=True).stdout
        found = figures(dump) if len(dump) >= 100 else None
        if found:
            with open(args.out + ".xwd", "wb") as out:
                out.write(dump)
            with open(args.out, "w") as out:
                json.dump(found, out)
        if found and (args.above is None or found["light"] > args.above) and (
                args.below is None or found["light"] < args.below):
            return 0
        if (args.above is None and args.below is None) or time.monotonic() >= end:
            return 1
        time.sleep(0.1)


sys.exit(main())
