#!/usr/bin/env bash
# The first start as a new person meets it, under a window manager with another program's window open: the
# first-run window opens beside the board without covering it, typing still shows in the pill while it is
# open, a key typed on its keys page moves that page on, a second start hands over, and once the window is
# closed the next start shows none. Read from the windows on the screen (xwd of the first-run window, the
# windows' frames) and the screen (GetImage of the root window, for the pill); each look at the first-run
# window comes once the program's log says its page stands still (and every look preview is drawn), and
# what typing must not have done is judged once the pill shows the typed keys as the probe draws them.
# Usage: first_run_test.sh ORVANTA ORVANTA-PROBE
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwd xwininfo mousepad
needDisplay

openSession --first-run
settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json

welcomeWindow() { xdotool search --onlyvisible --name '^Welcome to Orvanta$' 2>/dev/null | head -1; }
welcomeShown() { [ -n "$(welcomeWindow)" ]; }
welcomeGone() { [ -z "$(welcomeWindow)" ]; }
pillShown() { xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }
pillGone() { ! pillShown; }
# frame ID: "x y w h" of a window on the screen.
frame() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}
        END{print x, y, w, h}'
}
# still ID FILE: the window's picture in FILE once two reads in a row agree. A page waiting for keys never
# stands still (its busy bar moves).
still() {
    local previous=$home/still.xwd
    xwd -silent -id "$1" >"$previous"
    for _ in $(seq 100); do
        xwd -silent -id "$1" >"$2"
        cmp -s "$previous" "$2" && return 0
        cp "$2" "$previous"
    done
    return 1
}
# settled ID FILE FROM [previews]: the window's picture in FILE, once the program's log says, after its first
# FROM lines, that the page stands still after sliding in (or, for the first page, that every look preview
# on it is drawn), and the picture stands still: the paint of what it said comes after the line.
settled() {
    local said="the welcome's page is in place"
    [ -z "${4:-}" ] || said="the welcome's look previews are all drawn"
    waitFor 60 logged "$home/first.log" "$3" "$said" && still "$1" "$2"
}
completed() {
    python3 - "$settings" <<'PY'
import json, sys
try:
    values = json.load(open(sys.argv[1]))
    app = values["app.v1"]["json"]
    sys.exit(0 if app.get("welcomeCompleted") else 1)
except (OSError, KeyError, ValueError):
    sys.exit(1)
PY
}

