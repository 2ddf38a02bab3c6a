#!/usr/bin/env bash
# The settings window as a person uses it, on the X display of the test run with a window manager and a
# session bus of its own: an xlogo window stands for gedit (a desktop entry names its window class), so
# holding Ctrl shows gedit's pack on the board. The menu is opened from the board's grip, Settings…
# opens the window, the Cheatsheets pane is chosen in the sidebar and the Ctrl+W row is renamed in the
# sheet editor's table; then, with xlogo in front again, the W cap shows the new name. The caps are
# compared with boards drawn off screen by the probe.
# Usage: settings_session_test.sh ORVANTA ORVANTA-PROBE
set -u
MODEL=${MODEL:-pcTenkeyless}
UNIT=${UNIT:-38}
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xlogo xdotool xwd xwininfo
needDisplay

openSession data/applications
cat >"$XDG_DATA_HOME/applications/org.gnome.gedit.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=gedit
Exec=xlogo
StartupWMClass=XLogo
EOF

frame() {  # frame WINDOW: "x y width height" on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}

session() {
    local pids=()
    # Near the screen's right edge, whatever its width: clear of the board and the settings window.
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
    sleep 2

    held() {  # held OUT.xwd: the screen while Ctrl is held
        xdotool keydown ctrl
        sleep 1.5
        xwd -root -silent >"$1"
        xdotool keyup ctrl
        sleep 0.5
    }
    # The board as drawn off screen, with W named as the pack names it and as it will be renamed; the
    # picture sits at the bottom of the board's window.
    read -r bx by bw bh <<<"$(frame "$board")"
    local render=(render board --model "$MODEL" --standard ansi --theme space-black --unit "$UNIT" --scale 1)
    local layout
    layout=$("$probe" "${render[@]}" --face '{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{"KeyW":{"label":"Shut Tab"}}}' --out "$home/renamed.png" 2>/dev/null)
    "$probe" "${render[@]}" --face '{"kind":"cheatsheet","modifiers":8,"fill":"dimmed","caps":{"KeyW":{"label":"Close Tab"}}}' --out "$home/packed.png" >/dev/null 2>&1
    local caps
    caps=$(python3 -c "
import json, sys
layout = json.loads(sys.argv[1])
top, left = layout['shadowRoom'][0], layout['shadowRoom'][1]
x, y, w, h = layout['caps']['KeyW']
origin = [int(sys.argv[2]), int(sys.argv[3]) + int(sys.argv[4]) - layout['pixels'][1]]
print(json.dumps({'origin': origin, 'caps': {'KeyW': [x + left + 3, y + top + 3, w - 6, h - 6]}}))" "$layout" "$bx" "$by" "$bh")
    score() { echo "$1" | awk -v i="$2" '$1=="KeyW" && $2==i{print $3}'; }
    below() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) else 1)" "$1" "$2"; }

    # Until the front application is known the board shows plain keys: hold Ctrl until W shows gedit's name.
    local before tries=0
    while :; do
        held "$home/before.xwd"
        before=$(python3 "$here/cap_compare.py" "$home/before.xwd" "$caps" "$home/renamed.png" "$home/packed.png")
        below "$(score "$before" 1)" 4 && break
        tries=$((tries + 1))
        [ $tries -ge 8 ] && { failed "W never showed the pack's name"; break; }
        sleep 1
    done
    say "W cap with Ctrl held before the rename (0 renamed face / 1 pack's face, difference):"
    say "$before"

    # The menu from the board's grip, which shows while the pointer moves over the board.
    openGripMenu "$bx" "$by" "$bw" "$bh"
    # Settings… is the fourth item from the bottom, above About, Check for Updates… and Quit.
    for _ in 1 2 3 4; do
        xdotool key Up
        sleep 0.2
    done
    xdotool key Return
    settingsShown() { xdotool search --onlyvisible --name '^(General|Keyboard|Pill|Cheatsheets) .+ Orvanta$' >/dev/null 2>&1; }
    waitFor 20 settingsShown || failed "Settings… opened no window"
    local settings sx sy sw sh
    settings=$(xdotool search --onlyvisible --name '^(General|Keyboard|Pill|Cheatsheets) .+ Orvanta$' | head -1)
    sleep 1
    read -r sx sy sw sh <<<"$(frame "$settings")"
    say "settings window ${sw}x${sh} at $sx,$sy"
    xwd -root -silent >"$home/settings.xwd"

    # Cheatsheets is the fourth row of the sidebar, after General, Keyboard and Pill.
    moveTo $((sx + 68)) $((sy + 111))
    xdotool click 1
    waitFor 10 bash -c "xdotool search --onlyvisible --name '^Cheatsheets .+ Orvanta$' >/dev/null 2>&1" ||
        failed "the Cheatsheets pane did not open"
    sleep 1.5
    xwd -root -silent >"$home/pane.xwd"
    # The name of the third row (Ctrl+W, Close Tab): double-click, type, Return.
    moveTo $((sx + 353)) $((sy + 482))
    xdotool click --repeat 2 --delay 80 1
    sleep 0.7
    xdotool key ctrl+a
    xdotool type --delay 40 "Shut Tab"
    xdotool key Return
    local sheet="$XDG_DATA_HOME/Orvanta/Sheets/org.gnome.gedit.orvantasheet"
    waitFor 10 grep -qs "Shut Tab" "$sheet" || failed "the rename was not saved"
    sleep 0.5
    xwd -root -silent >"$home/renamed.xwd"

    xdotool windowactivate --sync "$logo" 2>/dev/null
    sleep 1.5
    held "$home/after.xwd"

    for shot in before settings pane renamed after; do
        cp "$home/$shot.xwd" "${ORVANTA_SCREENSHOTS:-$home}/settings_$shot.xwd" 2>/dev/null
    done

    # The screenshots are not empty: the settings window shows many colours.
    python3 - "$home/pane.xwd" "$sx" "$sy" "$sw" "$sh" <<'EOF' || failed "the settings window looks empty"
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
off, bpl, n = h[0] + h[19] * 12, h[12], h[11] // 8
x0, y0, w, hh = (int(v) for v in sys.argv[2:6])
colours = set()
for y in range(y0, y0 + hh, 3):
    for x in range(x0, x0 + w, 3):
        i = off + y * bpl + x * n
        colours.add(data[i:i + 3])
print("settings window colours:", len(colours))
sys.exit(0 if len(colours) > 40 else 1)
EOF

    local after
    after=$(python3 "$here/cap_compare.py" "$home/after.xwd" "$caps" "$home/renamed.png" "$home/packed.png")
    say "W cap with Ctrl held after the rename:"
    say "$after"
    below "$(score "$after" 0)" "$(score "$after" 1)" || failed "W does not show the new name on the board"

    kill -TERM $appPid
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session frame
export app probe home here fail MODEL UNIT
testBus bash -c 'session; exit $fail'
exit $?
