#!/usr/bin/env bash
# Layers in the running program, on the X display of the test run with a fresh home. The command-line tool
# stores a layer held on right Super and right Shift, written in Linux's words (--modifiers rsuper-rshift),
# whose O key opens an application from its desktop entry; the tool lists it in the same words. The
# person then turns it on and gives it what automation never does (T types a snippet, N sends Super+N).
# Holding the trigger and pressing the keys types the snippet into a plain X client once the trigger is
# let go, delivers the shortcut without Shift, starts the application, and the board shows the layer's
# face while the trigger is held.
set -u
app=$1
tool=$(dirname "$app")/Helpers/orvanta
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

pids=()
openSession --no-window-manager data/Orvanta data/applications
layers=$XDG_DATA_HOME/Orvanta/Layers.json

cat >"$XDG_DATA_HOME/applications/org.orvanta.LayerProbe.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Layer Probe
Exec=touch "$home/opened" %U
EOF

# storeWithTool: the program running, the tool stores the layer; then the person's review, with the
# program stopped: the layer on, T and N given their actions. The stored trigger is left as it is.
storeWithTool() {
    "$app" >"$home/store.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    waitFor 20 boardShown || { failed "the board never showed"; cat "$home/store.log"; return 1; }
    "$tool" layers store --modifiers rsuper-rshift --name "Test layer" --fill blank \
        --hold-delay 0 --app o=org.orvanta.LayerProbe >"$home/tool.out" 2>&1 ||
        { failed "the tool did not store the layer ($?): $(cat "$home/tool.out")"; return 1; }
    waitFor 10 grep -q '"Test layer"' "$layers" 2>/dev/null || { failed "the layer never reached $layers"; return 1; }
    local listed
    listed=$("$tool" layers list)
    echo "$listed" | grep -Eq '^Test layer +rsuper-rshift +all apps +off, needs review +1 key$' ||
        failed "layers list wrote: $listed"
    "$tool" layers list --json | grep -q '"trigger": "rsuper-rshift"' || failed "layers list --json: $("$tool" layers list --json)"
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || failed "still running 10 s after SIGTERM"
    python3 - "$layers" <<'PY' || { failed "the stored layer is not held on right Shift and right Super"; return 1; }
import json, sys
path = sys.argv[1]
document = json.load(open(path))
layer = next(layer for layer in document["layers"] if layer["name"] == "Test layer")
parts = sorted((part["modifier"], part["side"]) for part in layer["trigger"]["parts"])
assert parts == [("command", "right"), ("shift", "right")], parts
layer["enabled"] = True
layer["needsReview"] = False
layer["keys"]["KeyT"] = {"action": {"type": "typeText", "text": "hello layers"}}
layer["keys"]["KeyN"] = {"action": {"type": "sendShortcut", "modifiers": ["command"], "key": "KeyN"}}
json.dump(document, open(path, "w"))
PY
}

# The text a plain X client received: what XLookupString gave for each key press without Control, Alt
# or Super, in order.
typed() {
    python3 - "$home/xev.log" <<'PY'
import re, sys
text = ""
press = False
for line in open(sys.argv[1], errors="replace"):
    if line.startswith("KeyPress"):
        press = True
    elif line.startswith("KeyRelease"):
        press = False
    state = re.search(r"state (0x[0-9a-f]+),", line)
    if press and state and int(state.group(1), 16) & 0x4C:
        press = False
    m = re.search(r'XLookupString gives \d+ bytes: \(\w+\) "(.*)"', line)
    if press and m:
        text += m.group(1)
        press = False
print(text)
PY
}
# The modifier state of each press of keysym n, one per line.
statesOfN() {
    python3 - "$home/xev.log" <<'PY'
import re, sys
state = None
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"state (0x[0-9a-f]+), keycode \d+ \(keysym 0x6e, n\)", line)
    if m and state == "press":
        print(m.group(1))
    state = "press" if line.startswith("KeyPress") else ("release" if line.startswith("KeyRelease") else state)
