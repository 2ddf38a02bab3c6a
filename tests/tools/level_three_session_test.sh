#!/usr/bin/env bash
# The keyboard layout's level three on the running program, read from the screen (GetImage of the root
# window) under openbox with a fresh home:
# - the right Alt's cap says "alt gr" as soon as `setxkbmap de` makes it AltGr, and "alt" again as soon as
#   `setxkbmap us` makes it a plain Alt (each compared with boards the probe draws for those layouts);
# - any key the keymap gives level three (keycode 92 as `xdotool keydown ISO_Level3_Shift` presses it,
#   Caps Lock under lv3:caps_switch) brings the board's level-three legends as AltGr does, and keeps them
#   while it is held, past the moment the key state asks the server which keys are still down;
# - the key held lights: Caps Lock's own cap, with the right Alt's dark; keycode 92, which has no cap,
#   lights the right Alt in its stead.
# Usage: level_three_session_test.sh ORVANTA ORVANTA-PROBE
set -u
UNIT=${UNIT:-38}
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo setxkbmap
needDisplay
if grep -qs '^Battery$' /sys/class/power_supply/*/type; then
    cannotRun "this machine has a battery: Automatic picks the laptop board here, which this test does not draw"
fi

openSession
# Longer than the key state waits before it asks the server whether a key it has not heard of is down.
HOLD=2.2

# settle: the program hears of a layout change once the server's notices have been quiet for a moment.
settle() { sleep 1.5; }

# boardOrigin: "[x, y, height]" of the board's window on the screen.
boardOrigin() {
    local window
    window=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    xwininfo -id "$window" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Height:/{h=$2}END{print "["x","y","h"]"}'
}

# reference NAME STANDARD LAYOUT: the board the probe draws for a layout, as $home/NAME.png; prints its
# layout JSON.
reference() {
    "$probe" render board --model pcTenkeyless --standard "$2" --layout "$3" --theme space-black \
        --unit "$UNIT" --scale 1 --out "$home/$1.png"
}

# capsOnScreen LAYOUT-JSON ORIGIN KEY...: the caps' frames inside their edges, with where the probe's
# picture stands on the screen (its bottom on the window's bottom), as cap_compare.py takes them.
capsOnScreen() {
    python3 - "$@" <<'PY'
import json, sys
layout, (ox, oy, oh) = json.loads(sys.argv[1]), json.loads(sys.argv[2])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
caps = {}
for key in sys.argv[3:]:
    x, y, w, h = layout['caps'][key]
    caps[key] = [x + left + 3, y + top + 3, w - 6, h - 6]
print(json.dumps({'origin': [ox, oy + oh - layout['pixels'][1]], 'caps': caps}))
PY
}

# score SCREEN CAPS REFERENCE KEY: how far the key's cap on the screen is from the reference (0 to 255).
score() {
    python3 "$here/cap_compare.py" "$1" "$2" "$3" | awk -v key="$4" '$1 == key {print $3}'
}

# altWord CASE STANDARD SAID OTHER: the right Alt's cap on the screen now is the one of the probe's board
# for layout SAID, not the one for OTHER.
altWord() {
    local case=$1 standard=$2 said=$3 other=$4
    local layout caps
    layout=$(reference said "$standard" "$said")
    reference other "$standard" "$other" >/dev/null
    caps=$(capsOnScreen "$layout" "$(boardOrigin)" AltRight)
    python3 "$here/root_shot.py" "$home/$case.png"
    local near far
    near=$(score "$home/$case.png" "$caps" "$home/said.png" AltRight)
    far=$(python3 "$here/cap_compare.py" "$home/$case.png" "$caps" "$home/other.png" | awk '{print $3}')
    say "$case: the right Alt's cap from the board of $said $near, of $other $far"
    python3 -c "import sys; a, b = map(float, sys.argv[1:]); sys.exit(0 if a < 12 and a < b else 1)" "$near" "$far" ||
        failed "$case: the right Alt's cap does not read as the $said layout prints it"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home/$case.png" "$ORVANTA_SCREENSHOTS/"
}

# holdShot KEYCODE NAME: holds the key longer than the key state's sweep waits, and takes the screen.
holdShot() {
    xdotool keydown "$1"
    sleep $HOLD
    python3 "$here/root_shot.py" "$home/$2.png"
    xdotool keyup "$1"
    sleep 0.6
}

board() {
    setxkbmap -layout us -option ''
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; return; }
    sleep 1.5

    altWord us-at-start ansi xkb:us xkb:de
    setxkbmap -layout de
    settle
    altWord us-to-de iso xkb:de xkb:us

    # Caps whose level-three legends differ from their base ones on the German layout, with the right
    # Alt's and Caps Lock's own caps: held level three must look the same whichever key holds it, but
    # for the key that is lit.
    local layout caps
    layout=$(reference de iso xkb:de)
    caps=$(capsOnScreen "$layout" "$(boardOrigin)" KeyQ KeyE Digit2 Digit7 Digit0 KeyM Backquote AltRight CapsLock)
    python3 "$here/root_shot.py" "$home/rest.png"
    holdShot 108 altgr
    holdShot 92 level3-key
    setxkbmap -layout de -option lv3:caps_switch
    settle
    holdShot 66 caps-switch
    # The screen shots stand in for the references: the picture's place is the screen's own corner.
    local same
    same=$(python3 -c "
import json, sys
caps = json.loads(sys.argv[1])
ox, oy = caps['origin']
print(json.dumps({'origin': [0, 0], 'caps': {k: [x + ox, y + oy, w, h] for k, (x, y, w, h) in caps['caps'].items()}}))" "$caps")
    local against key s
    for against in rest level3-key caps-switch; do
        while read -r key _ s; do
            case "$against:$key" in
                rest:CapsLock | level3-key:*)
                    # AltGr leaves Caps Lock as at rest; keycode 92 lights the right Alt as AltGr does.
                    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 3 else 1)" "$s" ||
                        failed "$against: the $key cap is not as with AltGr held ($s)"
                    ;;
                rest:*)
                    # AltGr changes every other cap listed: its own lights, the others show level three.
                    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 3 else 1)" "$s" ||
                        failed "holding AltGr left the $key cap as at rest ($s)"
                    ;;
                caps-switch:AltRight | caps-switch:CapsLock)
                    # The Caps Lock held lights, the right Alt stays dark.
                    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 3 else 1)" "$s" ||
                        failed "caps-switch: the $key cap looks as with AltGr held ($s)"
                    ;;
                *)
                    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 3 else 1)" "$s" ||
                        failed "$against: the $key cap is not as with AltGr held ($s)"
                    ;;
            esac
        done < <(python3 "$here/cap_compare.py" "$home/altgr.png" "$same" "$home/$against.png")
    done
    say "level three held by keycodes 108, 92 and 66 compared"

    setxkbmap -layout us -option ''
    settle
    altWord de-to-us ansi xkb:us xkb:de
    if [ -n "${ORVANTA_SCREENSHOTS:-}" ]; then
        cp "$home/altgr.png" "$home/level3-key.png" "$home/caps-switch.png" "$ORVANTA_SCREENSHOTS/"
    fi

    kill -TERM $pid
    wait $pid || failed "the program did not end cleanly on SIGTERM"
}

session() {
    board
    setxkbmap -layout us -option ''
}

export -f session board altWord holdShot reference capsOnScreen score boardOrigin settle
export app probe home here fail UNIT HOLD
testBus bash -c 'session; exit $fail'
exit $?
