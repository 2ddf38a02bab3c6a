#!/usr/bin/env bash
# Every window of the program on a 2x screen (a 2560x1600 X server of the test's own, Xft.dpi 192, which
# the toolkit takes as a scale of 2) under openbox with a status-notifier panel: the Welcome of a first run,
# Settings and each of its panes, the Theme Studio, the cheatsheet list, the sheet editor and the dialogs
# (a file dialog, a message box), each opened as a person opens it, lies whole on the screen with its
# window manager's frame (read from the X server's window tree).
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures.
# Usage: scale2_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools Xvfb openbox xdotool xwininfo xrdb mousepad

openSession --first-run --no-window-manager config/orvanta
# The server of its own, at the size the scale needs; it writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -noreset -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
xvfb=$!
atExit="kill $xvfb 2>/dev/null"
waitFor 20 grep -q '[0-9]' "$home/display" || cannotRun "Xvfb did not start: $(cat "$home/xvfb.log")"
export DISPLAY=:$(tr -dc 0-9 <"$home/display")
echo "Xft.dpi: 192" | xrdb -nocpp -merge || cannotRun "xrdb cannot set Xft.dpi"
screenW=2560 screenH=1600
export screenW screenH

picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/scale2_$1.png"; return 0; }
menu() { /usr/bin/python3 "$here/status_notifier_menu.py" "$service" "$@"; }

# fits CASE NAME: the window by that name is on the screen, whole, with its frame.
fits() {
    local case=$1 name=$2 window x y w h
    waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
        { failed "$case: no window named $name opened"; return 1; }
    window=$(shown "$name")
    # Its place once the window manager has framed it and it has taken its size.
    local before= now
    settledFrame() { now=$(managedFrame "$window"); [ "$now" = "$before" ] && return 0; before=$now; sleep 0.3; return 1; }
    waitFor 10 settledFrame
    read -r x y w h <<<"$now"
    say "$case: $x $y ${w}x$h"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screenW" ] && [ $((y + h)) -le "$screenH" ] ||
        failed "$case: the window at $x $y ${w}x$h runs off the ${screenW}x$screenH screen"
    picture "${case// /_}"
    return 0
}
closeNamed() {
    local window
    window=$(shown "$1")
    [ -n "$window" ] && python3 "$here/x11_windows.py" close "$window"
    waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$1' 2>/dev/null)\" ]" || failed "$1 did not close"
}

session() {
    local pids=()
    # On the server of its own, which comes after the home.
    startWindowManager || return
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    local appPid
    startWithPanel

    fits "the Welcome" '^Welcome to Orvanta$' && closeNamed '^Welcome to Orvanta$'

    # Settings, then every pane of its sidebar in turn by the keyboard.
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --class mousepad | head -1)" 2>/dev/null
    menu click '^Settings…$' || failed "the menu has no Settings item"
    fits "Settings" '^General — Orvanta$'
    local settings sx sy panes=0 title previous=
    settings=$(shown '^General — Orvanta$')
    if [ -n "$settings" ]; then
        read -r sx sy _ _ <<<"$(windowBox "$settings")"
        xdotool windowactivate --sync "$settings" 2>/dev/null
        # The sidebar's first row (General), at the scale of 2.
        xdotool mousemove $((sx + 2 * 68)) $((sy + 2 * 15)) click 1
        while :; do
            title=$(xdotool getwindowname "$settings")
            [ "$title" = "$previous" ] && break
            previous=$title
            panes=$((panes + 1))
            fits "the ${title% — Orvanta} pane" "^${title}\$"
            xdotool key Down
            waitFor 5 bash -c "[ \"\$(xdotool getwindowname '$settings')\" != '$title' ]" || break
        done
        [ "$panes" -ge 10 ] || failed "only $panes panes of Settings were seen"
        closeNamed '^About — Orvanta$'
    fi

    local row kind opens name
    for row in "the Theme Studio|^Theme Studio…$|^Theme Studio$" \
        "the cheatsheet list|^Cheatsheet List…$|^Cheatsheet List$" \
        "the sheet editor|^Edit Cheatsheet for |^Cheatsheets — Orvanta$" \
        "a file dialog|^Export Cheatsheet for |^Save As$"; do
        IFS='|' read -r kind opens name <<<"$row"
        xdotool windowactivate --sync "$(xdotool search --onlyvisible --class mousepad | head -1)" 2>/dev/null
        menu click "$opens" || { failed "$kind: the menu has no item for it"; continue; }
        fits "$kind" "$name"
        case $kind in
            "a file dialog" | "the cheatsheet list")
                xdotool key Escape
                waitFor 3 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" || xdotool key Escape
                ;;
            *) closeNamed "$name" ;;
        esac
    done
    # A message box: the performance report, which the menu shows while Alt is held.
    xdotool keydown Alt_L
    menu click '^Performance Report…$' || failed "the menu has no Performance Report item with Alt held"
    xdotool keyup Alt_L
    fits "a message box" '^Orvanta$' && { xdotool key Escape; }

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stopWindowManager
}

export -f session picture menu fits closeNamed
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
