#!/usr/bin/env python3
"""Prints how wide the pill on the screen is drawn, in pixels: its dark body, measured along the middle
of its body, in its window (named "Orvanta Pill"), read from the root window (GetImage). Prints nothing
while no pill shows. For judging what a pill holds where its picture cannot be compared (a blinking
caret): a chip more or less changes its width.
Usage: pill_width.py"""
import re
import subprocess
import sys

from root_shot import grab


def window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvanta Pill$"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    info = subprocess.run(["xwininfo", "-id", found[0]], capture_output=True, text=True).stdout
    values = [re.search(pattern + r"\s+(-?\d+)", info) for pattern in
              ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:")]
    return [int(value.group(1)) for value in values] if all(values) else None


where = window()
if where is None:
    sys.exit(0)
x, y, width, height = where
screen = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
screen_width = int(re.search(r"Width:\s+(\d+)", screen).group(1))
screen_height = int(re.search(r"Height:\s+(\d+)", screen).group(1))
left, top = max(x, 0), max(y, 0)
right, bottom = min(x + width, screen_width), min(y + height, screen_height)
if right <= left or bottom <= top:
    sys.exit(0)
rows = grab(left, top, right - left, bottom - top)


def dark(row, column):
    r, g, b = row[column * 3:column * 3 + 3]
    return r + g + b < 200


# The body's middle row: the row with the longest run of dark pixels.
best = 0
for row in rows:
    run = longest = 0
    for column in range(right - left):
        run = run + 1 if dark(row, column) else 0
        longest = max(longest, run)
    best = max(best, longest)
if best:
    print(best)
