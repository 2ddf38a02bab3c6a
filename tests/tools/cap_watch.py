#!/usr/bin/env python3
"""Watches keycaps on the screen until a sign shows, then judges other caps in that same picture: what must
stay dark is judged only once the screen shows that the keys were handled.
Usage: cap_watch.py SECONDS SHOT.png CAPS_JSON LIT.png IDLE.png [--press KEYCODE...] [--lit CAP...]
                    [--rest CAP...] [--dark CAP...] [--idle CAP...]
CAPS_JSON is as for cap_compare.py and holds every cap named; LIT.png and IDLE.png are the board drawn off
screen with the keys pressed and with none. Once the pictures are read, the --press keys go down (XTest, in
their order), and the caps' part of the screen is read from the root window (GetImage) again and again
until every --lit cap shows lit (within 12 of the lit picture and nearer it than the idle one) and every
--rest cap shows unlit (nearer the idle picture than the lit one); without --lit caps, until every --idle
cap shows idle too (within 12 of the idle picture). In that picture, kept at SHOT.png, each --dark cap must
be at least twice as near the idle picture as the lit one and each --idle cap within 12 of the idle picture.
Prints "CAP LIT-SCORE IDLE-SCORE" for each cap named; exits 0 when all holds, 1 when a judged cap is wrong,
2 when the sign never showed within SECONDS. The keys stay down."""
import argparse
import ctypes
import json
import sys
import time

from cap_compare import difference, read_png
from root_shot import display, grab, png, x11

parser = argparse.ArgumentParser()
parser.add_argument("seconds", type=float)
parser.add_argument("shot")
parser.add_argument("caps")
parser.add_argument("lit")
parser.add_argument("idle")
parser.add_argument("--press", nargs="*", type=int, default=[])
parser.add_argument("--lit", dest="lit_caps", nargs="*", default=[])
parser.add_argument("--rest", nargs="*", default=[])
parser.add_argument("--dark", nargs="*", default=[])
parser.add_argument("--idle", dest="idle_caps", nargs="*", default=[])
args = parser.parse_args()

layout = json.loads(args.caps)
lit, idle = read_png(args.lit), read_png(args.idle)
named = args.lit_caps + args.rest + args.dark + args.idle_caps
ox, oy = layout["origin"]
frames = [layout["caps"][cap] for cap in named]
left, top = int(min(f[0] for f in frames)) + ox, int(min(f[1] for f in frames)) + oy
right = int(max(f[0] + f[2] for f in frames)) + ox + 1
bottom = int(max(f[1] + f[3] for f in frames)) + oy + 1


class Screen:
    """The part of the screen grabbed, addressed by the screen's own coordinates."""

    class Row:
        def __init__(self, line):
            self.line = line

        def __getitem__(self, x):
            i = (x - left) * 3
            return self.line[i], self.line[i + 1], self.line[i + 2]

    def __init__(self):
        self.rows = grab(left, top, right - left, bottom - top)

    def __getitem__(self, y):
        return Screen.Row(self.rows[y - top])


def scores(screen, cap):
    frame = layout["caps"][cap]
    return difference(screen, lit, frame, layout["origin"]), difference(screen, idle, frame, layout["origin"])


def shows_lit(pair):
    return pair[0] < 12 and pair[0] < pair[1]


if args.press:
    xtest = ctypes.CDLL("libXtst.so.6")
    x11.XFlush.argtypes = [ctypes.c_void_p]
    for code in args.press:
        xtest.XTestFakeKeyEvent(ctypes.c_void_p(display), code, True, 0)
    x11.XFlush(display)

end = time.monotonic() + args.seconds
while True:
    screen = Screen()
    seen = {cap: scores(screen, cap) for cap in named}
    if all(shows_lit(seen[cap]) for cap in args.lit_caps) and all(seen[cap][1] < seen[cap][0] for cap in args.rest) \
            and (args.lit_caps or all(seen[cap][1] < 12 for cap in args.idle_caps)):
        sign = True
        break
    if time.monotonic() > end:
        sign = False
        break
    time.sleep(0.02)

open(args.shot, "wb").write(png(right - left, bottom - top, screen.rows))
right_caps = True
for cap in named:
    pair = seen[cap]
    print("%s %.2f %.2f" % (cap, *pair))
    if cap in args.dark:
        right_caps = right_caps and pair[1] < pair[0] / 2
    elif cap in args.idle_caps:
        right_caps = right_caps and pair[1] < 12
sys.exit(2 if not sign else 0 if right_caps else 1)
