#!/usr/bin/env bash
# Held keys in the running program with the pill alone, on the X display of the test run with a fresh home,
# keys held by XTest as a keyboard holds them while the server repeats them: a held letter goes on typing in
# the pill, so its light pixels (the letters, on the dark default theme) grow; a held shortcut or special
# key keeps its one chip on screen, unchanged, past the time after which the pill's chips fade.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools xdotool xwd
needDisplay

openSession --no-window-manager
# Chips fade a second after their last touch: a held key's chip that only its press touched is gone long
# before the key is let go.
storeValue overlay.v1 '{"visible": true, "mode": "pill", "pill": {"fadeAfter": 1.0}}'

# rate DELAY INTERVAL: the server repeats a held key after DELAY ms, every INTERVAL ms.
rate() {
    python3 - "$1" "$2" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
x.XkbSetAutoRepeatRate(d, 0x100, int(sys.argv[1]), int(sys.argv[2]))
x.XAutoRepeatOn(d)
x.XSync(d, 0)
x.XCloseDisplay(d)
PY
}

pillWindow() { xdotool search --onlyvisible --name '^Orvanta Pill$' 2>/dev/null | head -1; }
pillShown() { [ -n "$(pillWindow)" ]; }
pillGone() { [ -z "$(pillWindow)" ]; }
# shot NAME: the pill's window as it is now, in NAME.xwd (nothing when it is not on screen). Python starts
# too slowly on a loaded machine to count the pixels at once: light does that afterwards.
shot() {
    local window
    window=$(pillWindow)
    [ -n "$window" ] && xwd -silent -id "$window" >"$home/$1.xwd" 2>/dev/null || : >"$home/$1.xwd"
}
# light NAME...: the light pixels (the letters, on the dark default theme) of each shot, one a line.
light() {
    python3 - "$@" <<'PY'
import os, struct, sys
ABOVE = bytes(1 if b > 160 else 0 for b in range(256))
for name in sys.argv[1:]:
    data = open(os.path.join(os.environ["home"], name + ".xwd"), "rb").read()
    if len(data) < 100:
        print(0)
        continue
    h = struct.unpack(">25I", data[:100])
    header_size, width, height, bpp, bytes_per_line, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
    n = bpp // 8
    off = header_size + ncolors * 12
    count = 0
    for y in range(height):
        line = data[off + y * bytes_per_line: off + y * bytes_per_line + width * n].translate(ABOVE)
        both = int.from_bytes(line[0::n], "little") & int.from_bytes(line[1::n], "little")
        count += (both & int.from_bytes(line[2::n], "little")).bit_count()
    print(count)
PY
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    # The pill comes with the first key the program hears; until it listens, keys go unheard.
    local tries=0 shown=false
    while [ $tries -lt 30 ]; do
        xdotool key q
        waitFor 1 pillShown && { shown=true; break; }
        tries=$((tries + 1))
    done
    $shown || { failed "the pill never showed"; cat "$home/app.log"; kill $pid; return; }
    waitFor 10 pillGone || failed "the pill's chip never faded"

    # A held letter types again at each repeat: one X before the first repeat, many a second later.
    rate 1000 50
    local from
    from=$(logLines "$home/app.log")
    xdotool keydown x
    waitFor 3 pillShown || failed "holding X brought no letter to the pill"
    sleep 0.25
    shot letter-early
    # Once the program says the repeats went on past the time the press's chip would have left by.
    waitFor 10 logged "$home/app.log" "$from" "a held key repeats past its chip's time" ||
        failed "holding X: the program heard no repeats past the chip's time"
    shot letter-late
    xdotool keyup x
    local figures early late
    figures=($(light letter-early letter-late))
    early=${figures[0]} late=${figures[1]}
    say "X held: light pixels of the pill at first $early, past the chip's time $late"
    [ "$early" -gt 0 ] && [ "$late" -ge $((early * 3)) ] ||
        failed "the typed text did not grow while X was held ($early, then $late)"
    waitFor 10 pillGone || failed "the typed text never faded"

    # A held shortcut and a held special key: one chip, the same picture throughout, still there long after
    # a chip touched only by the press would have faded. The first repeat comes before that.
    rate 500 50
    local keys
    for keys in ctrl+z BackSpace; do
        from=$(logLines "$home/app.log")
        xdotool keydown $keys
        waitFor 3 pillShown || failed "holding $keys brought no chip to the pill"
        # Once the chip is fully in.
        sleep 0.5
        shot "$keys-early"
        # Once the program says the repeats went on past the time the press's chip would have left by:
        # a chip they did not keep is gone then, and chips they added are there.
        waitFor 10 logged "$home/app.log" "$from" "a held key repeats past its chip's time" ||
            failed "holding $keys: the program heard no repeats past the chip's time"
        shot "$keys-late"
        xdotool keyup $keys
        figures=($(light "$keys-early" "$keys-late"))
        early=${figures[0]} late=${figures[1]}
        say "$keys held: light pixels of the pill at first $early, past the chip's time $late"
        [ "$early" -gt 0 ] && [ "$late" -ge $((early * 9 / 10)) ] && [ "$late" -le $((early * 11 / 10)) ] ||
            failed "the chip of a held $keys did not stay as it was ($early, then $late)"
        waitFor 10 pillGone || failed "the chip of $keys never faded"
    done
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home"/*.xwd "$ORVANTA_SCREENSHOTS"/

    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session rate light shot pillWindow pillShown pillGone
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
