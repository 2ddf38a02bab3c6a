#!/usr/bin/env bash
# Every kind of window and popup of the program, opened over a Large board under openbox with a
# status-notifier panel (fake_status_notifier_watcher.py, worked through status_notifier_menu.py as a
# panel that draws the menu itself), with mousepad in front: while one of ours has the keyboard or is open
# over the board's place, the board stands aside, and it is back once that window closes. Read from the
# screen (GetImage of the root window): the board's middle shows the window, not the board, and shows the
# board again afterwards; the board's window is unmapped meanwhile; the menu's first item says what is on
# screen.
# One table holds the kinds; every item of the status menu that opens a window ("…") must have its row,
# so that a window added to the menu fails this test until it is covered. Each row names the window it
# belongs to (WM_TRANSIENT_FOR: the window manager keeps it over that one and gives that one the keyboard
# back), or none; and whatever the program shows meanwhile, every dialog of its own belongs to a window
# unless its row says it belongs to none.
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures.
# Usage: own_windows_aside_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo mousepad
needDisplay

openSession config/orvanta
storeValue overlay.v1 '{"visible": true, "unit": 48}'

# KIND|HOW IT OPENS|ITS WINDOW'S NAME (xdotool's pattern)|HOW IT CLOSES|THE WINDOW IT BELONGS TO (- for none)
#   menu:REGEX      the panel clicks the status menu's item whose label matches
#   alt-menu:REGEX  the same with Alt held, which shows the item
#   popup           a plain click on the icon pops the status menu up at the pointer, over the board
#   panel           the panel's own menu, opened while Settings is over the board
#   button:REGEX>WINDOW>LABEL  the menu's item opens the window, whose button LABEL is pressed
#   list-export     the cheatsheet list opened from the menu, its Export menu's first format
table=(
    "Settings|menu:^Settings…$|^General — Orvanta$|close|-"
    "the cheatsheet list|menu:^Cheatsheet List…$|^Cheatsheet List$|escape|-"
    "the sheet editor|menu:^Edit Cheatsheet for |^Cheatsheets — Orvanta$|close|-"
    "a file dialog (the cheatsheet's Save As)|menu:^Export Cheatsheet for |^Save As$|escape|-"
    "the Layers pane|menu:^Edit Layers…$|^Layers — Orvanta$|close|-"
    "the Profiles pane|menu:^Edit Profiles…$|^Profiles — Orvanta$|close|-"
    "the Theme Studio|menu:^Theme Studio…$|^Theme Studio$|close|-"
    "the About pane|menu:^Check for Updates…$|^About — Orvanta$|close|-"
    "a message box (the performance report)|alt-menu:^Performance Report…$|^Orvanta$|escape|-"
    "a message box from a window (About's performance report)|button:^Check for Updates…$>About — Orvanta>Performance Report…|^Orvanta$|escape|^About — Orvanta$"
    "a file dialog from a window (the cheatsheet list's export)|list-export|^Save As$|escape|^Cheatsheet List$"
    "a menu (the status menu at the pointer)|popup|-|escape|-"
    "the panel's menu, over Settings|panel|^General — Orvanta$|close|-"
)

x11() { python3 "$here/x11_windows.py" "$@"; }
# ownerOf WINDOW: the window it belongs to, in decimal, or nothing.
ownerOf() { python3 "$here/x11_windows.py" owner "$1"; }
picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/own_windows_aside_$1.png"; return 0; }
menu() { /usr/bin/python3 "$here/status_notifier_menu.py" "$service" "$@"; }
# The status menu's first item without its keys: what it says of the overlay.
word() { menu labels | awk -F'\t' 'NR == 1 {print $2}'; }

