#!/usr/bin/env bash
# The program as a person uses its cheatsheets, on the X display of the test run, with a window manager
# that keeps the active window, a session bus of its own and the accessibility bus started on it: with a
# small GTK window with menus in front, holding Ctrl shows its menu names on the caps ("Save" on S, the
# Font submenu's Bold on B), and another application in front changes the faces.
# Usage: cheatsheet_session_test.sh ORVANTA ORVANTA-PROBE MENU_WINDOW.py
set -u
MODEL=${MODEL:-pcTenkeyless}
UNIT=${UNIT:-38}
app=$1
probe=$2
fixture=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwd xwininfo
needDisplay

openSession

session() {
    local pids=()
    unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    export GTK_A11Y=atspi
    # The fixture quits when its standard input closes: this shell holds the writing end on fd 8.
    startFixture --input 8 "$home/fixture.log" ready /usr/bin/python3 "$fixture" --title "Cheatsheet fixture"
    pids+=("$fixturePid")
    local fixtureWindow
    fixtureWindow=$(xdotool search --name '^Cheatsheet fixture$' | head -1)

    "$app" >"$home/app.log" 2>&1 8>&- &
    local appPid=$!
    waitFor 20 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    local board
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)

    # The same board drawn off screen: plain, and with the caps the fixture's menus give.
    local geometry
    geometry=$(xwininfo -id "$board" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}')
    say "board window $geometry"
    local render=(render board --model "$MODEL" --standard ansi --theme space-black --unit "$UNIT" --scale 1)
    local face='{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{"KeyS":{"label":"Save"},"KeyB":{"label":"Font Bold"}}}'
    local plain='{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{}}'
    local layout
    layout=$("$probe" "${render[@]}" --face "$face" --out "$home/menus.png")
    "$probe" "${render[@]}" --face "$plain" --out "$home/plain.png" >/dev/null
    # Where the caps are on screen, read again before each comparison: the board may still be settling.
    local caps
    capsOnScreen() {
        local origin
        origin=$(xwininfo -id "$board" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Height:/{h=$2}END{print "["x","y","h"]"}')
        caps=$(python3 -c "
import json, sys
layout = json.loads(sys.argv[1])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
caps = {}
for key in ('KeyS', 'KeyB'):
    x, y, w, h = layout['caps'][key]
    caps[key] = [x + left + 3, y + top + 3, w - 6, h - 6]
# The picture sits at the bottom of the board's window.
x, y, h = json.loads(sys.argv[2])
print(json.dumps({'origin': [x, y + h - layout['pixels'][1]], 'caps': caps}))" "$layout" "$origin")
    }

    xdotool windowactivate --sync "$fixtureWindow" 2>/dev/null
    held() {  # held OUT.xwd: the board while Ctrl is held
        xdotool keydown ctrl
        sleep 1.2
        xwd -root -silent >"$1"
        xdotool keyup ctrl
        sleep 0.5
    }
    # The menus are read in the background once the window is in front, later on a busy machine: hold
    # Ctrl until S shows its menu name, for at most 20 seconds.
    local front tries=0
    while :; do
        held "$home/fixture.xwd"
        capsOnScreen
        front=$(python3 "$here/cap_compare.py" "$home/fixture.xwd" "$caps" "$home/menus.png" "$home/plain.png")
        python3 -c "import sys; s = {l.split()[1]: float(l.split()[2]) for l in sys.argv[1].splitlines() if l.startswith('KeyS ')}; sys.exit(0 if s['0'] < s['1'] else 1)" "$front" && break
        tries=$((tries + 1))
        [ $tries -ge 10 ] && break
    done

    xlogo -geometry 200x200+900+50 &
    pids+=($!)
    waitFor 10 bash -c "xdotool search --onlyvisible --class xlogo >/dev/null 2>&1"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --class xlogo | head -1)" 2>/dev/null
    sleep 2
    held "$home/xlogo.xwd"

    cp "$home/fixture.xwd" "${ORVANTA_SCREENSHOTS:-$home}/cheatsheet_fixture.xwd" 2>/dev/null
    cp "$home/xlogo.xwd" "${ORVANTA_SCREENSHOTS:-$home}/cheatsheet_xlogo.xwd" 2>/dev/null
    local other
    capsOnScreen
    other=$(python3 "$here/cap_compare.py" "$home/xlogo.xwd" "$caps" "$home/menus.png")
    say "with the menu window in front (cap, 0 menus' face / 1 plain face, difference):"
    say "$front"
    say "with xlogo in front:"
    say "$other"
    for key in KeyS KeyB; do
        local withMenus plainScore otherScore
        withMenus=$(echo "$front" | awk -v k=$key '$1==k && $2==0{print $3}')
        plainScore=$(echo "$front" | awk -v k=$key '$1==k && $2==1{print $3}')
        otherScore=$(echo "$other" | awk -v k=$key '$1==k && $2==0{print $3}')
        python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) else 1)" \
            "$withMenus" "$plainScore" || failed "$key does not show the menu's name"
        python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" \
            "$otherScore" "$withMenus" || failed "$key kept the menu window's face with another application in front"
    done

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app.log" | head -60)"
    exec 8>&-
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session
export app probe fixture home here fail MODEL UNIT
testBus bash -c 'session; exit $fail'
exit $?
