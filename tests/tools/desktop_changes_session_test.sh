#!/usr/bin/env bash
# The running program while the desktop around it changes, as a person's does, one change after another,
# its requests to the X server read through xtrace. After every change the program comes to rest: it
# sends nothing at all for a moment, so that nothing it does in answer to a change brings the change
# back (the server tells its last screen change again each time the screens are read; a restack of our
# panels changes the stacking the window manager reports; a placement moves our windows), and the board
# stands whole on the screen, clear of a panel and over the window in front:
# - another program's window moved twenty times, each move seen before the next: no reading of the
#   screens (RandR's requests), where each move made the toolkit read them all again on the thread that
#   paints the overlay;
# - that window raised over the board: the board is seen over it on the screen;
# - tint2 started (a panel along the bottom with a tray, which takes the program's icon) and ended;
# - the screen made smaller (its only output goes off with it) and whole again with the output on, twice.
# Usage: desktop_changes_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox tint2 xdotool xwininfo xrandr xdpyinfo xtrace xterm python3
needDisplay

openSession config/orvanta
storeValue overlay.v1 '{"visible": true, "unit": 48, "mode": "both"}'

shrinkableScreen
atExit=$restore

# A display of xtrace's own for the program, free on this machine.
proxy=
for n in $(seq 70 99); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { proxy=$n; break; }
done
[ -n "$proxy" ] || giveUp "no display number is free for xtrace"
export proxy

# requests [KIND]: how many requests (RandR's: RANDR-Request) the program has sent so far.
requests() {
    local n
    n=$(grep -c "${1:-Request}" "$home/requests" 2>/dev/null)
    echo "${n:-0}"
}
# quiet: the program has sent no request at all for half a second; at rest it sends none.
quiet() { [ "$(requests)" = "$(sleep 0.5; requests)" ]; }
board() { xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null | head -1; }
# boardOnScreen: the board lies whole within the screen as it is now, clear of the panel if there is one.
boardOnScreen() {
    local id x y w h sw sh
    id=$(board)
    [ -n "$id" ] || return 1
    read -r x y w h <<<"$(seen "$id")"
    read -r sw sh < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, size, "x"); print size[1], size[2]}')
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] && [ "$w" -ge 200 ] ||
        return 1
    local panel
    panel=$(xdotool search --onlyvisible --class tint2 2>/dev/null | head -1)
    [ -z "$panel" ] || ! overlap "$x $y $w $h" "$(windowBox "$panel")"
}

# notMagenta X Y: the screen there is not the xterm's magenta: the board is over the xterm again.
notMagenta() { [ "$(pixel "$1" "$2")" != '255 0 255' ]; }

# The changes, each with the label a failure names.
moveAnother() {
    local before y
    before=$(requests RANDR-Request)
    for y in $(seq 100 5 195); do
        xdotool windowmove --sync "$window" 0 "$y" || failed "$1: the xterm did not move to $y"
        xdotool type --delay 0 a
    done
    waitFor 10 quiet
    local read=$(($(requests RANDR-Request) - before))
    [ "$read" -lt 5 ] || failed "$1: the program read the screens in $read RandR requests"
}
raiseAnother() {
    local x y w h
    read -r x y w h <<<"$(seen "$(board)")"
    xdotool windowmove --sync "$window" $((x + w / 2 - 100)) $((y + h / 2 - 40))
    xdotool windowactivate --sync "$window"
    local middleX=$((x + w / 2)) middleY=$((y + h / 2))
    waitFor 10 notMagenta "$middleX" "$middleY" || failed "$1: the xterm stays over the board"
}
panelComes() {
    tint2 >"$home/tint2.log" 2>&1 &
    echo $! >"$home/tint2.pid"
    waitFor 15 bash -c 'xdotool search --onlyvisible --class tint2 >/dev/null 2>&1' || failed "$1: tint2 never showed"
}
panelGoes() {
    local pid
    pid=$(cat "$home/tint2.pid")
    kill "$pid"
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || failed "$1: tint2 did not end"
}
shrink() {
    xrandr --fb "$small" >/dev/null 2>&1
    waitFor 10 bash -c "xdpyinfo | grep -q 'dimensions: *$small '" || failed "$1: the screen did not shrink"
}
grow() {
    eval "$restore"
    waitFor 10 bash -c "xdpyinfo | grep -q 'dimensions: *${width}x$height '" || failed "$1: the screen did not grow"
}

session() {
    xtrace -n -d "$DISPLAY" -D ":$proxy" -o "$home/requests" -- "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    started "$home/app.log" || failed "the program's start never ended"
    xterm -geometry 40x5+0+100 -bg '#ff00ff' -T 'another window' &
    local term=$!
    waitFor 10 xdotool search --onlyvisible --name '^another window$' >/dev/null || failed "the xterm never showed"
    window=$(xdotool search --onlyvisible --name '^another window$' | head -1)
    export window
    waitFor 10 quiet || failed "the program never came to rest after its start"

    local row label
    for row in "another window moved twenty times|moveAnother" \
        "another window raised over the board|raiseAnother" \
        "a panel with a tray along the bottom|panelComes" \
        "the panel gone|panelGoes" \
        "the screen made smaller|shrink" \
        "the screen whole again|grow" \
        "the screen made smaller a second time|shrink" \
        "the screen whole again a second time|grow"; do
        label=${row%%|*}
        "${row#*|}" "$label"
        waitFor 10 quiet || failed "$label: the program never came to rest"
        waitFor 10 boardOnScreen || failed "$label: the board is not whole on the screen, clear of the panel"
    done

    kill "$term" 2>/dev/null
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session pixel notMagenta requests quiet board boardOnScreen moveAnother raiseAnother panelComes panelGoes shrink grow
export app home fail here
testBus bash -c 'session; exit $fail'
exit $?
