#!/usr/bin/env bash
# Holding Alt in the running program, on the X display of the test run with a fresh home: Alt types no
# characters on X11, so the board must not turn to the blank legends of level three while it is held; it
# shows Alt's cheatsheet, whose other keys keep their legends here (Other keys: Visible). The board's light
# pixels (its legends, on the dark default theme) are counted at rest and with Alt held by a real key press.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools xdotool xwd
needDisplay

openSession --no-window-manager
# The person chose to keep the legends of keys without a shortcut, so a cheatsheet with none keeps every
# legend in sight.
storeValue overlay.v1 '{"visible": true, "mode": "keyboard",
    "cheatsheets": {"fill": "visible", "optionHold": "characters", "holdDelay": 0.2}}'

# light FILE: the light pixels of a picture xwd_stats.py wrote down.
light() { sed 's/.*"light": \([0-9]*\).*/\1/' "$1" 2>/dev/null || echo 0; }

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; return; }
    local board
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    python3 "$here/xwd_stats.py" "$board" "$home/rest.json" --above 1000 --within 10 ||
        failed "the board's legends never showed"
    local rest
    rest=$(light "$home/rest.json")

    local from
    from=$(logLines "$home/app.log")
    xdotool keydown alt
    # Judged once the program says Alt's cheatsheet is on the board, past the hold delay.
    waitFor 10 logged "$home/app.log" "$from" "the board's face: a cheatsheet" ||
        failed "holding Alt never brought its cheatsheet"
    python3 "$here/xwd_stats.py" "$board" "$home/alt.json"
    xdotool keyup alt
    local held
    held=$(light "$home/alt.json")
    say "light pixels at rest $rest, with Alt held $held"
    [ "$held" -ge $((rest * 8 / 10)) ] || failed "holding Alt took the legends off the board ($held of $rest light pixels)"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home/rest.json.xwd" "$home/alt.json.xwd" "$ORVANTA_SCREENSHOTS"/

    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session light
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
