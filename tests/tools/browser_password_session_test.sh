#!/usr/bin/env bash
# A key held in a browser's password field shows nothing, read from the root window under openbox with a
# fresh home and the board and the pill both shown. Chromium, started as a person starts it (no flag that
# turns its accessibility on; --no-sandbox only as root), shows a local page with a text field and a
# password field: a key held in the text field lights its cap and shows in the pill; held in the password
# field (once the bus says it has the focus and the pill shows the status chip) it lights no cap and the
# pill spells nothing. The same for the password field of `zenity --password`. Chromium builds its pages'
# accessibility only for an assistive program, so the text field's cap shows that the program asked it to.
# Usage: browser_password_session_test.sh ORVANTA ORVANTA-PROBE
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools chromium zenity xdotool xwininfo xsetroot xset
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null ||
    cannotRun "no accessibility library for Python (gir1.2-atspi-2.0)"
needDisplay

openSession
storeValue overlay.v1 '{"visible": true, "mode": "both", "pill": {"fadeAfter": 1.0}}'

keys() {  # keys EVENT...: each event (down:KEYSYM or up:KEYSYM) through XTest, by the keymap's keycode
    python3 - "$@" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = ctypes.c_void_p(x.XOpenDisplay(None))
for event in sys.argv[1:]:
    kind, name = event.split(":")
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))
    t.XTestFakeKeyEvent(d, code, kind == "down", 0)
    x.XSync(d, 0)
x.XCloseDisplay(d)
PY
}