session() {
    mousepad >/dev/null 2>&1 &
    local editor=$!
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "the editor never showed"

    "$app" >"$home/first.log" 2>&1 &
    local pid=$!
    waitFor 20 owned || failed "the first start never took the session name"
    waitFor 15 boardShown || failed "the board never showed"
    waitFor 15 welcomeShown || { failed "the first start showed no first-run window"; tail -20 "$home/first.log"; }
    local board welcome
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    welcome=$(welcomeWindow)
    if [ -n "$board" ] && [ -n "$welcome" ]; then
        read -r bx by bw bh <<<"$(frame "$board")"
        read -r wx wy ww wh <<<"$(frame "$welcome")"
        say "board $bx,$by ${bw}x$bh; first-run window $wx,$wy ${ww}x$wh"
        if [ $((wx < bx + bw && bx < wx + ww && wy < by + bh && by < wy + wh)) = 1 ]; then
            failed "the first-run window covers the board"
        fi
    fi

    # Typing while the window is open still shows, and the first key seen tells the window keys arrive.
    xdotool type --delay 40 "hi"
    waitFor 5 pillShown || failed "typing with the first-run window open did not bring up the pill"

    # A second start hands over to the first and leaves.
    timeout 10 "$app" >"$home/second.log" 2>&1
    local second=$?
    [ $second = 0 ] || { failed "second start exited $second"; cat "$home/second.log"; }

    # Continue, clicked, leads to the keys page; a key typed there moves it on, and what the person types
    # there as the page asks presses none of its buttons: typing "hello world" leaves the page where it is.
    welcome=$(welcomeWindow)
    if [ -n "$welcome" ]; then
        # Once the look previews are all drawn, the window has nothing more to do of its own.
        settled "$welcome" "$home/look.xwd" 0 previews || failed "the look page never settled"
        xdotool windowactivate --sync "$welcome" 2>/dev/null
        # clickButton DX DY: a click at that distance from the window's bottom right corner (Continue's
        # place, for one), as a hand would.
        clickButton() {
            local x y w h
            read -r x y w h <<<"$(frame "$welcome")"
            moveTo $((x + w - $1)) $((y + h - $2))
            sleep 0.2
            xdotool click 1
        }
        local from
        from=$(logLines "$home/first.log")
        clickButton 65 31
        # The page waits for keys, its busy bar moving: it stands still once a key has moved it on.
        waitFor 60 logged "$home/first.log" "$from" "the welcome's page is in place" || failed "the keys page never slid in"
        xwd -silent -id "$welcome" >"$home/keys-before.xwd"
        xdotool key a
        typedShown() { still "$welcome" "$home/keys-after.xwd" && ! cmp -s "$home/keys-before.xwd" "$home/keys-after.xwd"; }
        waitFor 10 typedShown || failed "a key typed on the keys page did not move it on"
        # The pill the key brought up fades first.
        waitFor 10 pillGone || failed "the pill of a key typed on the keys page never faded"
        still "$welcome" "$home/keys-typed.xwd" || failed "the keys page never stood still after a key"
        xdotool type --delay 120 "hello world"
        xdotool key Return
        # Judged once the pill shows the text and Return, the last key.
        python3 "$here/pill_watch.py" 20 '[{"typing":"hello world"},{"keycaps":[{"text":"↩"}],"name":"Enter","kind":"special"}]' \
            "$probe" "$home/pill-hello.png" >/dev/null || failed "the pill never showed the text typed on the keys page"
        if welcomeGone || completed; then
            failed "typing on the keys page pressed its buttons: the first-run window closed"
        else
            waitFor 10 pillGone || failed "the pill of the text typed on the keys page never faded"
            still "$welcome" "$home/keys-hello.xwd" || failed "the keys page never stood still after typing"
            cmp -s "$home/keys-typed.xwd" "$home/keys-hello.xwd" ||
                failed "typing on the keys page changed the window (a button was pressed)"
        fi
        [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home"/look.xwd "$home"/keys-*.xwd "$ORVANTA_SCREENSHOTS"/
        [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/first_run_keys.png"

        # The last page: Pill, chosen, shows on the overlay at once (the board leaves), as a look does;
        # closing early puts the board back.
        if welcomeShown; then
            from=$(logLines "$home/first.log")
            clickButton 65 31
            waitFor 30 logged "$home/first.log" "$from" "the welcome's page is in place" ||
                failed "the last page never stood still"
            local x y
            read -r x y _ _ <<<"$(frame "$welcome")"
            moveTo $((x + 152)) $((y + 134))
            sleep 0.2
            xdotool click 1
            waitFor 5 boardGone || failed "choosing Pill on the last page left the board on the screen"
            [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/first_run_pill.png"
        fi
        # Closed early, it counts as seen.
        xdotool windowactivate --sync "$welcome" 2>/dev/null
        xdotool key Escape
        waitFor 5 welcomeGone || failed "Escape left the first-run window open"
        waitFor 5 completed || failed "closing the first-run window did not store it as seen"
        waitFor 5 boardShown || failed "closing the first-run window early did not bring the board back"
    fi

    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "the first start did not stop"; kill -9 $pid; }
    wait $pid || failed "the first start ended with status $? on SIGTERM"

    # The next start shows the board and no first-run window.
    "$app" >"$home/third.log" 2>&1 &
    pid=$!
    waitFor 20 owned && waitFor 15 boardShown || failed "the next start never showed its board"
    started "$home/third.log" || failed "the next start never said its start was over"
    grep -qF 'started: the welcome stays closed' "$home/third.log" && welcomeGone ||
        failed "the next start showed the first-run window again"
    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "the next start did not stop"; kill -9 $pid; }
    wait $pid || { failed "the next start ended with status $? on SIGTERM"; tail -n 40 "$home/third.log"; }
    kill $editor 2>/dev/null
}

export -f session welcomeWindow welcomeShown welcomeGone pillShown pillGone frame still settled completed
export app probe home here settings fail
testBus bash -c 'session; exit $fail'
exit $?