PY
}
# late: how many layer keys the program reported taking too late to run them.
late() { grep -c "layer key reached the main thread\|layer key went to the application" "$home/app.log"; }
# accounted: whether each of the layer keys N, O and T did what it does or was reported late (beyond the
# $lateBefore reports of an earlier try); sets $missing to the keys that did nothing.
lateBefore=0
accounted() {
    missing=
    [ -n "$(statesOfN)" ] || missing+=" n"
    [ -f "$home/opened" ] || missing+=" o"
    [ "$(typed)" = "hello layers" ] || missing+=" t"
    local count
    count=$(echo $missing | wc -w)
    [ "$count" = $(($(late) - lateBefore)) ]
}
# light FILE: the light pixels of a picture xwd_stats.py wrote down.
light() { sed 's/.*"light": \([0-9]*\).*/\1/' "$1" 2>/dev/null || echo 0; }

session() {
    storeWithTool && run
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    xdotool keyup 62 134 2>/dev/null
}
run() {
    # A plain X client in front, writing down every key it gets.
    xev -event keyboard -name layer-target >"$home/xev.log" 2>&1 &
    pids+=($!)
    waitFor 10 bash -c 'xdotool search --name "^layer-target$" >/dev/null' || { failed "xev never showed"; return; }
    local target
    target=$(xdotool search --name '^layer-target$' | head -1)

    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    waitFor 20 boardShown || { failed "the board never showed"; cat "$home/app.log"; return; }
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    sleep 1
    xdotool windowactivate --sync "$target" 2>/dev/null || xdotool windowfocus --sync "$target"
    sleep 0.5

    # The board at rest (once its legends are drawn), then with the trigger held: the layer's face
    # blanks every key it does not use.
    python3 "$here/xwd_stats.py" "$board" "$home/rest.json" --above 1000 --within 10 ||
        failed "the board's legends never showed"
    xdotool keydown 62 134  # right Shift, right Super: by keycode, so that xdotool adds no modifier
    # A blank fill takes the legends off every key the layer does not use: far fewer light pixels.
    python3 "$here/xwd_stats.py" "$board" "$home/held.json" --below $(($(light "$home/rest.json") * 6 / 10)) --within 5 ||
        failed "the board did not show the layer's face while the trigger was held"
    # A held trigger keeps the snippet waiting for at most five seconds: the keys go in one breath.
    xdotool key n key o key t
    xdotool keyup 62 134
    # A layer key the program takes over a second late does nothing, and the program says so and asks
    # for it again (a loaded machine running the checked build gets there). Every key either does what
    # it does or is reported late; the late ones are pressed once more, as the person would.
    waitFor 30 accounted || failed "layer keys neither did anything nor were reported late: missing$missing"
    if [ -n "$missing" ]; then
        say "the program reported $(late) layer keys late; pressing$missing again"
        lateBefore=$(late)
        xdotool keydown 62 134
        local key
        for key in $missing; do xdotool key "$key"; done
        xdotool keyup 62 134
        waitFor 30 accounted && [ -z "$missing" ] || failed "layer keys did nothing again:$missing"
    fi
    waitFor 15 bash -c '[ "$(typed)" = "hello layers" ]' || failed "the client got '$(typed)', not the snippet"
    waitFor 5 test -f "$home/opened" || failed "the application was not started from its desktop entry"
    local states
    states=$(statesOfN)
    [ "$(echo "$states" | grep -c .)" = 1 ] || failed "N arrived $(echo "$states" | grep -c .) times: $states"
    [ -n "$states" ] && [ $((states & 0x40)) != 0 ] && [ $((states & 0x1)) = 0 ] ||
        failed "the shortcut arrived with state '$states', not Super without Shift"

    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || failed "still running 10 s after SIGTERM"
}

needDisplay
export -f session storeWithTool run typed statesOfN light late accounted
export app tool home here layers lateBefore
testBus bash -c 'session; exit $fail' || fail=1
exit $fail
