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

openSession --first-run config/orvanta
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

# lookedAt FROM: the program's log says, after its first FROM lines, that it looked at a window of its
# own in front with the keyboard: what it does with the board and the pill for that window is done.
lookedAt() {
    tail -n +$(($1 + 1)) "$home/app.log" 2>/dev/null |
        grep -Eq 'windows of ours in front: [1-9][0-9]*, the keyboard with us'
}
# keyboardGiven GONE: the window manager has given the keyboard to a window, not to GONE (one that closed).
keyboardGiven() {
    local active
    active=$(x11 active)
    [ -n "$active" ] && [ "$active" != "$1" ] && xwininfo -id "$active" >/dev/null 2>&1
}

# above A B: A is higher than B in the window manager's stacking order.
above() {
    local order
    order=" $(x11 stacking) "
    local a=${order%% $1 *} b=${order%% $2 *}
    [ "${#a}" -gt "${#b}" ]
}

# escapeList: Escape in the cheatsheet list (the first empties its search); true once it is closed.
escapeList() {
    xdotool key Escape
    [ -z "$(xdotool search --onlyvisible --name '^Cheatsheet List$' 2>/dev/null)" ]
}

# standingAside: Settings and the cheatsheet list, moved over the board's place while they have the
# keyboard, make the board stand aside; however that ends (the close button, Ctrl+W, Escape, a click on
# mousepad, the window unmapped), the board is back on screen, and a show by hand over such a window holds
# only until the keyboard leaves it. Needs the session's $editor.
standingAside() {
    local window cx cy boardPixel
    xdotool windowactivate --sync "$editor" 2>/dev/null
    # Away from the board, whose hover fade would change its picture.
    moveTo 20 1070
    waitFor 10 boardShown || { failed "the board is not on screen before the stand-aside checks"; return; }
    local board bx by bw bh
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    # The board's middle once its picture has settled: two reads half a second apart agree.
    settledBoard() {
        local a
        a=$(pixel "$cx" "$cy")
        sleep 0.5
        [ "$a" = "$(pixel "$cx" "$cy")" ] && boardPixel=$a
    }
    waitFor 10 settledBoard || { failed "the board's picture never settled"; return; }
    say "the board at $bx $by ${bw}x$bh shows $boardPixel at its middle"
    # On screen again, as it was.
    boardBack() { boardShown && [ "$(pixel "$cx" "$cy")" = "$boardPixel" ]; }

    ownWindowGone() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
    # overBoard CASE NAME: the window by this name is moved over the board's middle and has the keyboard:
    # the board stands aside and the window shows there.
    overBoard() {
        local case=$1 name=$2
        waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
            { failed "$case: the window never opened"; return 1; }
        window=$(shown "$name")
        xdotool windowmove --sync "$window" $((cx - 200)) $((cy - 150)) 2>/dev/null
        waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$window' ]" ||
            { failed "$case: the window does not have the keyboard"; return 1; }
        waitFor 10 boardGone || { failed "$case: the board does not stand aside for the window over it"; return 1; }
        [ "$(pixel "$cx" "$cy")" != "$boardPixel" ] || { failed "$case: the board's place still shows the board"; return 1; }
        picture "aside-$case"
    }
    local settingsName='^.+ — Orvanta$' listName='^Cheatsheet List$'
    # A second start that fails (the home's lock refusing it, a crash) fails the case, with its words.
    openSettings() {
        local status
        "$app" >>"$home/second.log" 2>&1
        status=$?
        [ "$status" -eq 0 ] && return 0
        failed "a second start to open Settings ended with $status: $(tail -n 3 "$home/second.log" | tr '\n' ' ')"
        return 1
    }
    openList() {
        xdotool windowactivate --sync "$editor" 2>/dev/null
        waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$editor' ]"
        xdotool key ctrl+shift+l
    }

    local way
    for way in "Settings, the close button" "Settings, Ctrl+W" "Settings, a click on mousepad" \
        "the list, Escape" "the list, the close button" "the list, a click on mousepad"; do
        case $way in
            Settings*) openSettings && overBoard "$way" "$settingsName" || continue ;;
            *) openList && overBoard "$way" "$listName" || continue ;;
        esac
        case $way in
            *"close button") x11 close "$window" ;;
            *Ctrl+W) xdotool key ctrl+w ;;
            *Escape) waitFor 10 escapeList ;;
            *mousepad)
                moveTo 260 120
                xdotool click 1
                moveTo 20 1070
                ;;
        esac
        waitFor 10 boardBack || failed "$way: the board did not come back"
        picture "back-$way"
    done

    # Shown by hand with the hot key over Settings: the board stays when Settings closes, and stands aside
    # again for the next window that takes the keyboard over its place.
    if openSettings && overBoard "before a show by hand" "$settingsName"; then
        xdotool key --clearmodifiers ctrl+alt+super+k
        waitFor 10 boardBack || failed "the hot key did not bring the board back over Settings"
        x11 close "$window"
        waitFor 10 ownWindowGone "$settingsName" || failed "the close button left Settings open"
        waitFor 10 boardBack || failed "the board shown by hand went when Settings closed"
        if openSettings && overBoard "after a show by hand" "$settingsName"; then
            # Unmapped by another program: the board comes back too.
            xdotool windowunmap "$window"
            waitFor 10 boardBack || failed "Settings unmapped: the board did not come back"
        fi
    fi
}

