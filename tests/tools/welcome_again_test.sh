#!/usr/bin/env bash
# The first-run window under openbox, as a new person meets it: it cannot be minimised (asked to iconify
# it, the window manager does, and the window comes straight back), and About › Show the Welcome Again (the
# menu from the board's grip, About, then the button) puts it back on the screen after another client
# unmapped it.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo xprop
needDisplay

openSession --first-run

welcomeWindow() { xdotool search --name '^Welcome to Orvanta$' 2>/dev/null | head -1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
shownAgain() { viewable "$1" && ! iconic "$1" && ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
frame() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}
        END{print x, y, w, h}'
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    waitFor 15 bash -c '[ -n "$(welcomeWindow)" ] && viewable "$(welcomeWindow)"' ||
        failed "the first start showed no first-run window"
    local welcome
    welcome=$(welcomeWindow)
    if [ -n "$welcome" ]; then
        # Minimising is refused: openbox offers it for every window, whatever the hints say, so the window
        # comes straight back by itself.
        sleep 1
        xdotool windowminimize "$welcome"
        sleep 1.5
        waitFor 5 shownAgain "$welcome" || failed "the first-run window stayed minimised"

        # About from the menu of the board's grip, which shows while the pointer moves over the board.
        local board bx by bw bh
        board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
        read -r bx by bw bh <<<"$(frame "$board")"
        openGripMenu "$bx" "$by" "$bw" "$bh"
        # About is the third item from the bottom, above Check for Updates… and Quit.
        for _ in 1 2 3; do
            xdotool key Up
            sleep 0.2
        done
        xdotool key Return
        aboutShown() { xdotool search --onlyvisible --name '^About .+ Orvanta$' >/dev/null 2>&1; }
        waitFor 20 aboutShown || failed "About opened no settings window"
        local settings sx sy sw sh
        settings=$(xdotool search --onlyvisible --name '^About .+ Orvanta$' | head -1)
        sleep 1.5
        read -r sx sy sw sh <<<"$(frame "$settings")"
        xwd -root -silent >"$home/about.xwd"
        # The button in the About pane's Help section, beside Performance Report….
        again() {
            xdotool windowactivate --sync "$settings" 2>/dev/null
            moveTo $((sx + 458)) $((sy + 408))
            sleep 0.3
            xdotool click 1
        }
        # Unmapped by another client: Show the Welcome Again maps it again.
        xdotool windowunmap "$welcome"
        waitFor 5 bash -c "! viewable $welcome" || failed "the first-run window could not be unmapped"
        again
        waitFor 10 shownAgain "$welcome" || failed "Show the Welcome Again left the unmapped first-run window off the screen"
        xwd -root -silent >"$home/again.xwd"
        [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home/about.xwd" "$home/again.xwd" "$ORVANTA_SCREENSHOTS"/
    fi

    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session welcomeWindow viewable iconic shownAgain frame
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
