#!/usr/bin/env bash
# The status menu opened from the board's grip on a desktop without a tray, with an editor in front (whose
# items the menu gains as it opens: the cheatsheet's, the profiles'), lies beside the board, never over
# it, and the board stays on screen while it is open: the first opening of a run and the two after it,
# at a scale of 1 on the test's display and at a scale of 2 (a 2560x1600 X server of the test's own, Xft.dpi
# 192), where the screen leaves room for the menu only right beside the board. Read from the X server's
# windows and the screen (GetImage of the root window).
# ORVANTA_SCREENSHOTS=FOLDER keeps the screen's pictures.
# Usage: grip_menu_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo xrdb mousepad Xvfb
needDisplay

picture() { [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/grip_menu_$1.png"; return 0; }
# menuFrame: "x y width height" of the program's menu on screen.
menuFrame() {
    local id
    for id in $(xwininfo -root -children | awk '/"Orvanta": \("Orvanta" "Orvanta"\)/ {print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        windowBox "$id"
        return
    done
}

# compositing: the owner of the screen's compositing manager selection, if any.
compositing() { python3 - <<'PY'
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = ctypes.c_void_p(x.XOpenDisplay(None))
owner = x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_WM_CM_S0", 0))
print(owner if owner else "")
PY
}

# session SCALE: three openings of the grip's menu in one run.
session() {
    local scale=$1 pids=()
    startWindowManager || return
    mousepad >/dev/null 2>&1 &
    pids+=($!)
    waitFor 15 bash -c 'xdotool search --onlyvisible --class mousepad >/dev/null 2>&1' || failed "mousepad never showed"
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "$scale: the board never showed"; cat "$home/app.log"; return; }
    started "$home/app.log" || failed "$scale: the program never said its start was over"
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --class mousepad | head -1)" 2>/dev/null
    local board bx by bw bh
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    local opening from frame
    for opening in 1 2 3; do
        from=$(logLines "$home/app.log")
        openGripMenu "$bx" "$by" "$bw" "$bh" || continue
        waitFor 10 menuOpen || { failed "scale $scale, opening $opening: no menu opened"; continue; }
        # Judged once the program has looked at the menu in front.
        waitFor 10 logged "$home/app.log" "$from" 'windows of ours in front: 1' ||
            failed "scale $scale, opening $opening: the program never looked at the menu"
        frame=$(menuFrame)
        say "scale $scale, opening $opening: the menu at $frame, the board at $bx $by ${bw}x$bh"
        # The board's shape is what it draws where no compositing manager runs; with one, its window is
        # the whole room it keeps, and only the board's staying on screen tells.
        if [ -z "$(compositing)" ]; then
            overlap "$frame" "$bx $by $bw $bh" && failed "scale $scale, opening $opening: the menu lies over the board"
        fi
        boardShown || failed "scale $scale, opening $opening: the board left the screen for a menu beside it"
        picture "scale${scale}_$opening"
        xdotool key Escape
        waitFor 10 bash -c '! menuOpen' || failed "scale $scale, opening $opening: the menu did not close"
        moveTo 5 5
        waitFor 10 boardShown || failed "scale $scale, opening $opening: the board did not come back"
    done
    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stopWindowManager
}

export -f session picture menuFrame pixel compositing
export app here fail

privateHome config/orvanta
welcomeDone
export home
testBus bash -c 'session 1; exit $fail' || fail=1

# At a scale of 2, on a server of its own, in a fresh home.
closeSession
privateHome config/orvanta
welcomeDone
export home
Xvfb -displayfd 3 -screen 0 2560x1600x24 -noreset -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
xvfb=$!
atExit="kill $xvfb 2>/dev/null"
waitFor 20 grep -q '[0-9]' "$home/display" || cannotRun "Xvfb did not start: $(cat "$home/xvfb.log")"
export DISPLAY=:$(tr -dc 0-9 <"$home/display")
echo "Xft.dpi: 192" | xrdb -nocpp -merge || cannotRun "xrdb cannot set Xft.dpi"
testBus bash -c 'session 2; exit $fail' || fail=1
exit $fail