session() {
    local pids=()
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    local editor
    editor=$(xdotool search --onlyvisible --class mousepad | head -1)
    # An assistive program listens, so that a button can be pressed as one presses it.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        failed "the accessibility bus did not start"
    local appPid
    startWithPanel

    # Every item that opens a window has its row.
    local label row covered
    while IFS=$'\t' read -r _ label _ _; do
        label=${label%%$'\t'*}
        [[ $label == *… ]] || continue
        covered=
        for row in "${table[@]}"; do
            IFS='|' read -r _ opens _ _ <<<"$row"
            [[ $opens == *menu:* ]] && [[ $label =~ ${opens#*menu:} ]] && covered=1
        done
        [ -n "$covered" ] || failed "the menu's \"$label\" opens a window the table does not cover"
    done < <(menu labels)

    # The board's middle once its picture has settled, with mousepad in front and the pointer away.
    xdotool windowactivate --sync "$editor" 2>/dev/null
    xdotool mousemove 5 5
    local board bx by bw bh cx cy boardPixels= points=() i j
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    # Points across the board, and one just below and right of its middle, where a menu opened at the
    # middle lies: a window over the board shows at one of them at least, whatever it draws (the Theme
    # Studio draws a board too).
    for i in 1 2 3; do
        for j in 1 2 3; do points+=($((bx + bw * i / 4)) $((by + bh * j / 4))); done
    done
    points+=($((cx + 30)) $((cy + 12)))
    settledBoard() {
        local a
        a=$(pixel "${points[@]}")
        sleep 0.5
        [ "$a" = "$(pixel "${points[@]}")" ] && boardPixels=$a
    }
    waitFor 10 settledBoard || failed "the board's picture never settled"
    say "the board at $bx $by ${bw}x$bh shows $(echo $boardPixels | head -c 60)…"
    boardBack() { boardShown && [ "$(pixel "${points[@]}")" = "$boardPixels" ]; }
    boardPictured() { [ "$(pixel "${points[@]}")" = "$boardPixels" ]; }
    [ "$(word)" = "Hide Overlay" ] || failed "with the board on screen the menu says \"$(word)\""

    local kind opens name closes owner window shot=0 list
    for row in "${table[@]}"; do
        IFS='|' read -r kind opens name closes owner <<<"$row"
        shot=$((shot + 1))
        xdotool windowactivate --sync "$editor" 2>/dev/null
        window=
        case $opens in
            menu:*) menu click "${opens#menu:}" || { failed "$kind: the menu has no item for it"; continue; } ;;
            alt-menu:*)
                xdotool keydown Alt_L
                menu click "${opens#alt-menu:}" || failed "$kind: the menu has no item for it, Alt held"
                xdotool keyup Alt_L
                ;;
            popup)
                xdotool mousemove "$cx" "$cy"
                menu activate "$cx" "$cy"
                waitFor 10 menuOpen || { failed "$kind: a click on the icon opened no menu"; continue; }
                ;;
            panel) menu click '^Settings…$' || { failed "$kind: the menu has no Settings item"; continue; } ;;
            button:*)
                local from press label
                IFS='>' read -r from press label <<<"${opens#button:}"
                menu click "$from" || { failed "$kind: the menu has no item for it"; continue; }
                waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^$press\$' 2>/dev/null)\" ]" ||
                    { failed "$kind: no window named $press opened"; continue; }
                # The button's answer comes once the dialog it opens has closed.
                /usr/bin/python3 "$here/press_button.py" "$appPid" "$press" "$label" >/dev/null 2>&1 &
                ;;
            list-export)
                menu click '^Cheatsheet List…$' || { failed "$kind: the menu has no item for the list"; continue; }
                waitFor 20 bash -c '[ -n "$(shown "^Cheatsheet List\$")" ]' || { failed "$kind: the list never opened"; continue; }
                list=$(shown '^Cheatsheet List$')
                local lx ly lw menus
                read -r lx ly lw _ <<<"$(windowBox "$list")"
                # The Export button closes the controls row, right under the search field's row; its menu
                # is one more window of the program once it is up.
                menus=$(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l)
                xdotool mousemove $((lx + lw - 45)) $((ly + 60)) click 1
                waitFor 10 bash -c "[ \$(xdotool search --onlyvisible --pid $appPid 2>/dev/null | wc -l) -gt $menus ]" ||
                    { failed "$kind: the list's Export menu did not open"; continue; }
                xdotool key Down Return
                ;;
        esac
        if [ "$name" != - ]; then
            waitFor 20 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
                { failed "$kind: no window named $name opened"; picture "$shot-missing"; continue; }
            window=$(shown "$name")
            # Its middle over the board's middle, with the keyboard.
            local ww wh
            read -r _ _ ww wh <<<"$(windowBox "$window")"
            xdotool windowmove --sync "$window" $((cx - ww / 2)) $((cy - wh / 2)) 2>/dev/null
            xdotool windowactivate --sync "$window" 2>/dev/null
            waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$window' ]" ||
                failed "$kind: the window does not have the keyboard"
            # The window it belongs to, or none.
            local ownerWindow
            ownerWindow=$(ownerOf "$window")
            if [ "$owner" = - ]; then
                [ -z "$ownerWindow" ] || failed "$kind: it belongs to $(xdotool getwindowname "$ownerWindow" 2>/dev/null)"
            elif [ -z "$ownerWindow" ]; then
                failed "$kind: it belongs to no window, not to $owner"
            else
                [[ $(xdotool getwindowname "$ownerWindow" 2>/dev/null) =~ $owner ]] ||
                    failed "$kind: it belongs to $(xdotool getwindowname "$ownerWindow" 2>/dev/null), not to $owner"
            fi
        fi
        # Every dialog of ours on screen belongs to a window, but the row's own that belongs to none.
        local dialog dialogOwner dialogName
        while read -r dialog dialogOwner dialogName; do
            [ "$dialogOwner" = 0 ] || continue
            [ "$owner" = - ] && [ "$dialog" = "$window" ] && continue
            failed "$kind: the dialog \"$dialogName\" on screen belongs to no window"
        done < <(x11 dialogs "$appPid")
        if ! waitFor 10 boardGone; then
            failed "$kind: the board does not stand aside for it"
        elif boardPictured; then
            failed "$kind: the board's place still shows the board"
        fi
        [ "$(word)" = "Show Overlay" ] || failed "$kind: with the board aside the menu says \"$(word)\""
        picture "$shot-over"

        if [ "$opens" = panel ]; then
            # The panel opens its menu and takes the keyboard; the window under it keeps its place.
            local before panelMenu
            before=$(grep -c 'the keyboard elsewhere' "$home/app.log")
            startFixture "$home/panel.log" open menu panel
            panelMenu=$fixturePid
            waitFor 10 bash -c "[ \$(grep -c 'the keyboard elsewhere' '$home/app.log') -gt $before ]" ||
                failed "$kind: the program never saw the keyboard go to the panel's menu"
            boardGone || failed "$kind: the board came over Settings as the panel's menu opened"
            boardPictured && failed "$kind: the board's place shows the board"
            [ "$(word)" = "Show Overlay" ] || failed "$kind: with the board aside the menu says \"$(word)\""
            picture "$shot-panel-open"
            kill "$panelMenu"
            wait "$panelMenu"
            waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$window' ]" ||
                failed "$kind: Settings did not get the keyboard back"
            boardGone || failed "$kind: the board came over Settings as the panel's menu closed"
        fi

        case $closes in
            close) x11 close "$window" ;;
            escape)
                xdotool key Escape
                # The cheatsheet list's first Escape empties its search.
                [ -n "$window" ] && waitFor 3 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
                    xdotool key Escape
                ;;
        esac
        if [ -n "$window" ]; then
            waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$name' 2>/dev/null)\" ]" ||
                failed "$kind: it did not close"
            # The window it belongs to has the keyboard back, and goes too.
            if [ "$owner" != - ]; then
                local ownerWindow
                ownerWindow=$(shown "$owner")
                waitFor 10 bash -c "[ \"\$(python3 '$here/x11_windows.py' active)\" = '$ownerWindow' ]" ||
                    failed "$kind: once it closed, the window it belongs to does not have the keyboard"
                case $opens in
                    list-export) xdotool key Escape Escape ;;
                    *) x11 close "$ownerWindow" ;;
                esac
                waitFor 10 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '$owner' 2>/dev/null)\" ]" ||
                    failed "$kind: the window it belongs to did not close"
            fi
        else
            waitFor 10 bash -c '! menuOpen' || failed "$kind: it did not close"
        fi
        xdotool mousemove 5 5
        waitFor 10 boardBack || failed "$kind: the board did not come back once it closed"
        [ "$(word)" = "Hide Overlay" ] || failed "$kind: with the board back the menu says \"$(word)\""
        picture "$shot-back"
    done

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session x11 ownerOf picture menu word pixel
export app home here fail
export table_rows
table_rows=$(printf '%s\n' "${table[@]}")
testBus bash -c 'mapfile -t table <<<"$table_rows"; session; exit $fail'
exit $?
