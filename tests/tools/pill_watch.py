#!/usr/bin/env python3
"""Waits until the pill on the screen shows as the probe draws it: the sign that the keys it shows were
handled, after which what must not have happened meanwhile can be judged.
Usage: pill_watch.py SECONDS ITEMS_JSON PROBE SHOT.png [MOST]
ITEMS_JSON are the chips, oldest first, as `orvanta-probe replay` prints them; the probe draws them at scale
1 in the dark style. The pill stands centred on the bottom of its window (named "Orvanta Pill"), which spans the screen and
the shadow room; the screen is read from the root window (GetImage) again and again. Prints the mean
difference of the last look (0 to 255); exits 0 once it is under MOST (12 unless given), 2 when it never was
within SECONDS (the look nearest the drawing is kept at SHOT.png: chips that did not match may have left by
the end; then the least difference seen is printed). A settled pill differs from the drawing by about 1
(the caret blinks); a chip's space two letters early, or its last letter missing, by 3 to 7, which a MOST of
2 tells apart."""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from cap_compare import read_png
from root_shot import grab, png

seconds, items, probe, shot = float(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
most = float(sys.argv[5]) if len(sys.argv) > 5 else 12.0
with tempfile.TemporaryDirectory() as folder:
    drawn_path = os.path.join(folder, "drawn.png")
    layout = json.loads(subprocess.run([probe, "render", "pill", "--out", drawn_path], input=items, text=True,
                                       capture_output=True, check=True).stdout)
    drawn = read_png(drawn_path)
top, left, bottom, right = layout["shadowRoom"]
width, height = layout["size"]


def window():
    """The pill's window on the screen as [x, y, width, height], or None while none is mapped."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvanta Pill$"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    info = subprocess.run(["xwininfo", "-id", found[0]], capture_output=True, text=True).stdout
    values = [re.search(pattern + r"\s+(-?\d+)", info) for pattern in
              ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:")]
    return [int(value.group(1)) for value in values] if all(values) else None


def look():
    """The least difference of the pill's part of the screen from the drawing, a pixel either way."""
    where = window()
    if where is None:
        return 255.0, None
    wx, wy, ww, wh = where
    x0 = round(wx + left + (ww - left - right - width) / 2)
    # The pill stands on the bottom of its band, which may be taller than this pill.
    gx, gy = max(x0 - 1, 0), max(wy + wh - bottom - height, 0)
    rows = grab(gx, gy, width + 2, height)
    best = 255.0
    for shift in (-1, 0, 1):
        total = count = 0
        for y in range(height):
            line, reference = rows[y], drawn[top + y]
            for x in range(width):
                sx = (x0 + shift + x - gx) * 3
                pa, pb = line[sx:sx + 3], reference[left + x]
                if len(pa) < 3:
                    continue
                total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
                count += 3
        best = min(best, total / max(count, 1))
    return best, rows


end = time.monotonic() + seconds
best, seen = 256.0, None
while True:
    score, rows = look()
    if rows and score < best:
        best, seen = score, rows
    if score < most or time.monotonic() > end:
        break
    time.sleep(0.05)
if seen:
    open(shot, "wb").write(png(width + 2, height, seen))
print("%.2f" % (score if score < most else best))
sys.exit(0 if score < most else 2)
