#!/usr/bin/env bash
# The person's keybinding files in the running program: a fresh home holds a kitty configuration that
# binds Ctrl+J to new_tab, and a desktop entry names xlogo's window class as kitty. With xlogo in front,
# holding Ctrl shows "New Tab" on the J cap, compared with boards drawn off screen by the probe.
# Usage: app_keybindings_test.sh ORVANTA ORVANTA-PROBE
set -u
MODEL=${MODEL:-pcTenkeyless}
UNIT=${UNIT:-38}
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwd xwininfo
needDisplay

openSession data/applications config/kitty
cat >"$XDG_DATA_HOME/applications/kitty.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=kitty
Exec=xlogo
StartupWMClass=XLogo
ENTRY
printf 'map ctrl+j new_tab\n' >"$XDG_CONFIG_HOME/kitty/kitty.conf"

session() {
    local pids=()
    xlogo -geometry 300x300-120+600 >/dev/null 2>&1 &
    pids+=($!)
    waitFor 10 bash -c "xdotool search --onlyvisible --class xlogo >/dev/null 2>&1" || failed "xlogo never showed"
    local logo
    logo=$(xdotool search --onlyvisible --class xlogo | head -1)

    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    local board
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    xdotool windowactivate --sync "$logo" 2>/dev/null
    sleep 1

    local render=(render board --model "$MODEL" --standard ansi --theme space-black --unit "$UNIT" --scale 1)
    local layout
    layout=$("$probe" "${render[@]}" --face '{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{"KeyJ":{"label":"New Tab"}}}' --out "$home/bound.png")
    "$probe" "${render[@]}" --face '{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{}}' --out "$home/plain.png" >/dev/null
    local caps
    capsOnScreen() {
        local origin
        origin=$(xwininfo -id "$board" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Height:/{h=$2}END{print "["x","y","h"]"}')
        caps=$(python3 -c "
import json, sys
layout = json.loads(sys.argv[1])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
x, y, w, h = layout['caps']['KeyJ']
ox, oy, oh = json.loads(sys.argv[2])
print(json.dumps({'origin': [ox, oy + oh - layout['pixels'][1]], 'caps': {'KeyJ': [x + left + 3, y + top + 3, w - 6, h - 6]}}))" "$layout" "$origin")
    }
    held() {  # held OUT.xwd: the screen while Ctrl is held
        xdotool keydown ctrl
        sleep 1.2
        xwd -root -silent >"$1"
        xdotool keyup ctrl
        sleep 0.5
    }
    # The files are read beside the launch: hold Ctrl until J shows the binding, for a while.
    local scores tries=0
    while :; do
        held "$home/held.xwd"
        capsOnScreen
        scores=$(python3 "$here/cap_compare.py" "$home/held.xwd" "$caps" "$home/bound.png" "$home/plain.png")
        python3 -c "import sys; s = {l.split()[1]: float(l.split()[2]) for l in sys.argv[1].splitlines()}; sys.exit(0 if s['0'] < s['1'] else 1)" "$scores" && break
        tries=$((tries + 1))
        [ $tries -ge 10 ] && { failed "J never showed the kitty binding's name"; break; }
        sleep 1
    done
    say "J cap with Ctrl held (0 bound face / 1 plain face, difference):"
    say "$scores"
    cp "$home/held.xwd" "${ORVANTA_SCREENSHOTS:-$home}/keybindings_held.xwd" 2>/dev/null

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app.log" | head -60)"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session
export app probe home here fail MODEL UNIT
testBus bash -c 'session; exit $fail'
exit $?