# draggedOver: the board dragged by its grip onto Settings, which has the keyboard, stays under the hand
# and where it is put; once the guides are gone and Settings is closed it is on screen, as the program
# believes: the hot key hides it at the first press.
draggedOver() {
    local board bx by bw bh window sx sy sw sh
    "$app" >>"$home/second.log" 2>&1
    waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^.+ — Orvanta\$' 2>/dev/null)\" ]" ||
        { failed "drag: a second start opened no Settings"; return; }
    window=$(shown '^.+ — Orvanta$')
    # Settings small at the top, clear of the board and its docked pill below, with the keyboard.
    xdotool windowsize --sync "$window" 640 480 windowmove --sync "$window" 500 0 2>/dev/null
    waitFor 10 boardShown ||
        { picture drag-beside; failed "drag: the board is not on screen beside Settings at $(managedFrame "$window")"; return; }
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    read -r sx sy sw sh <<<"$(managedFrame "$window")"
    waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$window' ]" ||
        { failed "drag: Settings does not have the keyboard"; return; }
    overlap "$bx $by $bw $bh" "$sx $sy $sw $sh" && { failed "drag: Settings lies over the board before the drag"; return; }

    # The grip shows while the pointer moves over the board.
    moveTo $((bx + bw / 2)) $((by + bh / 2))
    moveTo $((bx + bw / 2 + 10)) $((by + bh / 2 + 10))
    waitFor 10 gripShown || { failed "drag: the grip never showed"; return; }
    local grip gx gy gw gh
    grip=$(xdotool search --onlyvisible --name '^Orvanta Grip$' | head -1)
    read -r gx gy gw gh <<<"$(windowBox "$grip")"
    moveTo $((gx + 26)) $((gy + gh / 2))
    # Up until the board's top lies well inside Settings.
    local rise=$((by - (sy + sh) + 150))
    # Over Settings, and on screen: the point that showed Settings shows the board.
    local cx=$((gx + 26)) cy=$((gy + gh / 2 - rise + 60)) settingsPixel
    settingsPixel=$(pixel "$cx" "$cy")
    xdotool mousedown 1
    moveTo $((gx + 26)) $((gy + gh / 2 - rise / 2))
    moveTo $((gx + 26)) $((gy + gh / 2 - rise))
    overSettings() {
        local b
        b=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null | head -1)
        [ -n "$b" ] && overlap "$(seen "$b")" "$sx $sy $sw $sh" && [ "$(pixel "$cx" "$cy")" != "$settingsPixel" ]
    }
    waitFor 10 overSettings || failed "drag: the board being dragged onto Settings left the screen"
    picture drag-held
    xdotool mouseup 1
    moveTo 20 1070
    guidesGone() { [ -z "$(xdotool search --onlyvisible --name '^Orvanta Guides$' 2>/dev/null)" ]; }
    waitFor 10 guidesGone || failed "drag: the snap guides stayed after the drop"
    waitFor 10 overSettings || failed "drag: the board dropped onto Settings left the screen"
    picture drag-dropped
    x11 close "$window"
    waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^.+ — Orvanta\$' 2>/dev/null)\" ]" ||
        failed "drag: the close button left Settings open"
    waitFor 10 boardShown || failed "drag: the board is not on screen after Settings closed"
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 10 boardGone || failed "drag: the first press of the hot key did not hide the board"
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 10 boardShown || failed "drag: the hot key did not show the board again"
}

