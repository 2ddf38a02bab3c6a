#!/usr/bin/env bash
# The settings window's drop-down lists on a plain X desktop (a window manager, no compositing manager), as
# a screenshot shows them: a second start opens the General pane, a click opens "Fade when idle", and xwd,
# which reads the screen window by window with each window's colormap, shows the list rather than a black
# box beside the board.
# Usage: app_popups_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwd xwininfo
needDisplay

openSession

session() {
    local pids=()
    xlogo -geometry 300x300-120+100 >/dev/null 2>&1 &
    pids+=($!)
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    # No tray here: a second start opens the settings.
    "$app" >>"$home/app.log" 2>&1
    settingsShown() { xdotool search --onlyvisible --name '^General .+ Orvanta$' >/dev/null 2>&1; }
    waitFor 20 settingsShown || failed "a second start opened no settings"
    local settings sx sy
    settings=$(xdotool search --onlyvisible --name '^General .+ Orvanta$' | head -1)
    sleep 1.5
    read -r sx sy < <(xwininfo -id "$settings" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}END{print x, y}')
    # "Fade when idle" is the last row of the General pane.
    xdotool mousemove $((sx + 393)) $((sy + 378)) click 1
    popup() {  # the geometry "x y w h" of an override-redirect window of the program other than its panels
        xwininfo -root -children | awk '/"Orvanta": \("Orvanta"/ {print $0}' | while read -r line; do
            local id
            id=$(echo "$line" | awk '{print $1}')
            xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
            xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
            xwininfo -id "$id" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
            return
        done
    }
    export -f popup
    waitFor 10 bash -c '[ -n "$(popup)" ]' || failed "the list did not open"
    sleep 1
    local geometry
    geometry=$(popup)
    say "list at $geometry"
    xwd -root -silent >"$home/list.xwd"
    cp "$home/list.xwd" "${ORVANTA_SCREENSHOTS:-$home}/popups_list.xwd" 2>/dev/null
    python3 - "$home/list.xwd" $geometry <<'PY' || failed "the list is a black box in the screenshot"
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
off, bpl, n = h[0] + h[19] * 12, h[12], h[11] // 8
x0, y0, w, hh = (int(v) for v in sys.argv[2:6])
colours, dark = set(), 0
total = 0
for y in range(y0 + 2, y0 + hh - 2, 2):
    for x in range(x0 + 2, x0 + w - 2, 2):
        p = data[off + y * bpl + x * n: off + y * bpl + x * n + 3]
        colours.add(p)
        total += 1
        dark += max(p) < 16
print("list colours:", len(colours), "dark share:", round(dark / max(total, 1), 2))
sys.exit(0 if len(colours) > 8 and dark < total / 2 else 1)
PY
    xdotool key Escape
    kill -TERM $appPid
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
