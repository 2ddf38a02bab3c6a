#!/usr/bin/env bash
# The first run with a Large board under openbox with an X tray: the Welcome moved over the board's place
# while it has the keyboard makes the board stand aside; opening the tray's menu over it and choosing Show
# Overlay never puts the board over the Welcome, and the overlay, chosen shown, is back on the screen once
# the Welcome closes. Read from the screen (GetImage of the root window: the board's middle shows the
# Welcome, not the board) and from the windows on it (the board's window unmapped, or clear of the
# Welcome's frame); each judgement of what is not there comes once the program's log says it looked at the
# windows in front after the change (the menu open, the menu closed).
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures.
# Usage: welcome_aside_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo
needDisplay

openSession --first-run config/orvanta
storeValue overlay.v1 '{"visible": true, "unit": 48}'

x11() { python3 "$here/x11_windows.py" "$@"; }
picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/welcome_aside_$1.png"; return 0; }
# docked: the icon the X tray docked, as "WINDOW X Y".
docked() { awk '/^dock / {line = $2 " " $3 " " $4} END {if (line) print line}' "$home/tray.log"; }
# boardOver WINDOW: a board panel on the screen lies over the window, or the board's middle shows the
# board's picture.
boardOver() {
    local panel where
    where=$(managedFrame "$1")
    for panel in $(xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null); do
        overlap "$where" "$(seen "$panel")" && return 0
    done
    [ "$(pixel $points)" = "$boardPixels" ]
}
# sawFront N: the program logged, after the lines there were before ($before), a look that found N windows
# of ours in front.
sawFront() { tail -n +$((before + 1)) "$home/app.log" | grep -q "windows of ours in front: $1,"; }

session() {
    startFixture "$home/tray.log" ready /usr/bin/python3 "$here/fake_tray_host.py"
    local tray=$fixturePid
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    waitFor 20 bash -c '[ -n "$(docked)" ]' || failed "the tray never got the icon"
    waitFor 20 bash -c '[ -n "$(shown "^Welcome to Orvanta\$")" ]' || failed "the first start showed no Welcome"
    local welcome board bx by bw bh
    welcome=$(shown '^Welcome to Orvanta$')
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    if [ -n "$welcome" ] && [ -n "$board" ]; then
        read -r bx by bw bh <<<"$(seen "$board")"
        # The board's picture at a few points across it, once it has settled (two reads half a second
        # apart agree), with the pointer away.
        xdotool mousemove 5 5
        points="$((bx + bw / 4)) $((by + bh / 2)) $((bx + bw / 2)) $((by + bh / 2)) $((bx + 3 * bw / 4)) $((by + bh / 2))"
        boardPixels=
        settled() {
            local a
            a=$(pixel $points)
            sleep 0.5
            [ "$a" = "$(pixel $points)" ] && boardPixels=$a
        }
        waitFor 10 settled || failed "the board's picture never settled"
        export points boardPixels
        # Over the board's middle, with the keyboard.
        xdotool windowmove --sync "$welcome" $((bx + bw / 2 - 280)) $((by + bh / 2 - 200)) 2>/dev/null
        xdotool windowactivate --sync "$welcome" 2>/dev/null
        waitFor 10 bash -c "[ \"\$(x11 active)\" = '$welcome' ]" || failed "the Welcome does not have the keyboard"
        waitFor 10 boardGone || failed "the board does not stand aside for the Welcome over its place"
        [ "$(pixel $points)" != "$boardPixels" ] || failed "the board's middle shows the board over the Welcome"
        picture aside

        # The tray's menu, opened with a right click on the icon, over the Welcome.
        local icon x y
        read -r icon x y <<<"$(docked)"
        xdotool mousemove $((x + 12)) $((y + 12))
        sleep 0.3
        before=$(wc -l <"$home/app.log")
        xdotool click 3
        waitFor 5 menuOpen || failed "a right click on the icon opened no menu"
        # The menu took the keyboard: the Welcome and the menu stand in front.
        waitFor 10 sawFront 2 || failed "the program never looked at the windows in front with the menu open"
        picture menu
        boardOver "$welcome" && failed "the board came over the Welcome as the menu opened"
        # Show Overlay is the menu's first item.
        before=$(wc -l <"$home/app.log")
        xdotool key Down Return
        waitFor 5 bash -c '! menuOpen' || failed "choosing Show Overlay left the menu open"
        waitFor 10 bash -c "[ \"\$(x11 active)\" = '$welcome' ]" || failed "the Welcome did not get the keyboard back"
        # The choice runs as the menu closes, before the look that follows the closing.
        waitFor 10 sawFront 1 || failed "the program never looked at the windows in front after the menu closed"
        picture shown
        boardOver "$welcome" && failed "Show Overlay from the menu put the board over the Welcome"

        # The Welcome closes: the overlay, chosen shown, is back.
        x11 close "$welcome"
        waitFor 10 bash -c '[ -z "$(shown "^Welcome to Orvanta\$")" ]' || failed "the close button left the Welcome open"
        waitFor 10 boardShown || failed "the board stayed off the screen after Show Overlay and the Welcome closed"
        picture closed
    fi

    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
    kill $tray 2>/dev/null
}

export -f session x11 picture docked boardOver sawFront pixel
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
