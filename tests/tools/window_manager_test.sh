#!/usr/bin/env bash
# The board and the pill stay on screen and on top of another program's window while window managers come
# and go: a second openbox replacing the first, xfwm4 replacing it without and then with its own
# compositing, a compositing xfwm4 replacing that one, openbox again, and that one killed with Settings
# open. A window manager that starts
# lays new frames over the windows it finds and, compositing, may never paint a window it found there: the
# screen is read after each change (GetImage of the root window), and the stacking of the root's children.
# Usage: window_manager_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xfwm4 xlogo xdotool xwininfo xprop
needDisplay

openSession --no-window-manager

# The root's child that holds a window (the window itself, or the frame a window manager put it in).
topOf() {
    local window=$1 parent
    # xwininfo without a window would wait for a click.
    [ -n "$window" ] || return 1
    while :; do
        parent=$(xwininfo -children -id "$window" 2>/dev/null | awk '/Parent window id:/ {print $4}')
        [ -n "$parent" ] || return 1
        [ "$parent" = "$(xwininfo -root | awk '/Window id:/ {print $4}')" ] && break
        window=$parent
    done
    printf '%d\n' "$window"
}
# Whether the first window lies above the second among the root's children.
stackedAbove() {
    local upper lower
    upper=$(topOf "$1") && lower=$(topOf "$2") || return 1
    # xwininfo lists the children top first.
    xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r id; do printf '%d\n' "$id"; done |
        awk -v u="$upper" -v l="$lower" '$1 == u {print "above"; exit} $1 == l {print "below"; exit}' |
        grep -q above
}
wmCheck() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}'; }
isBackdrop() { [ "$1" = "32 128 224" ]; }

# One look after a change: the board shows over the backdrop where it stands, above the logo's window.
look() {
    local case=$1 board bx by bw bh shown
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    [ -n "$board" ] || { failed "$case: the board is not on screen"; return; }
    read -r bx by bw bh < <(xwininfo -id "$board" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    shown=$(pixel $((bx + bw / 2)) $((by + bh / 2)))
    isBackdrop "$shown" && failed "$case: the board's middle shows the window behind it, not the board"
    stackedAbove "$board" "$logo" || failed "$case: the board lies under the other window"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/wm-$case.png"
}

# Starts a window manager in place of the running one and waits until it has taken the windows.
replaceWith() {
    local before
    before=$(wmCheck)
    "$@" >>"$home/wm.log" 2>&1 &
    wmPid=$!
    waitFor 20 bash -c "[ \"\$(wmCheck)\" != '$before' ] && [ -n \"\$(wmCheck)\" ]" ||
        failed "$1 did not take the screen"
    # The window manager frames the windows it finds after announcing itself.
    sleep 4
}

session() {
    startWindowManager || return
    xlogo -geometry 1900x1000+0+0 -bg '#2080e0' -fg '#2080e0' >/dev/null 2>&1 &
    logoPid=$!
    logoWindow() { xdotool search --name '^xlogo$' 2>/dev/null | head -1; }
    waitFor 30 bash -c '[ -n "$(xdotool search --name "^xlogo\$" 2>/dev/null)" ]' ||
        { failed "xlogo never showed"; return; }
    logo=$(logoWindow)
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1
    # The logo's window comes to the front, as a person clicks it.
    xdotool windowactivate "$logo" 2>/dev/null
    sleep 1
    look openbox

    replaceWith openbox --replace
    look openbox-replaced
    replaceWith xfwm4 --replace --compositor=off
    look xfwm4
    replaceWith xfwm4 --replace
    look xfwm4-compositing
    # A compositing manager in place of another.
    replaceWith xfwm4 --replace
    look xfwm4-compositing-again
    replaceWith openbox --replace
    look openbox-again

    # Settings over the board's place with the logo's window in front, and the window manager killed: the
    # windows it held are put back on the root, above everything, and the board comes back over them.
    "$app" >>"$home/app.log" 2>&1
    waitFor 20 bash -c '[ -n "$(shown "^General — Orvanta\$")" ]' || failed "a second start opened no Settings"
    local settings board bx by bw bh sw sh
    settings=$(shown '^General — Orvanta$')
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    if [ -n "$settings" ] && [ -n "$board" ]; then
        read -r bx by bw bh <<<"$(windowBox "$board")"
        read -r _ _ sw sh <<<"$(windowBox "$settings")"
        xdotool windowmove --sync "$settings" $((bx + bw / 2 - sw / 2)) $((by + bh / 2 - sh / 2)) 2>/dev/null
        xdotool windowactivate --sync "$logo" 2>/dev/null
        waitFor 10 boardShown || failed "with the logo's window in front the board did not come back"
        waitFor 10 stackedAbove "$board" "$settings" || failed "the board lies under Settings with the logo in front"
        kill -KILL $wmPid
        waitFor 10 wmGone || failed "the killed window manager still holds the screen"
        waitFor 10 bash -c "stackedAbove $board $settings && stackedAbove $board $logo" ||
            failed "once the window manager was killed, the board lies under the windows it held"
        look window-manager-killed
    fi

    # Typing brings the pill up over the logo's window too.
    xdotool type --delay 60 "hello"
    local pill
    waitFor 5 bash -c "xdotool search --onlyvisible --name '^Orvanta Pill\$' >/dev/null 2>&1" ||
        failed "typing did not bring up the pill"
    pill=$(xdotool search --onlyvisible --name '^Orvanta Pill$' | head -1)
    [ -n "$pill" ] && { stackedAbove "$pill" "$logo" || failed "the pill lies under the other window"; }

    kill -TERM $pid $logoPid $wmPid 2>/dev/null
    wait $pid $logoPid $wmPid 2>/dev/null
}

export -f session look pixel topOf stackedAbove wmCheck isBackdrop replaceWith
export app home fail here
testBus bash -c 'session; exit $fail'
exit $?
