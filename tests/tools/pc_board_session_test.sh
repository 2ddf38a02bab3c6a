#!/usr/bin/env bash
# The board is the PC on the desk: with a fresh home on a machine without a battery, the first start
# draws the PC tenkeyless board, and each PC key pressed lights its own cap in the PC's place (compared
# with boards drawn off screen by the probe, lit and idle). A second start with the full-size board
# chosen (and the board alone) lights the keypad's Enter, and a third with the pill beside it (both stored)
# names Muhenkan on the pill as a PC board does. F13 and F15 of their own light no cap of the PC board, and
# the pill names F13 so. Everything is read from the screen (GetImage of the root window), cap by cap.
# Usage: pc_board_session_test.sh ORVANTA ORVANTA-PROBE
set -u
UNIT=${UNIT:-38}
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwininfo
needDisplay
if grep -qs '^Battery$' /sys/class/power_supply/*/type; then
    cannotRun "this machine has a battery: Automatic picks the laptop board here, which this test does not draw"
fi

openSession

# xtest down|up KEYCODE: one key by its X keycode through XTest. (xdotool, asked for a right-hand
# modifier by name, presses the left one with it.)
xtest() {
    python3 - "$@" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
t.XTestFakeKeyEvent(d, int(sys.argv[2]), sys.argv[1] == "down", 0)
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# The key pressed after one that must light nothing (A, keycode 38): the program handles keys in order,
# so once its cap shows lit the key before it was handled too, and what that key left dark is judged.
marker=KeyA markerCode=38

# board MODEL KEYS...: starts the program, presses each key (X keycode=code name) and checks that the cap
# of that key shows on screen as the probe draws it lit, and the left modifiers' caps stay as drawn idle.
# A code name after "!" (keycode=!name) is a cap that key must leave as drawn idle. The probe draws the
# board twice: idle, and with every cap named here lit.
board() {
    local model=$1
    shift
    "$app" >"$home/app-$model.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app-$model.log"; return; }
    local window
    window=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)

    local render=(render board --model "$model" --standard ansi --theme space-black --unit "$UNIT" --scale 1)
    local keys=() pair
    for pair in "$@"; do
        keys+=("$(echo "${pair#*=}" | tr -d '!')")
    done
    local layout
    layout=$("$probe" "${render[@]}" --out "$home/idle-$model.png")
    "$probe" "${render[@]}" --press "${keys[@]}" "$marker" --out "$home/lit-$model.png" >/dev/null
    local origin caps
    origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Height:/{h=$2}END{print "["x","y","h"]"}')
    caps=$(python3 -c "
import json, sys
layout = json.loads(sys.argv[1])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
ox, oy, oh = json.loads(sys.argv[2])
caps = {}
for key in sys.argv[3:] + ['ControlLeft', 'MetaLeft', 'AltLeft']:
    x, y, w, h = layout['caps'][key]
    caps[key] = [x + left + 3, y + top + 3, w - 6, h - 6]
print(json.dumps({'origin': [ox, oy + oh - layout['pixels'][1]], 'caps': caps}))" "$layout" "$origin" "${keys[@]}" "$marker")
    watchCaps() {
        python3 "$here/cap_watch.py" 10 "$home/held.png" "$caps" "$home/lit-$model.png" "$home/idle-$model.png" "$@"
    }
    # The board drawn at rest before the first key.
    watchCaps --rest "${keys[@]}" "$marker" --idle ControlLeft MetaLeft AltLeft >/dev/null ||
        failed "the $model board never showed as drawn at rest"
    # A held modifier soon brings the cheatsheet, which changes the other caps: the caps are judged as the
    # key's cap first shows lit, and each key's release is waited for before the next.
    for pair in "$@"; do
        local name=${pair%%=*} key=${pair#*=} others=() other scores status
        for other in ControlLeft MetaLeft AltLeft; do
            [ "$other" = "${key#!}" ] || others+=("$other")
        done
        if [ "${key#!}" != "$key" ]; then
            key=${key#!}
            scores=$(watchCaps --press "$name" $markerCode --lit "$marker" --dark "$key" --idle "${others[@]}")
            status=$?
            xtest up $markerCode
            xtest up "$name"
            watchCaps --rest "$marker" "$key" --idle ControlLeft MetaLeft AltLeft >/dev/null ||
                failed "the $marker or $key cap stayed lit after the release"
            case $status in
            1) failed "keycode $name lit the $key cap of the $model board, or another" ;;
            2) failed "keycode $name, then A: the A cap of the $model board never lit" ;;
            esac
        else
            scores=$(watchCaps --press "$name" --lit "$key" --idle "${others[@]}")
            status=$?
            xtest up "$name"
            watchCaps --rest "$key" --idle ControlLeft MetaLeft AltLeft >/dev/null ||
                failed "the $key cap stayed lit after the release"
            [ $status = 0 ] || failed "keycode $name did not light the $key cap of the $model board alone"
        fi
        say "$model keycode $name ($key), lit / idle: $(echo $scores)"
    done

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app-$model.log" | head -60)"
}

# stored NAME VALUE: the overlay setting NAME stored as VALUE, as the program reads it at its next start.
# Automatic stores no model: the first start must have left none.
stored() {
    python3 - "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json" "$1" "$2" <<'PY' || failed "could not store $1"
import base64, json, sys
path, name, value = sys.argv[1:]
values = json.load(open(path))
# The value as the program keeps it (plain JSON), or as earlier releases did (base64 data).
entry = values.get("overlay.v1", {})
overlay = entry["json"] if "json" in entry else json.loads(base64.b64decode(entry["data"])) if "data" in entry else {}
assert name != "model" or "model" not in overlay, "Automatic stores no model"
overlay[name] = value
values["overlay.v1"] = {"json": overlay}
json.dump(values, open(path, "w"))
PY
}

# pillNames KEYCODE WHAT RIGHT WRONG: with the full-size board chosen and the pill beside it, the key of
# the X keycode held shows the pill as the probe draws the chip RIGHT (its items), not as it draws WRONG.
pillNames() {
    local code=$1 what=$2 right=$3 wrong=$4
    "$app" >"$home/app-pill-$code.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app-pill-$code.log"; return; }
    local layouts=() index=0 items
    for items in "$right" "$wrong"; do
        layouts+=("$(echo "$items" | "$probe" render pill --out "$home/pill-$code-$index.png")")
        index=$((index + 1))
    done
    xtest down $code
    # The start before showed the board alone: the pill comes only with the mode stored since.
    waitFor 5 bash -c "xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1" ||
        failed "no pill beside the board: the stored mode both was not read"
    local window
    window=$(xwininfo -name 'Orvanta Pill' | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}END{print "["x","y","w"]"}')
    # The pill as drawn right, or the scores of the last look when it never shows so.
    pillScores() {
        python3 "$here/root_shot.py" "$home/pill-$code.png"
        local scores=() index
        for index in 0 1; do
            # The pill stands centred in its window, which spans the screen and its shadow room.
            scores+=("$(python3 -c "
import json, subprocess, sys
layout, (wx, wy, ww) = json.loads(sys.argv[1]), json.loads(sys.argv[2])
top, left, bottom, right = layout['shadowRoom']
width, height = layout['size']
x0 = wx + left + (ww - left - right - width) / 2
scores = []
for shift in (-1, 0, 1):
    caps = {'origin': [round(x0) + shift - left, wy], 'caps': {'pill': [left, top, width, height]}}
    out = subprocess.run(['python3', sys.argv[3], sys.argv[4], json.dumps(caps), sys.argv[5]],
                         capture_output=True, text=True, check=True).stdout
    scores.append(float(out.split()[2]))
print(min(scores))" "${layouts[$index]}" "$window" "$here/cap_compare.py" "$home/pill-$code.png" "$home/pill-$code-$index.png")")
        done
        echo "${scores[@]}" >"$home/pill-$code.scores"
        python3 -c "import sys; a, b = map(float, sys.argv[1:]); sys.exit(0 if a < 12 and a < b else 1)" "${scores[@]}"
    }
    waitFor 10 pillScores || failed "the pill did not show $what"
    xtest up $code
    say "pill held keycode $code: as drawn right / wrong $(cat "$home/pill-$code.scores")"
    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM"
}

session() {
    local pids=()
    xlogo -geometry 300x300-120+600 >/dev/null 2>&1 &
    pids+=($!)
    waitFor 10 bash -c "xdotool search --onlyvisible --class xlogo >/dev/null 2>&1" || failed "xlogo never showed"

    # Automatic, on a machine without a battery. Right Alt stands in AltGr's place on the US layout.
    # Left Ctrl, Super, Alt, right Alt (AltGr's place), Menu, right Ctrl, Print, Pause, Insert, Scroll Lock.
    # F13 and F15 of their own (191, 193), which the PC board does not print, light no cap in Print
    # Screen's and Pause's places.
    board pcTenkeyless 37=ControlLeft 133=MetaLeft 64=AltLeft 108=AltRight 135=Lock 105=ControlRight 107=F13 \
        127=F15 118=Help 78=F14 191=!F13 193=!F15
    stored model pcFullSize
    stored mode keyboard
    board pcFullSize 104=NumpadEnter 105=ControlRight 135=Lock
    stored mode both
    # Muhenkan named as a PC board prints it, not as the others do; F13 of its own as F13, not Print Screen.
    pillNames 102 "Muhenkan as the PC board prints it" \
        '[{"keycaps":[{"text":"無変換"}],"name":"Muhenkan","kind":"special"}]' \
        '[{"keycaps":[{"text":"英数"}],"name":"Eisu","kind":"special"}]'
    pillNames 191 "F13 of its own as F13" '[{"keycaps":[{"text":"F13"}],"kind":"special"}]' \
        '[{"keycaps":[{"text":"Print Screen"}],"kind":"special"}]'

    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session board stored pillNames xtest
export app probe home here fail UNIT marker markerCode
testBus bash -c 'session; exit $fail'
exit $?
