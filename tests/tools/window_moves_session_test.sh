#!/usr/bin/env bash
# The running program while other windows move and the outputs change, its requests to the X server read
# through xtrace: another program's window moved twenty times, each move seen before the next, costs the
# program no reading of the screens (RandR's requests), where each move used to make the toolkit read
# them all again on the thread that paints the overlay. The screen made smaller (its only output goes off
# with it) and whole again with the output on, twice: the program reads the screens each time, comes to
# rest, and keeps the board whole on the screen.
# Usage: window_moves_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools xdotool xwininfo xrandr xdpyinfo xtrace xterm
needDisplay

openSession --no-window-manager config/orvanta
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
randrRequests() { requests RANDR-Request; }
# quiet: the program has sent no request at all for half a second; at rest it sends none.
quiet() { [ "$(requests)" = "$(sleep 0.5; requests)" ]; }
# boardOnScreen WIDTH HEIGHT: the board lies whole within a screen of that size.
boardOnScreen() {
    local id x y w h
    id=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    read -r x y w h <<<"$(seen "$id")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$1" ] && [ $((y + h)) -le "$2" ] && [ "$w" -ge 200 ]
}
# windowAt ID Y: the window stands at that height, as the server has it.
windowAt() { [ "$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')" = "$2" ]; }

session() {
    xtrace -n -d "$DISPLAY" -D ":$proxy" -o "$home/requests" -- "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    waitFor 10 boardOnScreen "$width" "$height" || failed "the board is not whole on the screen"
    started "$home/app.log" || failed "the program's start never ended"
    xterm -geometry 40x5+0+0 -T 'moved window' &
    local term=$!
    waitFor 10 xdotool search --onlyvisible --name '^moved window$' >/dev/null || failed "the xterm never showed"
    local window
    window=$(xdotool search --onlyvisible --name '^moved window$' | head -1)

    # Twenty moves, each on the server before the next; the program has had time to answer each.
    local before after y
    waitFor 10 quiet
    before=$(randrRequests)
    for y in $(seq 100 5 195); do
        xdotool windowmove "$window" 0 "$y"
        waitFor 5 windowAt "$window" "$y" || failed "the xterm did not move to $y"
        xdotool type --delay 0 a
    done
    sleep 0.5
    after=$(randrRequests)
    [ $((after - before)) -lt 5 ] ||
        failed "the program read the screens $((after - before)) times in RandR requests while another window moved 20 times"

    # The screen made smaller (its only output goes off with it) and whole again with the output on,
    # twice: the screens are read again each time, the program comes to rest, sending nothing (what it
    # does on a change must not bring the change again: the server tells its last change again each
    # time the screens are read), and the board stands whole on what there is of the screen, the second
    # time as the first.
    local round
    for round in 1 2; do
        before=$(randrRequests)
        xrandr --fb "$small" >/dev/null 2>&1
        waitFor 10 bash -c "xdpyinfo | grep -q 'dimensions: *$small '" || failed "round $round: the screen did not shrink"
        waitFor 10 boardOnScreen "${small%x*}" "${small#*x}" || failed "round $round: the board stayed off the $small screen"
        waitFor 10 bash -c "[ \$(randrRequests) -gt $before ]" || failed "round $round: the program never read the small screen"
        waitFor 10 quiet || failed "round $round: the program never came to rest on the small screen"
        before=$(randrRequests)
        eval "$restore"
        waitFor 10 bash -c "[ \$(randrRequests) -gt $before ]" || failed "round $round: the program never read the whole screen"
        waitFor 10 boardOnScreen "$width" "$height" || failed "round $round: the board is not whole on the whole screen"
        waitFor 10 quiet || failed "round $round: the program never came to rest on the whole screen"
    done

    kill "$term" 2>/dev/null
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session boardOnScreen windowAt requests randrRequests quiet seen windowBox
export app home fail here
testBus bash -c 'session; exit $fail'
exit $?