session() {
    local pids=()
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    local editor
    editor=$(xdotool search --onlyvisible --class mousepad | head -1)
    # Large, across the middle of the screen: behind Settings wherever it opens.
    xdotool windowsize "$editor" 1500 900 windowmove "$editor" 200 60
    sleep 0.5

    # An assistive program listens, so that the cheatsheet list's search field can be read as one reads it.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        failed "the accessibility bus did not start"
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1

    # Without a tray, a second start opens Settings.
    local from
    from=$(logLines "$home/app.log")
    "$app" >"$home/second.log" 2>&1
    settingsShown() { [ -n "$(shown '^General .+ Orvanta$')" ]; }
    waitFor 20 settingsShown || { failed "a second start opened no Settings"; cat "$home/app.log"; }
    local settings
    settings=$(shown '^General .+ Orvanta$')
    waitFor 10 lookedAt "$from" || failed "the program never looked at Settings in front"
    picture settings
    uncovered "Settings" "$settings"

    # closedBack CASE WINDOW-NAME FROM: the window opened from Settings (the log's length before was FROM),
    # closed as its close button closes it.
    closedBack() {
        local case=$1 name=$2 from=$3 opened
        waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
            { failed "$case: the window never opened"; return; }
        opened=$(shown "$name")
        waitFor 10 lookedAt "$from" || failed "$case: the program never looked at the window in front"
        picture "$case-open"
        uncovered "$case, opened from Settings" "$opened"
        x11 close "$opened"
        waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
            { failed "$case: the close button left the window open"; return; }
        waitFor 10 keyboardGiven "$opened" || failed "$case: closing it left the keyboard with no window"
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
    local board boardWidth
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r _ _ boardWidth _ <<<"$(seen "$board")"
    from=$(logLines "$home/app.log")
    clickIn 333 105
    sleep 0.7
    xdotool key End Return
    waitFor 10 grep -Eqs '"(unit|bothUnit)": *48' "$settingsFile" || failed "Large was not chosen"
    # Judged once the board is Large on the screen, or the program says it stands aside.
    grownOrAside() {
        local width
        logged "$home/app.log" "$from" "the overlay stands aside" && return 0
        read -r _ _ width _ <<<"$(seen "$board" 2>/dev/null)"
        [ -n "$width" ] && [ "$width" -gt "$boardWidth" ]
    }
    waitFor 10 grownOrAside || failed "the board never took the Large size"
    picture large
    uncovered "Settings at the Large size" "$settings"

    # The first-run window from About, Show the Welcome Again.
    sidebar End
    waitFor 10 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^About .+ Orvanta$' 2>/dev/null)\" ]" ||
        failed "the About pane did not open"
    picture about
    from=$(logLines "$home/app.log")
    clickIn 458 408
    closedBack welcome '^Welcome to Orvanta$' "$from"

    # The Theme Studio from the Keyboard pane's button.
    sidebar Down
    waitFor 10 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^Keyboard .+ Orvanta$' 2>/dev/null)\" ]" ||
        failed "the Keyboard pane did not open"
    picture keyboard
    # Theme Studio…, beside the theme's menu.
    from=$(logLines "$home/app.log")
    clickIn 467 169
    closedBack studio '^Theme Studio$' "$from"

    # The cheatsheet list over mousepad; a search previews its first find on the board.
    xdotool windowactivate --sync "$editor" 2>/dev/null
    sleep 1.5
    from=$(logLines "$home/app.log")
    xdotool key ctrl+shift+l
    waitFor 10 bash -c '[ -n "$(xdotool search --onlyvisible --name "^Cheatsheet List\$" 2>/dev/null)" ]' ||
        failed "the hot key did not open the cheatsheet list"
    local list
    list=$(shown '^Cheatsheet List$')
    sleep 0.5
    xdotool type --delay 60 "save"
    # Judged once the program has looked at the list in front and its search field, read as an assistive
    # program reads it, holds the search.
    waitFor 10 lookedAt "$from" || failed "the program never looked at the cheatsheet list in front"
    searchHolds() { /usr/bin/python3 "$here/accessible_text.py" "$appPid" "Cheatsheet List" save; }
    waitFor 10 searchHolds || failed "the list's search field does not hold the search typed"
    picture list
    [ -n "$list" ] && uncovered "the cheatsheet list while searching" "$list"
    waitFor 10 escapeList || failed "Escape left the cheatsheet list open"

    draggedOver
    standingAside

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || kill -9 $appPid
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session x11 picture uncovered above standingAside draggedOver pixel escapeList lookedAt keyboardGiven
export app home here fail settingsFile
testBus bash -c 'session; exit $fail'
exit $?
