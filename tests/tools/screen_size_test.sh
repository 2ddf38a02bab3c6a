#!/usr/bin/env bash
# The screen as it is now: `xrandr --fb` shrinks the screen under the board and the pill, which stood on
# the part cut away (the only output goes off with it, and the toolkit keeps its screen at the old size):
# they come back onto what is left of the screen, read from the windows' frames and from the screen
# (GetImage of the root window: the board's middle shows the board). A start while the only output is off
# says so in the log, and the board is placed whole on the screen once the output is on again.
# Usage: screen_size_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools xdotool xwininfo xrandr xdpyinfo
needDisplay

openSession --no-window-manager config/orvanta
# The Large board and the pill docked above it, on the bottom right, where a smaller screen cuts them off.
storeValue overlay.v1 '{"visible": true, "unit": 48, "mode": "both"}'

shrinkableScreen
atExit=$restore

# onScreen NAME W H: every visible window by that name lies whole within W x H.
onScreen() {
    local id x y w h
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        read -r x y w h <<<"$(seen "$id")"
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ] || return 1
    done
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
# boardPictured: the board's middle on the screen shows the board's dark plate, not the empty root.
boardPictured() {
    local id x y w h
    id=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    read -r x y w h <<<"$(seen "$id")"
    [ "$(pixel $((x + w / 2)) $((y + h / 2)))" != "0 0 0" ]
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    # Typed keys bring the pill up above the board.
    xdotool type --delay 80 "abc"
    waitFor 10 onScreen '^Orvanta Pill$' "$width" "$height" || failed "the pill never showed on the screen"
    local sw=${small%x*} sh=${small#*x}
    xrandr --fb "$small" >/dev/null 2>&1
    waitFor 10 bash -c "xdpyinfo | grep -q 'dimensions: *$small '" || failed "the screen did not shrink to $small"
    waitFor 10 onScreen '^Orvanta Keyboard$' "$sw" "$sh" ||
        failed "the board stayed off the ${small} screen at $(seen "$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)")"
    waitFor 10 boardPictured || failed "the board's middle does not show the board on the smaller screen"
    xdotool type --delay 80 "def"
    waitFor 10 onScreen '^Orvanta Pill$' "$sw" "$sh" || failed "the pill stayed off the ${small} screen"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/screen_size-small.png"
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid

    # A start with the only output off, which then comes on.
    eval "$restore"
    xrandr --output "$output" --off
    "$app" >"$home/app.log" 2>&1 &
    pid=$!
    waitFor 30 grep -q 'no display is on' "$home/app.log" || failed "a start with no output on said nothing"
    xrandr --output "$output" --mode "${width}x$height" --pos 0x0
    waitFor 20 onScreen '^Orvanta Keyboard$' "$width" "$height" || failed "the board was not placed once the output came on"
    waitFor 10 boardPictured || failed "the board's middle does not show the board once the output came on"
    local bx by bw bh
    read -r bx by bw bh <<<"$(seen "$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)")"
    [ "$bw" -ge 200 ] || failed "the board came on at ${bw}x$bh"
    grep -q 'a display is on' "$home/app.log" || failed "the output's coming on was not logged"
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session onScreen boardPictured pixel seen windowBox
export app home fail here small restore
testBus bash -c 'session; exit $fail'
exit $?
