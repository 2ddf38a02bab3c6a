#!/usr/bin/env bash
# A dock that reserves no room at the bottom edge (as Xfce's bottom dock: a _NET_WM_WINDOW_TYPE_DOCK window
# without a strut) stays in sight: the board and the pill take their default places above it, for the board
# with its docked pill and for the pill alone, and also when the dock comes after the program. Read from the
# screen (GetImage of the root window: the dock's red shows where it stands) and from the windows on it (the
# board's and the pill's shapes clear of the dock's frame), once the program has placed them: its start over
# as its log says, the board moved for a dock that came later, and the pill on screen.
# Usage: dock_clear_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo
needDisplay

pillShown() { xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }

# The dock: 480 × 48 points in the middle of the bottom edge of the 1920 × 1080 screen.
dockX=720 dockY=1032 dockW=480 dockH=48

# Whether every point along the dock's middle line and across its top row shows the dock's red.
dockInSight() {
    local points=() x
    for x in $((dockX + 10)) $((dockX + dockW / 4)) $((dockX + dockW / 2)) $((dockX + 3 * dockW / 4)) $((dockX + dockW - 10)); do
        points+=("$x" $((dockY + 2)) "$x" $((dockY + dockH / 2)))
    done
    ! pixel "${points[@]}" | grep -qv '^255 0 0$'
}
# clearOfDock NAME: the named window of the program, mapped, leaves the dock's frame alone.
clearOfDock() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && ! overlap "$(seen "$id")" "$dockX $dockY $dockW $dockH"
}
boardFrame() { seen "$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)"; }

# One start in a mode, with the dock there before the program or coming after it (as a panel started later
# at login); the board (when shown) and the pill, once typing brings it up, leave the dock in sight.
run() {
    local mode=$1 when=$2
    openSession config/orvanta
    storeValue overlay.v1 '{"visible": true, "mode": "'"$mode"'"}'
    testBus bash -c "session $mode $when; exit \$fail" || fail=1
    closeSession
}

session() {
    local mode=$1 when=$2 dock
    if [ "$when" = before ]; then
        startFixture "$home/dock.log" ready python3 "$here/dock_window.py" $dockX $dockY $dockW $dockH
        dock=$fixturePid
        waitFor 10 dockInSight || { failed "$mode: the dock never showed"; kill $dock; return; }
    fi
    xdotool mousemove 100 100
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 owned || failed "$mode: the program never started"
    started "$home/app.log" || failed "$mode: the program never said its start was over"
    if [ "$mode" != pill ]; then
        waitFor 30 boardShown || failed "$mode: the board never showed"
    fi
    if [ "$when" = after ]; then
        # The board stands where the dock comes; it moves once the program has seen the dock.
        local before from
        before=$(boardFrame)
        overlap "$before" "$dockX $dockY $dockW $dockH" || failed "$mode: the board does not stand where the dock comes"
        from=$(logLines "$home/app.log")
        startFixture "$home/dock.log" ready python3 "$here/dock_window.py" $dockX $dockY $dockW $dockH
        dock=$fixturePid
        waitFor 10 logged "$home/app.log" "$from" "docks on screen: 1;" || failed "$mode: the program never saw the dock come"
        waitFor 10 bash -c '[ "$(boardFrame)" != "'"$before"'" ]' || failed "$mode: the board stayed over the dock that came after it"
    fi
    if [ "$mode" != pill ]; then
        clearOfDock 'Orvanta Keyboard' || failed "$mode: the board's window lies over the dock"
        dockInSight || failed "$mode: the board covers the dock"
    fi
    xdotool type --delay 60 "hello"
    waitFor 5 pillShown || failed "$mode: typing did not bring up the pill"
    clearOfDock 'Orvanta Pill' || failed "$mode: the pill's window lies over the dock"
    dockInSight || failed "$mode: the pill or the board covers the dock"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/dock-$mode.png"
    kill -TERM $pid $dock
    wait $pid $dock 2>/dev/null
}

export -f session pixel pillShown dockInSight clearOfDock boardFrame
export app fail here dockX dockY dockW dockH
for run in "both before" "pill before" "both after"; do
    run $run
done
exit $fail
