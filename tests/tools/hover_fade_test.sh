#!/usr/bin/env bash
# The board dims while the pointer rests on it or its grip and comes back whole once the pointer goes,
# however it goes: set elsewhere at once from the grip (xdotool's mousemove), or moved away by raw XTest
# motion in one jump from the grip and from the board's keys. Read from the screen under a compositing manager
# (GetImage of the root window), where the dimmed board lets the window behind it show.
# Usage: hover_fade_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xcompmgr mousepad xdotool xwininfo
needDisplay

openSession

# jumpTo X Y: one absolute XTest motion, as a tablet or a remote desktop moves the pointer.
jumpTo() {
    python3 - "$1" "$2" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
t.XTestFakeMotionEvent(d, -1, int(sys.argv[1]), int(sys.argv[2]), 0)
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}
whole() { [ "$(pixel "$cx" "$cy")" = "$centre" ]; }
dimmed() { ! whole; }

# One visit: the pointer comes by XTest motion to the spot (the grip or the keys), rests there until
# the board dims, and leaves the given way.
visit() {
    local spot=$1 way=$2 x y
    case $spot in
        grip)
            moveTo "$cx" "$cy"
            waitFor 5 gripShown || { failed "$spot/$way: the grip never showed"; return; }
            read -r gx gy gw gh < <(geometryOf 'Orvanta Grip')
            x=$((gx + 36)) y=$((gy + gh / 2))
            ;;
        keys) x=$cx y=$cy ;;
    esac
    moveTo "$x" "$y"
    waitFor 5 dimmed || { failed "$spot/$way: the board did not dim with the pointer resting on it"; return; }
    case $way in
        warp) xdotool mousemove 100 100 ;;
        xtest) jumpTo 100 100 ;;
    esac
    waitFor 3 whole || failed "$spot/$way: the board stayed dimmed after the pointer left"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/hover-$spot-$way.png"
}

session() {
    # An editor behind the board, which takes the pointer's motion over it, so that the root window
    # sees none of it.
    mousepad >/dev/null 2>&1 &
    local editor=$!
    waitFor 30 bash -c '[ -n "$(xdotool search --onlyvisible --class mousepad 2>/dev/null)" ]' ||
        { failed "mousepad never showed"; return; }
    local window
    window=$(xdotool search --onlyvisible --class mousepad | tail -1)
    xdotool windowsize "$window" 1900 1000 windowmove "$window" 0 0
    xcompmgr -n >/dev/null 2>&1 &
    local compositor=$!
    sleep 1
    xdotool mousemove 100 100
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1
    read -r bx by bw bh < <(geometryOf 'Orvanta Keyboard')
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    centre=$(pixel "$cx" "$cy")
    # A warp from the keys reports no motion the program sees: the board lets the pointer through to the
    # editor, which takes it. The grip takes the pointer, and sees it leave.
    local visit
    for visit in "grip warp" "grip xtest" "keys xtest" "keys warp"; do
        visit $visit
    done
    kill -TERM $pid $compositor $editor
    wait $pid $compositor $editor 2>/dev/null
}

export -f session visit pixel jumpTo whole dimmed
export app home fail here
testBus bash -c 'session; exit $fail'
exit $?
