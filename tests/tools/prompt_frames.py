#!/usr/bin/env python3
"""Watches the board and the pill docked above it on the screen (GetImage of the root window), frame after
frame, until the file STOP exists. Each frame is one line of OUT, written at once:
    FRAME BOARD-DIGEST PILL-LEFT PILL-RIGHT
BOARD-DIGEST is a digest of the board's rectangle X Y W H (equal digests, equal pictures: no cap lit is the
board at rest); PILL-LEFT and PILL-RIGHT are the first and last columns of the band BAND pixels high above
the board where the pill's dark body is (green below 60), -1 -1 when nothing dark is there (the desktop behind is light).
Usage: prompt_frames.py OUT STOP X Y W H BAND"""
import hashlib
import os
import sys

import root_shot

# The pill's body is dark, its shadow on the light desktop is not: green below 60.
DARK = bytes(1 if value < 60 else 0 for value in range(256))


def main(arguments):
    if len(arguments) != 7:
        sys.exit(__doc__)
    out, stop = arguments[0], arguments[1]
    x, y, w, h, band = (int(a) for a in arguments[2:])
    # Only what is on the screen can be read.
    w = min(x + w, root_shot.screenWidth) - x
    h = min(y + h, root_shot.screenHeight) - y
    top = max(y - band, 0)
    frame = 0
    with open(out, "w") as frames:
        while not os.path.exists(stop):
            rows = root_shot.grab(x, top, w, y + h - top)
            digest = hashlib.sha1(b"".join(rows[y - top:])).hexdigest()
            left = right = -1
            for row in rows[:y - top]:
                dark = row[1::3].translate(DARK)
                first = dark.find(1)
                if first >= 0:
                    left = first if left < 0 else min(left, first)
                    right = max(right, dark.rfind(1))
            frames.write(f"{frame} {digest} {left} {right}\n")
            frames.flush()
            frame += 1


if __name__ == "__main__":
    main(sys.argv[1:])