frames=$home/frames
stop=$home/frames.stop
frameCount() { wc -l <"$frames" 2>/dev/null || echo 0; }
lastFrame() { tail -1 "$frames" 2>/dev/null; }
afterFrames() {  # afterFrames N: waits until the recorder took N more pictures
    local until=$(($(frameCount) + $1))
    waitFor 20 bash -c "[ \$(wc -l <'$frames') -ge $until ]"
}
tap() {  # tap KEYSYM: pressed and let go, a few pictures apart
    keys "down:$1"
    afterFrames 2
    keys "up:$1"
    afterFrames 2
}
restNow() { [ "$(lastFrame | awk '{print $2, $3}')" = "$rest -1" ]; }
statusChipWidth() {  # the width of the pill's body with the chip "Typing hidden in NAME" alone
    echo "[{\"keycaps\":[{\"symbol\":\"lock.fill\"}],\"name\":\"Typing hidden in $1\",\"kind\":\"status\"}]" |
        "$probe" render pill --scale 1 --style dark --contents-scale 1 --out "$home/status-$1.png" |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["size"][0])'
}
statusAlone() {  # statusAlone WIDTH: the last frame is the board at rest and the pill the status chip alone
    lastFrame | awk -v rest="$rest" -v w="$1" '{exit !($2 == rest && $3 >= 0 && $4 - $3 + 1 >= w - 4 && $4 - $3 + 1 <= w + 4)}'
}
litSince() {  # litSince FRAME: a frame since FRAME has a cap lit and the pill showing
    tail -n +"$1" "$frames" | awk -v rest="$rest" '$2 != rest && $3 >= 0 {found=1} END {exit !found}'
}
# holdHidden CASE KEYSYM WIDTH: the key held for twenty pictures and let go for ten: in every one the board
# is at rest and the pill no wider than the status chip of WIDTH pixels.
holdHidden() {
    local first=$(($(frameCount) + 1)) verdict count lit widest
    keys "down:$2"
    afterFrames 20
    keys "up:$2"
    afterFrames 10
    verdict=$(tail -n +"$first" "$frames" | awk -v rest="$rest" '
        $2 != rest {lit++} $3 >= 0 {widest = $4 - $3 + 1 > widest ? $4 - $3 + 1 : widest}
        END {print NR, lit + 0, widest + 0}')
    read -r count lit widest <<<"$verdict"
    say "$1: $count frames while $2 was held and after: $lit with a cap lit; the pill at most $widest pixels wide (the status chip $3)"
    [ "$lit" -eq 0 ] || failed "$1: the board lit a cap in $lit frames"
    [ "$widest" -le $(($3 + 4)) ] || failed "$1: the pill spelled more than the status chip ($widest pixels)"
}

# focusHeard ROLE NAME: the accessibility bus told of a gained focus on an object of that role ("password
# text", "entry") in the program named NAME, as the focus log (focus_log below) writes it.
focusHeard() { grep -q "^focus $1 $2\$" "$home/focus.log"; }

session() {
    xsetroot -solid '#d8d8d8'
    xset r off
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 60 boardShown || { failed "the board never showed"; cat "$home/app.log"; kill $pid; return; }
    local board bx by bw bh
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    rm -f "$stop"
    python3 "$here/prompt_frames.py" "$frames" "$stop" "$bx" "$by" "$bw" "$bh" 160 &
    local recorder=$!
    atExit="$atExit; touch '$stop'"
    waitFor 30 bash -c "[ \$(tail -20 '$frames' | awk '{print \$2}' | sort -u | wc -l) -eq 1 ] && [ \$(wc -l <'$frames') -ge 20 ]" ||
        failed "the board never came to rest"
    rest=$(lastFrame | awk '{print $2}')

    # What the accessibility bus says of the focus, as any assistive program hears it. Only roles and
    # names are read: that asks no toolkit to build anything.
    startFixture "$home/focus.log" listening /usr/bin/python3 -u - <<'PY'
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
def heard(event):
    if event.detail1:
        try:
            print("focus", event.source.get_role_name(), event.source.get_application().get_name(), flush=True)
        except Exception:
            pass
listener = Atspi.EventListener.new(heard)
listener.register("object:state-changed:focused")
print("listening", flush=True)
Atspi.event_main()
PY
    local focusLog=$fixturePid

    say "== chromium"
    cat >"$home/login.html" <<'EOF'
<!doctype html><title>Login</title>
<label>Name <input type="text" autofocus></label><br>
<label>Password <input type="password"></label>
EOF
    local sandbox=()
    [ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
    chromium "${sandbox[@]}" --no-first-run --disable-background-networking --disable-component-update \
        --disable-sync --user-data-dir="$home/chromium" --window-position=0,0 --window-size=700,300 \
        "file://$home/login.html" >"$home/chromium.log" 2>&1 &
    local browser=$!
    atExit="$atExit; kill $browser 2>/dev/null"
    browserShown() { xdotool search --onlyvisible --name '^Login - Chromium$' >/dev/null 2>&1; }
    browserEnded() { ! kill -0 "$1" 2>/dev/null; }
    waitFor 90 bash -c "xdotool search --onlyvisible --name '^Login - Chromium\$' >/dev/null 2>&1 || ! kill -0 $browser 2>/dev/null"
    if ! browserShown; then
        failed "chromium never showed its window: $(tail -n 5 "$home/chromium.log")"
    else
        local window
        window=$(xdotool search --onlyvisible --name '^Login - Chromium$' | head -1)
        waitFor 20 bash -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $window ]" || failed "chromium never came to the front"
        # The page's text field has the focus once the program has asked Chromium for its page.
        waitFor 30 focusHeard entry Chromium || failed "the bus never said that the text field has the focus"
        waitFor 20 restNow || failed "the board and the pill never came to rest in chromium"
        local first=$(($(frameCount) + 1))
        keys down:k
        waitFor 10 litSince "$first" || failed "chromium's text field: the key held lit no cap"
        afterFrames 3
        keys up:k
        waitFor 20 restNow || failed "the board and the pill never came to rest after the text field"

        tap Tab
        waitFor 20 focusHeard "password text" Chromium || failed "the bus never said that the password field has the focus"
        local width
        # The chip names the application as its desktop entry does (as the cheatsheets do).
        width=$(statusChipWidth "Chromium Web Browser")
        waitFor 20 statusAlone "$width" || failed "chromium's password field never brought the status chip"
        holdHidden "chromium's password field" k "$width"
    fi
    kill $browser 2>/dev/null
    wait $browser 2>/dev/null

    say "== zenity"
    zenity --password --title "Unlock" >"$home/zenity.out" 2>"$home/zenity.log" &
    local dialog=$!
    waitFor 30 focusHeard "password text" zenity || failed "zenity's password field never had the focus: $(tail -n 3 "$home/zenity.log")"
    width=$(statusChipWidth zenity)
    waitFor 20 statusAlone "$width" || failed "zenity's password field never brought the status chip"
    holdHidden "zenity's password field" k "$width"
    tap Return
    waitFor 20 bash -c "! kill -0 $dialog 2>/dev/null" || failed "zenity never took the Enter"
    [ "$(cat "$home/zenity.out")" = k ] || failed "zenity got the password '$(cat "$home/zenity.out")', not the key held"

    kill $focusLog 2>/dev/null
    touch "$stop"
    wait $recorder
    kill -TERM $pid
    waitFor 20 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 20 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session keys frameCount lastFrame afterFrames tap restNow statusChipWidth statusAlone litSince \
    holdHidden focusHeard
export app probe home here fail frames stop
testBus bash -c 'session; exit $fail'
exit $?
