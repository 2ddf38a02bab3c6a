#!/usr/bin/env bash
# The Theme Studio opened as a person opens it, on the X display of the test run with a window manager
# and a session bus of its own: a theme file handed to the running program opens the Studio. Its window
# must leave the always-on-top board and pill clear, also when the pill pops up as the person types to
# try the theme, so that the tray's tiles can be clicked at once.
# Usage: studio_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo
needDisplay

privateHome
welcomeDone

frame() {  # frame WINDOW: "x y width height" of the window with its window manager's frame
    local id=$1 parent
    # The frame is the client's parent just below the root.
    while :; do
        parent=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/{print $4}')
        [ -z "$parent" ] && break
        xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)' && break
        id=$parent
    done
    xwininfo -id "$id" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}
seen() {  # seen WINDOW: "x y width height" of what an overlay panel draws: its shape where it has one
    local id=$1 x y w h
    read -r x y w h <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}')"
    local shape
    shape=$(xwininfo -shape -id "$id" | awk '/Window shape extents:/{print $4}')
    if [[ $shape =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
        echo $((x + BASH_REMATCH[3])) $((y + BASH_REMATCH[4])) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
        echo "$x" "$y" "$w" "$h"
    fi
}
overlap() {  # overlap "x y w h" "x y w h": true when the two rectangles share a pixel
    python3 -c "
import sys
a = list(map(int, sys.argv[1].split())); b = list(map(int, sys.argv[2].split()))
sys.exit(0 if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3] else 1)" "$1" "$2"
}
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

session() {
    local pids=()
    openbox >"$home/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1

    # A theme file opened with the program lands among the person's themes and opens in the Studio.
    cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
    "$app" "$home/Harbour.orvantatheme" >"$home/second.log" 2>&1
    studioShown() { [ -n "$(shown '^Theme Studio$')" ]; }
    waitFor 20 studioShown || { failed "the Studio never opened"; cat "$home/app.log"; }
    sleep 1.5
    local studio board
    studio=$(shown '^Theme Studio$')
    board=$(shown '^Orvanta Keyboard$')
    say "studio: $(frame "$studio")"
    [ -n "$board" ] && say "board: $(seen "$board")"
    if [ -n "$board" ] && overlap "$(frame "$studio")" "$(seen "$board")"; then
        failed "the Studio opened under the board"
    fi

    # Typing to try the theme brings the pill up; it must not come over the Studio either.
    xdotool windowactivate --sync "$studio" 2>/dev/null
    xdotool type --delay 80 "try the pill"
    sleep 0.3
    local pill
    pill=$(shown '^Orvanta Pill$')
    [ -n "$pill" ] && say "pill: $(seen "$pill")"
    if [ -n "$pill" ] && overlap "$(frame "$studio")" "$(seen "$pill")"; then
        failed "the pill came up over the Studio"
    fi

    kill -TERM "$appPid"
    wait "$appPid"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
export -f session frame seen overlap shown
export app here home fail
dbus-run-session -- bash -c 'session; exit $fail'
exit $?
