#!/usr/bin/env bash
# Pill Only: the pill and its grip (on a desktop without a tray the only way to the menu) stay while the
# pointer rests on them, past the time the chips last, and leave as usual once the pointer goes. Read from
# the screen (GetImage of the root window) and from the windows on screen, once the program's log says the
# chips' time ran out while the pointer rested; a pointer warped away ends the rest as one moved away does.
# Usage: pill_rest_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwininfo mousepad
needDisplay

openSession config/orvanta
storeValue overlay.v1 '{"visible": true, "mode": "pill"}'

pillShown() { xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }
pillGone() { ! pillShown; }
# Whether the pill's middle shows on the screen rather than the window behind it (#2080e0).
pillOnScreen() { pillShown && [ "$(pixel "$mx" "$my")" != "32 128 224" ]; }
# outlived FROM: the program said, after the log's first FROM lines, that the chips' time ran out while the
# pointer rested on the pill or its grip.
outlived() { logged "$home/app.log" "$1" "the pill's chips outlast their time: the pointer rests on it"; }
# onGrip: the pointer from the pill onto the middle of its grip.
onGrip() {
    local grip gx gy gw gh
    grip=$(xdotool search --onlyvisible --name '^Orvanta Grip$' | head -1)
    [ -n "$grip" ] || return 1
    read -r gx gy gw gh < <(xwininfo -id "$grip" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    moveTo $((gx + gw / 2)) $((gy + gh / 2))
}
# restOnPill: brings the pill up and rests the pointer on its middle until the grip shows. On a busy
# machine the chips may have faded before the pointer gets there: then typing brings the pill up again
# under the pointer, and a nudge gives the motion over it.
restOnPill() {
    local try
    for try in 1 2 3 4 5; do
        if ! pillShown; then
            xdotool type --delay 60 "hello"
            waitFor 5 pillShown || continue
        fi
        moveTo $mx $my
        moveTo $((mx + 1)) $my
        waitFor 5 gripShown && return 0
    done
    return 1
}

session() {
    xlogo -geometry 1900x1000+0+0 -bg '#2080e0' -fg '#2080e0' >/dev/null 2>&1 &
    local logo=$!
    sleep 1
    # An editor in the top left corner, which takes the pointer's motion over it, so that the root window
    # sees none of it.
    mousepad >/dev/null 2>&1 &
    local editor=$!
    waitFor 30 bash -c '[ -n "$(xdotool search --onlyvisible --class mousepad 2>/dev/null)" ]' ||
        { failed "mousepad never showed"; return; }
    xdotool windowsize "$(xdotool search --onlyvisible --class mousepad | tail -1)" 500 400 \
        windowmove "$(xdotool search --onlyvisible --class mousepad | tail -1)" 0 0
    xdotool mousemove 100 100
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 owned || { failed "the program never started"; cat "$home/app.log"; }
    sleep 2
    xdotool type --delay 60 "hello"
    waitFor 5 pillShown || { failed "typing did not bring up the pill"; return; }
    local window px py pw ph
    window=$(xdotool search --onlyvisible --name '^Orvanta Pill$' | head -1)
    read -r px py pw ph < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}')
    # The pill sits in the middle of its band.
    mx=$((px + pw / 2)) my=$((py + ph / 2))
    local from
    from=$(logLines "$home/app.log")
    restOnPill || failed "the pointer on the pill did not show its grip"
    # Past the 2.5 s the chips last, as the program says.
    waitFor 10 outlived "$from" || failed "the program never said the chips' time ran out with the pointer resting"
    pillOnScreen || failed "the pill left with the pointer resting on it"
    gripShown || failed "the grip left with the pointer resting on the pill"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/pill-rest.png"
    # On the grip too: a rest begun on the pill goes on there, and the chips' time runs out with the pointer
    # on the grip. Where it ran out before the pointer got there, the pill is brought up afresh.
    local try rested=
    for try in 1 2 3; do
        moveTo 200 200
        waitFor 6 pillGone || { failed "the pill stayed after the pointer went"; break; }
        from=$(logLines "$home/app.log")
        restOnPill || { failed "the pointer on the pill did not show its grip"; break; }
        onGrip
        local moved
        moved=$(logLines "$home/app.log")
        waitFor 10 outlived "$from" || { failed "the program never said the chips' time ran out with the pointer on the grip"; break; }
        outlived "$moved" || continue
        rested=1
        pillOnScreen || failed "the pill left with the pointer resting on its grip"
        break
    done
    [ -n "$rested" ] || failed "the chips' time never ran out with the pointer on the grip"
    # The pointer leaves from the pill's middle by motion, and by a warp onto the editor, which reports no
    # motion the program sees.
    local way
    for way in motion warp; do
        restOnPill || { failed "$way: the pointer on the pill did not show its grip"; continue; }
        case $way in
            motion) moveTo 200 200 ;;
            warp) xdotool mousemove 200 200 ;;
        esac
        waitFor 6 pillGone || failed "$way: the pill stayed after the pointer went"
        waitFor 3 bash -c '! gripShown' || failed "$way: the grip stayed after the pointer went"
    done

    kill -TERM $pid $logo $editor
    wait $pid $logo $editor 2>/dev/null
}

export -f session pixel pillShown pillGone pillOnScreen restOnPill outlived onGrip
export app home fail here
testBus bash -c 'session; exit $fail'
exit $?
