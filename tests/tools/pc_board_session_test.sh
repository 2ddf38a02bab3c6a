#!/usr/bin/env bash
# The board is the PC on the desk: with a fresh home on a machine without a battery, the first start
# draws the PC tenkeyless board, and each PC key pressed lights its own cap in the PC's place (compared
# with boards drawn off screen by the probe, lit and idle). A second start with the full-size board
# chosen lights the keypad's Enter.
# Usage: pc_board_session_test.sh ORVANTA ORVANTA-PROBE
set -u
UNIT=${UNIT:-38}
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

for tool in openbox xlogo xdotool xwd xwininfo; do
    command -v $tool >/dev/null || { echo "$tool is not installed (scripts/packages.txt)"; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display"
    exit 1
fi
if grep -qs '^Battery$' /sys/class/power_supply/*/type; then
    echo "this machine has a battery: Automatic picks the laptop board here, which this test does not draw"
    exit 0
fi

privateHome
welcomeDone

# board MODEL KEYS...: starts the program, presses each key (xdotool name=code name) and checks that the
# cap of that key, and only as lit as the probe draws it, shows on screen.
board() {
    local model=$1
    shift
    "$app" >"$home/app-$model.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app-$model.log"; return; }
    local window
    window=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    sleep 1.5

    local render=(render board --model "$model" --standard ansi --theme space-black --unit "$UNIT" --scale 1)
    local layout
    layout=$("$probe" "${render[@]}" --out "$home/idle-$model.png")
    local origin
    origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Height:/{h=$2}END{print "["x","y","h"]"}')
    for pair in "$@"; do
        local name=${pair%%=*} key=${pair#*=}
        "$probe" "${render[@]}" --press "$key" --out "$home/lit-$key.png" >/dev/null
        local caps
        caps=$(python3 -c "
import json, sys
layout = json.loads(sys.argv[1])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
x, y, w, h = layout['caps'][sys.argv[3]]
ox, oy, oh = json.loads(sys.argv[2])
print(json.dumps({'origin': [ox, oy + oh - layout['pixels'][1]], 'caps': {sys.argv[3]: [x + left + 3, y + top + 3, w - 6, h - 6]}}))" "$layout" "$origin" "$key")
        xdotool keydown "$name"
        sleep 0.6
        # A window closing while xwd walks the tree fails the dump; a second try finds the tree settled.
        xwd -root -silent >"$home/held.xwd" 2>/dev/null || { sleep 0.3; xwd -root -silent >"$home/held.xwd"; }
        xdotool keyup "$name"
        sleep 0.4
        local scores
        scores=$(python3 "$here/cap_compare.py" "$home/held.xwd" "$caps" "$home/lit-$key.png" "$home/idle-$model.png")
        say "$model $name ($key), 0 lit / 1 idle: $(echo $scores | tr '\n' ' ')"
        python3 -c "import sys; s = {l.split()[1]: float(l.split()[2]) for l in sys.argv[1].splitlines()}; sys.exit(0 if s['0'] < s['1'] and s['0'] < 12 else 1)" "$scores" ||
            failed "$name did not light the $key cap of the $model board"
    done

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app-$model.log" | head -60)"
}

session() {
    local pids=()
    openbox >"$home/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    xlogo -geometry 300x300-120+600 >/dev/null 2>&1 &
    pids+=($!)
    waitFor 10 bash -c "xdotool search --onlyvisible --class xlogo >/dev/null 2>&1" || failed "xlogo never showed"

    # Automatic, on a machine without a battery. Right Alt stands in AltGr's place on the US layout.
    board pcTenkeyless Control_L=ControlLeft Super_L=MetaLeft Alt_L=AltLeft Alt_R=AltRight Menu=Lock \
        Control_R=ControlRight Print=F13 Pause=F15 Insert=Help Scroll_Lock=F14
    python3 - "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json" <<'PY'
import base64, json, sys
path = sys.argv[1]
values = json.load(open(path))
overlay = json.loads(base64.b64decode(values["overlay.v1"]["data"])) if "overlay.v1" in values else {}
assert "model" not in overlay, "Automatic stores no model"
overlay["model"] = "pcFullSize"
values["overlay.v1"] = {"data": base64.b64encode(json.dumps(overlay).encode()).decode()}
json.dump(values, open(path, "w"))
PY
    board pcFullSize KP_Enter=NumpadEnter Control_R=ControlRight Menu=Lock

    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session board
export app probe home here fail UNIT
dbus-run-session -- bash -c 'session; exit $fail'
exit $?
