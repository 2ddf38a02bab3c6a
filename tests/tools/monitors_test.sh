#!/usr/bin/env bash
# On a desk of two monitors (the screen split in two RandR monitors, left and right): Settings opens on the
# monitor of the pointer, where the person opened it, not always on the first; closed and opened again with
# the pointer on the other monitor it comes there, as large as it was, in the same run and in the next one
# (whose kept frame lies on the other monitor).
# Usage: monitors_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo xrandr
needDisplay

openSession

read -r width height < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, size, "x"); print size[1], size[2]}')
[ -n "${width:-}" ] || cannotRun "the screen's size cannot be read (xdpyinfo)"
half=$((width / 2))
output=$(xrandr --listmonitors | awk 'NR == 2 {print $NF}')
# Two monitors in place of the screen's one, put back at the end for the tests after this one.
xrandr --setmonitor orvanta-left "$half/254x$height/286+0+0" "$output" >/dev/null
xrandr --setmonitor orvanta-right "$half/254x$height/286+$half+0" none >/dev/null
atExit='xrandr --delmonitor orvanta-left >/dev/null 2>&1; xrandr --delmonitor orvanta-right >/dev/null 2>&1'
# A server that resets when its last client leaves has forgotten them already.
xrandr --listmonitors | grep -q orvanta-right || cannotRun "the X server keeps no monitors set (start it with -noreset)"

session() {
    xdotool mousemove 100 100
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    # The pointer on the right monitor; a second start opens Settings (there is no tray).
    moveTo $((half + half / 2)) $((height / 2))
    "$app" >"$home/second.log" 2>&1
    settingsShown() { [ -n "$(shown '^.+ — Orvanta$')" ]; }
    waitFor 20 settingsShown || { failed "a second start opened no Settings"; cat "$home/app.log"; }
    local x y w h
    read -r x y w h <<<"$(managedFrame "$(shown '^.+ — Orvanta$')")"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/monitors-settings.png"
    say "Settings at $x $y ${w}x$h"
    [ "$x" -ge "$half" ] || failed "Settings opened at $x, off the right monitor where the pointer is"

    # openOn SIDE CASE: Settings, closed by its close button, opened again by a second start with the pointer
    # on that monitor, lies whole on it, as large as before.
    openOn() {
        local side=$1 case=$2 left right settings nx ny nw nh
        settings=$(shown '^.+ — Orvanta$')
        if [ -n "$settings" ]; then
            python3 "$here/x11_windows.py" close "$settings"
            waitFor 10 bash -c '[ -z "$(shown "^.+ — Orvanta\$")" ]' || failed "$case: the close button left Settings open"
        fi
        if [ "$side" = left ]; then left=0 right=$half; else left=$half right=$width; fi
        moveTo $(((left + right) / 2)) $((height / 2))
        "$app" >>"$home/second.log" 2>&1 || failed "$case: the second start ended with $?"
        waitFor 20 settingsShown || { failed "$case: a second start opened no Settings"; return; }
        read -r nx ny nw nh <<<"$(managedFrame "$(shown '^.+ — Orvanta$')")"
        say "$case: Settings at $nx $ny ${nw}x$nh"
        [ "$nx" -ge "$left" ] && [ $((nx + nw)) -le "$right" ] && [ "$ny" -ge 0 ] && [ $((ny + nh)) -le "$height" ] ||
            failed "$case: Settings at $nx $ny ${nw}x$nh is not whole on the $side monitor ($left to $right)"
        [ "$nw" = "$w" ] && [ "$nh" = "$h" ] || failed "$case: Settings came back at ${nw}x$nh, not ${w}x$h"
    }
    openOn left "reopened on the left"
    openOn right "reopened on the right"
    openOn left "back on the left"

    # The next run keeps the frame on the left, where it closed; the pointer on the right brings it there.
    python3 "$here/x11_windows.py" close "$(shown '^.+ — Orvanta$')"
    waitFor 10 bash -c '[ -z "$(shown "^.+ — Orvanta\$")" ]' || failed "the close button left Settings open"
    kill -TERM $pid
    wait $pid
    "$app" >"$home/app.log" 2>&1 &
    pid=$!
    waitFor 30 boardShown || failed "the board never showed in the next run"
    openOn right "the next run, on the right"
    kill -TERM $pid
    wait $pid
}

export -f session
export app home fail here half height width
testBus bash -c 'session; exit $fail'
exit $?
