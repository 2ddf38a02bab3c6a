#!/usr/bin/env bash
# The program's own windows among another program's, under openbox with mousepad open, as the window
# manager and the screen show them to a person:
# - Settings, opened by a second start, also once the board is made Large there, and the cheatsheet list
#   while a search previews on the board are never under the board or the pill while they have the
#   keyboard;
# - the first-run window and the Theme Studio, opened from Settings and closed with the title bar's close
#   button (the window manager's close request), give the keyboard and the front back to Settings, not
#   to mousepad.
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures (PNG, read with GetImage of the root window).
# Usage: own_windows_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo mousepad
needDisplay

privateHome config/orvanta
settingsFile=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json
# The cheatsheet list on Ctrl+Shift+L.
python3 - "$settingsFile" <<'PY'
import json, sys
json.dump({"app.v1": {"json": {"shortcuts": {"cheatsheetList": {"modifiers": 10, "key": "KeyL"}}}}},
          open(sys.argv[1], "w"))
PY
welcomeDone

x11() { python3 "$here/x11_windows.py" "$@"; }
picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/own_windows_$1.png"; return 0; }

# uncovered CASE WINDOW: the window has the keyboard and no panel of the board or the pill on the screen
# lies over it.
uncovered() {
    local case=$1 window=$2 active panel where
    active=$(x11 active)
    [ "$active" = "$window" ] || failed "$case: the window does not have the keyboard (active: $active)"
    where=$(managedFrame "$window")
    say "$case: window at $where"
    for name in '^Orvanta Keyboard$' '^Orvanta Pill$' '^Orvanta Grip$'; do
        for panel in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
            if overlap "$where" "$(seen "$panel")"; then
                failed "$case: $(xdotool getwindowname "$panel") ($(seen "$panel")) lies over the window"
            fi
        done
    done
}

# above A B: A is higher than B in the window manager's stacking order.
above() {
    local order
    order=" $(x11 stacking) "
    local a=${order%% $1 *} b=${order%% $2 *}
    [ "${#a}" -gt "${#b}" ]
}

session() {
    local pids=()
    openbox >"$home/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    local editor
    editor=$(xdotool search --onlyvisible --class mousepad | head -1)
    # Large, across the middle of the screen: behind Settings wherever it opens.
    xdotool windowsize "$editor" 1500 900 windowmove "$editor" 200 60
    sleep 0.5

    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1

    # Without a tray, a second start opens Settings.
    "$app" >"$home/second.log" 2>&1
    settingsShown() { [ -n "$(shown '^General .+ Orvanta$')" ]; }
    waitFor 20 settingsShown || { failed "a second start opened no Settings"; cat "$home/app.log"; }
    local settings
    settings=$(shown '^General .+ Orvanta$')
    sleep 1.5
    picture settings
    uncovered "Settings" "$settings"

    # reopenFrom WINDOW-NAME: the window opened from Settings, closed as its close button closes it.
    closedBack() {
        local case=$1 name=$2 opened
        waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
            { failed "$case: the window never opened"; return; }
        opened=$(shown "$name")
        sleep 1.5
        picture "$case-open"
        uncovered "$case, opened from Settings" "$opened"
        x11 close "$opened"
        waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
            { failed "$case: the close button left the window open"; return; }
        sleep 1
        picture "$case-closed"
        local active
        active=$(x11 active)
        [ "$active" = "$settings" ] ||
            failed "$case: closing it gave the keyboard to $(xdotool getwindowname "$active" 2>/dev/null), not Settings"
        above "$settings" "$editor" || failed "$case: closing it left Settings behind mousepad"
    }
    # sidebar ROW: one of the sidebar's rows by the keyboard, from General at the top.
    sidebar() {
        local sx sy
        read -r sx sy _ _ <<<"$(xwininfo -id "$settings" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}END{print x, y, 0, 0}')"
        xdotool windowactivate --sync "$settings" 2>/dev/null
        moveTo $((sx + 68)) $((sy + 15))
        xdotool click 1
        sleep 0.5
        xdotool key "$1"
        sleep 1
    }
    clickIn() {  # clickIn X Y: a click at that point of the Settings window
        local sx sy
        read -r sx sy _ _ <<<"$(xwininfo -id "$settings" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}END{print x, y, 0, 0}')"
        moveTo $((sx + $1)) $((sy + $2))
        sleep 0.3
        xdotool click 1
    }

    # The board made Large in the Keyboard pane grows towards Settings.
    sidebar Down
    waitFor 10 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^Keyboard .+ Orvanta$' 2>/dev/null)\" ]" ||
        failed "the Keyboard pane did not open"
    # The Size menu: Small, Medium, Large.
    clickIn 333 105
    sleep 0.7
    xdotool key End Return
    waitFor 10 grep -Eqs '"(unit|bothUnit)": *48' "$settingsFile" || failed "Large was not chosen"
    sleep 1.5
    picture large
    uncovered "Settings at the Large size" "$settings"

    # The first-run window from About, Show the Welcome Again.
    sidebar End
    waitFor 10 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^About .+ Orvanta$' 2>/dev/null)\" ]" ||
        failed "the About pane did not open"
    picture about
    clickIn 458 408
    closedBack welcome '^Welcome to Orvanta$'

    # The Theme Studio from the Keyboard pane's button.
    sidebar Down
    waitFor 10 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^Keyboard .+ Orvanta$' 2>/dev/null)\" ]" ||
        failed "the Keyboard pane did not open"
    picture keyboard
    # Theme Studio…, beside the theme's menu.
    clickIn 467 169
    closedBack studio '^Theme Studio$'

    # The cheatsheet list over mousepad; a search previews its first find on the board.
    xdotool windowactivate --sync "$editor" 2>/dev/null
    sleep 1.5
    xdotool key ctrl+shift+l
    waitFor 10 bash -c '[ -n "$(xdotool search --onlyvisible --name "^Cheatsheet List\$" 2>/dev/null)" ]' ||
        failed "the hot key did not open the cheatsheet list"
    local list
    list=$(shown '^Cheatsheet List$')
    sleep 0.5
    xdotool type --delay 60 "save"
    sleep 1.5
    picture list
    [ -n "$list" ] && uncovered "the cheatsheet list while searching" "$list"

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || kill -9 $appPid
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session x11 picture uncovered above
export app home here fail settingsFile
testBus bash -c 'session; exit $fail'
exit $?
