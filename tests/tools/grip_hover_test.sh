#!/usr/bin/env bash
# The grip, where the status menu opens on a desktop without a tray, shows whenever the pointer comes over
# the board, however it got there: set there at once (xdotool's mousemove, a warp that sends no raw
# motion) or moved there by XTest motion as a hand moves it. It goes again when the pointer leaves. Read
# from the windows on the screen; that none shows at the start is judged once the program's log says the
# start is over.
# Usage: grip_hover_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwininfo
needDisplay

openSession

gripGone() { ! gripShown; }

session() {
    xlogo -geometry 400x300+40+40 >/dev/null 2>&1 &
    local logo=$!
    xdotool mousemove 100 100
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    # Once the start is over, with the pointer away, no grip shows.
    started "$home/app.log" || failed "the program never said its start was over"
    gripGone || failed "the grip shows with the pointer away from the board"
    local board bx by bw bh
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh < <(xwininfo -id "$board" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    local cx=$((bx + bw / 2)) cy=$((by + bh / 2))

    xdotool mousemove $cx $cy
    waitFor 5 gripShown || failed "a warp of the pointer onto the board did not show the grip"
    xdotool mousemove 100 100
    waitFor 5 gripGone || failed "a warp of the pointer off the board left the grip"

    moveTo $cx $cy
    waitFor 5 gripShown || failed "XTest motion onto the board did not show the grip"
    moveTo 100 100
    waitFor 5 gripGone || failed "XTest motion off the board left the grip"

    # The pill's grip, once typing brings the pill up: the pill sits in the middle of its window.
    xdotool type --delay 60 "hello"
    waitFor 5 bash -c "xdotool search --onlyvisible --name '^Orvanta Pill\$' >/dev/null 2>&1" ||
        failed "typing did not bring up the pill"
    local pill px py pw ph
    pill=$(xdotool search --onlyvisible --name '^Orvanta Pill$' | head -1)
    read -r px py pw ph < <(xwininfo -id "$pill" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    xdotool mousemove $((px + pw / 2)) $((py + ph / 2))
    waitFor 5 gripShown || failed "a warp of the pointer onto the pill did not show a grip"
    xdotool mousemove 100 100

    kill -TERM $appPid $logo
    wait $appPid $logo 2>/dev/null
}

export -f session gripGone
export app home fail
testBus bash -c 'session; exit $fail'
exit $?
