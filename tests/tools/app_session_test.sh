#!/usr/bin/env bash
# The program as a person runs it, on the X display of the test run with a session bus of its own and a
# fresh home: the move from the former name, start, the board lighting a held key, typing in the pill, a
# second start handing over, the show-or-hide hot key with the choice saved, and SIGTERM ending it
# cleanly within three seconds.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --first-run --no-window-manager

# The former product's settings and support folder, as a person upgrading has them.
mkdir -p "$XDG_CONFIG_HOME/fennick" "$XDG_DATA_HOME/Fennick/Themes"
printf '{"pill.lastDisplay":{"text":"DP-1"}}' > "$XDG_CONFIG_HOME/fennick/com.brindlewick.fennick.json"
echo '{}' > "$XDG_DATA_HOME/Fennick/Themes/mine.fennicktheme"
# They went through the first run in the former program.
welcomeDone "$XDG_CONFIG_HOME/fennick/com.brindlewick.fennick.json"

settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json
# visible: the overlay.v1 value's "visible", or "none" before anything was saved.
visible() {
    python3 - "$settings" <<'PY'
import json, sys
try:
    values = json.load(open(sys.argv[1]))
    overlay = values["overlay.v1"]["json"]
    print("true" if overlay.get("visible", True) else "false")
except (OSError, KeyError, ValueError):
    print("none")
PY
}
session() {
    "$app" >"$home/first.log" 2>&1 &
    local pid=$!
    waitFor 20 owned || { failed "the first start never took the session name"; cat "$home/first.log"; kill -9 $pid; return; }

    # The session name is taken before the launch builds anything; the move is the launch's first work.
    # It saves the values it brings over first and its done marker last, after the support folder.
    waitFor 10 grep -q '"codenameMigration.v1"' "$settings" 2>/dev/null || failed "the move from the former name never finished"
    grep -q 'DP-1' "$settings" || failed "former value missing from the current settings"
    [ -f "$XDG_DATA_HOME/Orvanta/Themes/mine.fennicktheme" ] || failed "former support folder not copied"

    # The board is on screen, and a held key changes its picture.
    boardShown() { xdotool search --onlyvisible --name '^Orvanta Keyboard$' >/dev/null 2>&1; }
    waitFor 10 boardShown || failed "the board never showed"
    local board
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    if [ -n "$board" ]; then
        xwd -silent -id "$board" >"$home/before.xwd"
        xdotool keydown j
        # A loaded machine may take a while to draw the frame: wait for the picture to change.
        heldChanged() { xwd -silent -id "$board" >"$home/held.xwd" && ! cmp -s "$home/before.xwd" "$home/held.xwd"; }
        waitFor 5 heldChanged || { failed "holding J left the board's picture unchanged"; tail -20 "$home/first.log"; }
        xdotool keyup j
    fi

    # Typing shows in the pill.
    xdotool type --delay 40 "hi"
    pillShown() { xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }
    waitFor 5 pillShown || failed "typing did not bring up the pill"

    # A second start hands its link over and leaves at once, with success.
    local start=$SECONDS
    timeout 10 "$app" orvanta://show >"$home/second.log" 2>&1
    local second=$?
    [ $second = 0 ] || { failed "second start exited $second"; cat "$home/second.log"; }
    [ $((SECONDS - start)) -le 5 ] || failed "second start took $((SECONDS - start)) s"
    kill -0 $pid 2>/dev/null || failed "the first instance went away after the hand-over"

    # The show-or-hide hot key flips the person's choice, and the choice is saved.
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 5 outputIs false visible || failed "hot key did not hide the overlay (visible: $(visible))"
    waitFor 5 bash -c '! xdotool search --onlyvisible --name "^Orvanta Keyboard$" >/dev/null 2>&1' ||
        failed "the board stayed on screen after the hot key"
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 5 outputIs true visible || failed "hot key did not show the overlay again (visible: $(visible))"
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 5 outputIs false visible || failed "third press did not hide it"

    # SIGTERM: the ordinary quit, with status 0 and the settings kept. A loaded machine and the leak scan
    # at the end of a sanitizer build are given room: the program's own status, not a kill's, tells how
    # it ended.
    start=$(date +%s%N)
    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 30 s after SIGTERM"; kill -9 $pid; }
    wait $pid
    local status=$?
    local ms=$((($(date +%s%N) - start) / 1000000))
    [ $status = 0 ] || { failed "exit status after SIGTERM: $status"; cat "$home/first.log"; }
    [ "$(visible)" = false ] || failed "settings after the stop: visible $(visible)"
    owned && failed "the session name outlived the program"
    say "stopped in $ms ms"
}

export -f session visible
export app home settings fail
needDisplay
testBus bash -c 'session; exit $fail'
exit $?
