#!/usr/bin/env bash
# The program's menu as Xfce's panel draws it, opened with a right click on the program's icon in the
# panel's tray, over a Large board under openbox: the panel asks for the menu at every opening and never
# says it closed, so what tells of the closing is its menu's own window going.
# - The first opening of the run shows the whole menu, as every later one does: nothing in it changes as
#   it opens (which would cut it short with a scroll arrow).
# - With another program in front, the board is back once the panel's menu has closed.
# - With Settings over the board's place and the keyboard, three openings in a row each keep the board
#   aside, read from the screen (GetImage of the root window): the board's place shows Settings, not the
#   board; the board stays aside once each has closed and Settings has the keyboard back.
# - Settings closed, the board is back.
# The same three openings over Settings from tint2's tray, where the program's icon is a window of its own
# docked in the panel (XEmbed) and the menu its own popup.
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures.
# Usage: panel_menu_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xfce4-panel tint2 xdotool xwininfo mousepad dbus-send
needDisplay

openSession config/orvanta config/xfce4/xfconf/xfce-perchannel-xml
storeValue overlay.v1 '{"visible": true, "unit": 48}'
# One panel along the top whose last item is the tray, which then holds the program's icon alone.
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
EOF

picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/panel_menu_$1.png"; return 0; }
# items: the items registered with the panel's tray, as it lists them.
items() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null | awk -F'"' '/string/ {print $2}'
}
# trayFrame: "x y width height" of the panel's tray: the window the panel embeds it in (it runs in a
# process of its own), which holds the program's icon alone.
trayFrame() {
    local id
    id=$(xwininfo -root -tree | awk '/"wrapper-2.0": \("wrapper-2.0"/ && $NF ~ /^\+[0-9]+\+0$/ {print $1; exit}')
    [ -n "$id" ] && windowBox "$id"
}
# panelMenu: "x y width height" of the panel's menu on screen: a mapped override-redirect window of the
# tray's process larger than a grab's.
panelMenu() {
    local id w h
    for id in $(xwininfo -root -children | awk '/"wrapper-2.0": \("wrapper-2.0"/ {print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        read -r _ _ w h <<<"$(windowBox "$id")"
        [ "${w:-0}" -gt 50 ] && [ "${h:-0}" -gt 50 ] && { windowBox "$id"; return 0; }
    done
    return 1
}
panelMenuGone() { ! panelMenu >/dev/null; }
activeIs() { [ "$(python3 "$here/x11_windows.py" active)" = "$1" ]; }

session() {
    local pids=()
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    local editor
    editor=$(xdotool search --onlyvisible --class mousepad | head -1)
    xfce4-panel >"$home/panel.log" 2>&1 &
    pids+=($!)
    waitFor 30 trayFrame >/dev/null || { failed "the panel's tray never showed: $(tail -n 5 "$home/panel.log")"; return; }
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; return; }
    waitFor 30 bash -c '[ -n "$(items)" ]' || { failed "the panel's tray never got the program's item"; return; }
    local service
    service=$(items | head -1)
    service=${service%%/*}

    # The board's picture once it has settled, with mousepad in front and the pointer away.
    xdotool windowactivate --sync "$editor" 2>/dev/null
    xdotool mousemove 5 600
    local board bx by bw bh cx cy boardPixels= points=() i j
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    for i in 1 2 3; do
        for j in 1 2 3; do points+=($((bx + bw * i / 4)) $((by + bh * j / 4))); done
    done
    settledBoard() {
        local a
        a=$(pixel "${points[@]}")
        sleep 0.5
        [ "$(pixel "${points[@]}")" = "$a" ] && boardPixels=$a
    }
    waitFor 10 settledBoard || failed "the board's picture never settled"
    boardBack() { boardShown && [ "$(pixel "${points[@]}")" = "$boardPixels" ]; }
    boardPictured() { [ "$(pixel "${points[@]}")" = "$boardPixels" ]; }

    local tx ty tw th
    read -r tx ty tw th <<<"$(trayFrame)"
    # openPanelMenu WHEN: a right click on the program's icon, as a person opens the menu.
    # openPanelMenu WHEN [ours]: with ours, a window of the program's is there, and the screen is judged once
    # the program has seen the keyboard go to the menu.
    openPanelMenu() {
        local before
        before=$(logLines "$home/app.log")
        xdotool mousemove $((tx + tw / 2)) $((ty + th / 2))
        xdotool click 3
        waitFor 10 panelMenu >/dev/null || { failed "$1: the panel's menu never opened"; return 1; }
        say "$1: the panel's menu at $(panelMenu)"
        # As tall as at the first opening: every item there (a title may change with the front program).
        if [ -z "$wholeMenu" ]; then
            wholeMenu=$(panelMenu)
        else
            local h
            read -r _ _ _ h <<<"$(panelMenu)"
            [ "$h" = "$(echo "$wholeMenu" | awk '{print $4}')" ] ||
                failed "$1: the menu opened $h high, the run's first opening $(echo "$wholeMenu" | awk '{print $4}'): one of them is cut short"
        fi
        [ "${2:-}" = ours ] || return 0
        waitFor 10 logged "$home/app.log" "$before" 'the keyboard elsewhere' ||
            failed "$1: the program never saw the keyboard go to the panel's menu"
    }
    closePanelMenu() {
        xdotool key Escape
        waitFor 10 panelMenuGone || failed "$1: the panel's menu did not close"
    }

    # The run's first opening, over mousepad.
    local wholeMenu=
    if openPanelMenu "the first opening"; then
        picture first-open
        closePanelMenu "the first opening"
    fi
    local w h
    read -r _ _ w h <<<"${wholeMenu:-0 0 0 0}"
    [ "$h" -ge 400 ] || failed "the first opening shows ${w}x$h, not the whole menu"

    # Settings over the board's place, then mousepad in front of it.
    /usr/bin/python3 "$here/status_notifier_menu.py" "$service" click '^Settings…$' ||
        { failed "the menu has no Settings item"; return; }
    waitFor 20 bash -c '[ -n "$(xdotool search --onlyvisible --name "^General — Orvanta\$" 2>/dev/null)" ]' ||
        { failed "Settings never opened"; return; }
    local settings ww wh
    settings=$(shown '^General — Orvanta$')
    read -r _ _ ww wh <<<"$(windowBox "$settings")"
    xdotool windowmove --sync "$settings" $((cx - ww / 2)) $((cy - wh / 2)) 2>/dev/null
    xdotool windowactivate --sync "$editor" 2>/dev/null
    waitFor 10 activeIs "$editor" || failed "mousepad does not have the keyboard"
    waitFor 10 boardBack || failed "with mousepad in front the board is not on screen"

    # The panel's menu over mousepad: once it has closed, nothing of ours stands in front.
    if openPanelMenu "over mousepad" ours; then
        picture over-mousepad-open
        closePanelMenu "over mousepad"
        waitFor 10 activeIs "$editor" || failed "over mousepad: mousepad did not get the keyboard back"
        waitFor 10 boardBack || failed "over mousepad: the board stays aside after the panel's menu closed"
        picture over-mousepad-closed
    fi

    xdotool windowactivate --sync "$settings" 2>/dev/null
    waitFor 10 activeIs "$settings" || failed "Settings does not have the keyboard"
    waitFor 10 boardGone || failed "the board does not stand aside for Settings"
    local opening
    for opening in 1 2 3; do
        openPanelMenu "opening $opening over Settings" ours || continue
        # The menu holds the keyboard now; the board stays aside for Settings all the while.
        boardGone || failed "opening $opening: the board came over Settings as the panel's menu opened"
        boardPictured && failed "opening $opening: the board's place shows the board"
        picture "over-settings-$opening"
        closePanelMenu "opening $opening"
        waitFor 10 activeIs "$settings" || failed "opening $opening: Settings did not get the keyboard back"
        boardGone || failed "opening $opening: the board came over Settings as the panel's menu closed"
        boardPictured && failed "opening $opening: once it closed, the board's place shows the board"
    done

    python3 "$here/x11_windows.py" close "$settings"
    waitFor 10 bash -c "! xwininfo -id $settings 2>/dev/null | grep -q IsViewable" || failed "Settings did not close"
    xdotool mousemove 5 600
    waitFor 10 boardBack || failed "the board did not come back once Settings closed"
    picture settings-closed

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

# tint2Session: the menu from tint2's tray, three times over Settings.
tint2Session() {
    local pids=()
    tint2 >"$home/tint2.log" 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --class tint2 >/dev/null 2>&1' || { failed "tint2 never showed"; return; }
    "$app" >"$home/app2.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "tint2: the board never showed"; return; }
    # The program's icon: its window docked into the panel's.
    local icon
    waitFor 20 bash -c "xwininfo -tree -id \$(xdotool search --class tint2 | head -1) | grep -q '\"Orvanta\": (\"Orvanta\"'" ||
        { failed "tint2: the program's icon never docked"; return; }
    icon=$(xwininfo -tree -id "$(xdotool search --class tint2 | head -1)" | awk '/"Orvanta": \("Orvanta"/ {print $1; exit}')
    # A second start without the menu's Settings: the way to it here.
    "$app" >"$home/second.log" 2>&1
    waitFor 20 bash -c '[ -n "$(shown "^General — Orvanta\$")" ]' || { failed "tint2: no Settings opened"; return; }
    local settings board bx by bw bh sw sh ix iy iw ih opening
    settings=$(shown '^General — Orvanta$')
    board=$(xdotool search --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(windowBox "$board")"
    read -r _ _ sw sh <<<"$(windowBox "$settings")"
    xdotool windowmove --sync "$settings" $((bx + bw / 2 - sw / 2)) $((by + bh / 2 - sh / 2)) 2>/dev/null
    xdotool windowactivate --sync "$settings" 2>/dev/null
    waitFor 10 boardGone || failed "tint2: the board does not stand aside for Settings"
    read -r ix iy iw ih <<<"$(windowBox "$icon")"
    for opening in 1 2 3; do
        # Each click a few pixels from the last, as a hand's are: two at one spot in quick succession are
        # a double click, which opens no menu.
        xdotool mousemove $((ix + iw * (2 * opening - 1) / 6)) $((iy + ih / 2))
        xdotool click 3
        waitFor 10 menuOpen || { failed "tint2, opening $opening: no menu opened"; continue; }
        boardGone || failed "tint2, opening $opening: the board came over Settings as the menu opened"
        picture "tint2-$opening"
        xdotool key Escape
        waitFor 10 bash -c '! menuOpen' || failed "tint2, opening $opening: the menu did not close"
        waitFor 10 activeIs "$settings" || failed "tint2, opening $opening: Settings did not get the keyboard back"
        boardGone || failed "tint2, opening $opening: the board came over Settings as the menu closed"
    done
    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "tint2: still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session tint2Session picture items trayFrame panelMenu panelMenuGone activeIs pixel
export app home here fail
# Each on a session bus of its own: the toolkit picks the tray's protocol once for the program's life.
testBus bash -c 'session; exit $fail' || fail=1
testBus bash -c 'tint2Session; exit $fail' || fail=1
exit $fail
