#!/usr/bin/env bash
# The program's windows over another program's window, as a person sees the screen: with no compositing
# manager, under each of two (xcompmgr and picom) and once each has stopped, the board and the pill show the
# window behind them around their shapes, and the pointer spotlight's dimming stays under the board.
#
# Under a compositing manager the screen is read from the root window, which holds what the manager
# paints. xwd composes its picture window by window instead and draws every window with an alpha channel
# as opaque, any client's alike: its picture of a composited screen shows black boxes that are not there.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --no-window-manager config/orvanta

# The spotlight on Control+Alt+Shift+S, as a person sets it in the settings.
storeValue presentation.v1 '{"mouse": {"spotlightShortcut": {"modifiers": 14, "key": "KeyS"}}}'

# The colours at the given points, one "r g b" line each: as the X server holds the screen (GetImage of
# the root window), or with $reader=xwd as xwd composes it, window by window with each one's colormap.
reader=root
pixels() {
    if [ "$reader" = xwd ]; then
        xwd -root -silent | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
h = struct.unpack(">25I", data[:100])
off, order, bpp, line = h[0] + h[19] * 12, h[7], h[11], h[12]
n = bpp // 8
points = sys.argv[1:]
for i in range(0, len(points), 2):
    x, y = int(points[i]), int(points[i + 1])
    p = data[off + y * line + x * n: off + y * line + x * n + n]
    r, g, b = (p[2], p[1], p[0]) if order == 0 else (p[n - 3], p[n - 2], p[n - 1])
    print(r, g, b)
' "$@"
        return
    fi
    pixel "$@"
}
# Whether a pixel is the backdrop's colour (xlogo's background, #2080e0).
isBackdrop() { [ "$1" = "32 128 224" ]; }
# Whether the spotlight dims the screen's top right corner.
dimmed() { ! isBackdrop "$(reader=root pixels $((screenWidth - 20)) 40)"; }
# ORVANTA_SCREENSHOTS=FOLDER keeps a picture of each case there: as xwd sees the screen without a
# compositing manager, as the root window holds it with one.
shot() {
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] || return 0
    if [ "$reader" = xwd ]; then
        xwd -root -silent >"$ORVANTA_SCREENSHOTS/$1.xwd"
        return
    fi
    python3 "$sessionTools/root_shot.py" "$ORVANTA_SCREENSHOTS/$1.png"
}

# One look at the screen: $1 names the case in the messages.
look() {
    local case=$1 board pill shown
    board=$(geometryOf 'Orvanta Keyboard') || { failed "$case: the board is not on screen"; return; }
    read -r bx by bw bh <<<"$board"
    # The window's corner lies outside the rounded plate; its centre is on the keys.
    local cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    mapfile -t shown < <(pixels $((bx + 2)) $((by + 2)) $cx $cy)
    isBackdrop "${shown[0]}" || failed "$case: the board's window hides what is behind it (${shown[0]} at its corner)"
    isBackdrop "${shown[1]}" && failed "$case: the board itself does not show"
    local centre=${shown[1]}

    # Typing brings up the pill, in a window as wide as the display: beside the pill is the backdrop.
    xdotool type --delay 60 "hello"
    waitFor 5 geometryOf 'Orvanta Pill' >/dev/null || { failed "$case: typing did not bring up the pill"; return; }
    pill=$(geometryOf 'Orvanta Pill')
    read -r px py pw ph <<<"$pill"
    # The band may start left of the screen, by the pill's shadow.
    mapfile -t shown < <(pixels $(((px > 0 ? px : 0) + 40)) $((py + ph / 2)))
    isBackdrop "${shown[0]}" || failed "$case: the pill's window hides what is beside the pill (${shown[0]})"
    shot "$case"

    # The spotlight dims the screen far from the pointer, but not the board.
    xdotool mousemove 20 20 key --clearmodifiers ctrl+alt+shift+s
    waitFor 10 dimmed || { failed "$case: the spotlight did not come on"; return; }
    mapfile -t shown < <(pixels $cx $cy)
    [ "${shown[0]}" = "$centre" ] || failed "$case: the spotlight covers the board (its centre went from $centre to ${shown[0]})"
    shot "$case-spotlight"
    xdotool key --clearmodifiers ctrl+alt+shift+s
    waitFor 10 bash -c '! dimmed' || failed "$case: the spotlight did not go"
}

session() {
    xlogo -geometry "${screenWidth}x${screenHeight}+0+0" -bg '#2080e0' -fg '#2080e0' &
    local logo=$!
    waitFor 5 bash -c 'xdotool search --onlyvisible --class xlogo >/dev/null 2>&1'
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 20 geometryOf 'Orvanta Keyboard' >/dev/null || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 0.5
    # Without a compositor, as xwd shows the screen too: every panel has the screen's colormap.
    reader=xwd look plain
    local manager compositor name
    for manager in "xcompmgr -n" "picom --backend xrender"; do
        name=${manager%% *}
        $manager >>"$home/$name.log" 2>&1 &
        compositor=$!
        waitFor 5 composited || failed "$name never took the screen"
        # A compositing manager makes the windows take their alpha anew: the program starts again under it.
        kill -TERM $pid
        wait $pid
        "$app" >>"$home/app.log" 2>&1 &
        pid=$!
        waitFor 20 geometryOf 'Orvanta Keyboard' >/dev/null || failed "the board never showed under $name"
        sleep 0.5
        look "$name"
        # A manager that stops (a desktop's compositing turned off) leaves the windows it saw made with
        # an alpha channel: they take their shapes then, as if made without it.
        kill -TERM $compositor
        wait $compositor 2>/dev/null
        waitFor 5 bash -c '! composited' || failed "$name kept the screen"
        sleep 0.5
        look "$name-stopped"
    done
    kill -TERM $pid $logo
    wait $pid $logo 2>/dev/null
}
# Whether a compositing manager holds the screen.
composited() {
    python3 -c '
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
raise SystemExit(0 if x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_WM_CM_S0", 0)) else 1)
'; }

needDisplay
# The backdrop covers the whole screen, whatever its size.
read -r screenWidth screenHeight < <(xwininfo -root | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
export -f session look dimmed pixels pixel isBackdrop shot composited
export app home fail reader screenWidth screenHeight
testBus bash -c 'session; exit $fail'
exit $?
