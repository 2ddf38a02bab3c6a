#!/usr/bin/env bash
# A tray that starts after the program, as a panel often does at login, gets the program's icon, and
# gets it again when the panel is restarted; a right click on the icon then opens the whole menu. Both
# kinds of tray a panel may run are played by small hosts of the test's own: an X system tray
# (fake_tray_host.py: the screen's tray selection, MANAGER on the root window, icons docked into its
# panel) and a status-notifier watcher on the test's private session bus
# (fake_status_notifier_watcher.py, which reads each registered item's status back).
# The watcher also reads the item's menu as a panel that draws it does, and opens it: the menu it read
# must be the one that opens, or such a panel (Xfce's) draws it cut short with a scroll arrow.
# Usage: tray_host_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo xprop /usr/bin/python3
/usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null ||
    cannotRun "python3-gi is not installed (scripts/packages.txt)"
needDisplay

openSession --no-window-manager

# docked LOG: the last icon the X tray docked, as "WINDOW X Y".
docked() { awk '/^dock / {line = $2 " " $3 " " $4} END {if (line) print line}' "$1"; }
# menuFrame: "x y width height" of the program's menu on screen: its one mapped override-redirect window
# named after the program.
menuFrame() {
    local id
    for id in $(xwininfo -root -children | awk '/"Orvanta": \("Orvanta" "Orvanta"\)/ {print $1}'); do
        # A window may go between the listing and the look.
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
        return
    done
}
# rightClickIcon LOG: a right click on the docked icon; answers the frame of the menu it opened.
rightClickIcon() {
    local icon x y
    read -r icon x y <<<"$(docked "$1")"
    xdotool mousemove $((x + 12)) $((y + 12))
    sleep 0.3
    xdotool click 3
    waitFor 5 bash -c '[ -n "$(menuFrame)" ]' && sleep 0.5
    menuFrame
}
closeMenu() {
    xdotool key Escape
    waitFor 5 bash -c '[ -z "$(menuFrame)" ]'
}

# xTray: the X system tray started late, then restarted.
xTray() {
    startWindowManager || return
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 2

    local first second frame before icon
    startFixture "$home/tray1.log" ready /usr/bin/python3 "$here/fake_tray_host.py"
    first=$fixturePid
    waitFor 10 bash -c "[ -n \"\$(docked $home/tray1.log)\" ]" ||
        failed "a tray that started after the program never got its icon"
    read -r icon _ <<<"$(docked "$home/tray1.log")"
    if [ -n "$icon" ]; then
        [ "$(xprop -id "$icon" _NET_WM_PID | awk '{print $NF}')" = "$appPid" ] ||
            failed "the docked icon is not the program's"
        waitFor 5 bash -c "xwininfo -id $icon | grep -q IsViewable" || failed "the docked icon is not shown"
        before=$(rightClickIcon "$home/tray1.log")
        say "menu from the tray: $before"
        [ -n "$before" ] || failed "a right click on the icon opened no menu"
        closeMenu
    fi

    # The panel restarts: its tray goes with it and a new one announces itself.
    kill $first
    wait $first 2>/dev/null
    sleep 1
    startFixture "$home/tray2.log" ready /usr/bin/python3 "$here/fake_tray_host.py"
    second=$fixturePid
    waitFor 10 bash -c "[ -n \"\$(docked $home/tray2.log)\" ]" ||
        failed "the icon did not come back when the tray restarted"
    if [ -n "$(docked "$home/tray2.log")" ] && [ -n "${before:-}" ]; then
        # The first right click after the restart opens the whole menu, all of it on the screen.
        frame=$(rightClickIcon "$home/tray2.log")
        say "menu after the restart: $frame"
        [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/tray_menu.png"
        local x y w h bw bh
        read -r x y w h <<<"$frame"
        read -r _ _ bw bh <<<"$before"
        read -r sw sh < <(xwininfo -root | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w, h}')
        [ "${w:-0}x${h:-0}" = "${bw}x${bh}" ] ||
            failed "after the restart the menu opened ${w:-0}x${h:-0}, not whole (${bw}x${bh})"
        [ -n "$frame" ] && [ "$y" -ge 0 ] && [ $((y + h)) -le "$sh" ] && [ $((x + w)) -le "$sw" ] ||
            failed "after the restart the menu does not fit on the screen ($frame)"
        closeMenu
    fi
    kill $second 2>/dev/null
    kill -TERM $appPid
    wait $appPid
    stopWindowManager
}

# items LOG: how many items the status-notifier watcher took, read back as shown ("Active").
items() { grep -c '^item [^ ]* Active ' "$1" 2>/dev/null; }
# wholeMenu LOG WHEN: the item's menu, read as the watcher's panel reads it, has its items, and opening
# it changed none of them, so that such a panel opens it whole.
wholeMenu() {
    local shown relayouts
    read -r shown relayouts < <(awk '/^item [^ ]* Active / {print $4, $5}' "$1" | tail -1)
    say "$2: the menu read with ${shown:-0} items, ${relayouts:-?} changes as it opened"
    [ "${shown:-0}" -ge 15 ] || failed "$2: the menu the tray read has ${shown:-0} items"
    [ "${relayouts:-1}" = 0 ] || failed "$2: the menu's items changed as it opened, so the tray draws it cut short"
}

# notifierTray: a status-notifier watcher with its host, started late, then restarted.
notifierTray() {
    "$app" >"$home/app2.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app2.log"; }
    sleep 2
    local watcher
    startFixture "$home/watcher1.log" ready /usr/bin/python3 "$here/fake_status_notifier_watcher.py"
    watcher=$fixturePid
    waitFor 10 bash -c "[ \"\$(items $home/watcher1.log)\" -ge 1 ]" ||
        { failed "a status-notifier watcher that started after the program never got its item"; cat "$home/watcher1.log"; }
    wholeMenu "$home/watcher1.log" "the first open"
    kill $watcher
    wait $watcher 2>/dev/null
    sleep 1
    startFixture "$home/watcher2.log" ready /usr/bin/python3 "$here/fake_status_notifier_watcher.py"
    watcher=$fixturePid
    waitFor 10 bash -c "[ \"\$(items $home/watcher2.log)\" -ge 1 ]" ||
        { failed "the item did not come back when the status-notifier watcher restarted"; cat "$home/watcher2.log"; }
    wholeMenu "$home/watcher2.log" "the first open after the restart"
    kill $watcher
    kill -TERM $appPid
    wait $appPid
}

export -f xTray notifierTray docked menuFrame rightClickIcon closeMenu items wholeMenu
export app home here fail
# Each on a session bus of its own: the toolkit picks the tray's protocol once for the program's life.
testBus bash -c 'xTray; exit $fail' || fail=1
testBus bash -c 'notifierTray; exit $fail' || fail=1
exit $fail
