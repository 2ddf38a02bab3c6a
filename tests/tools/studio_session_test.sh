#!/usr/bin/env bash
# The Theme Studio opened as a person opens it, on the X display of the test run with a window manager
# and a session bus of its own: a theme file handed to the running program opens the Studio. Its window
# must leave the always-on-top board and pill clear, also when the pill pops up as the person types to
# try the theme, so that the tray's tiles can be clicked at once.
# Usage: studio_session_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo
needDisplay

openSession


session() {
    local pids=()
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1

    # A theme file opened with the program lands among the person's themes and opens in the Studio.
    cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
    local from
    from=$(logLines "$home/app.log")
    "$app" "$home/Harbour.orvantatheme" >"$home/second.log" 2>&1
    studioShown() { [ -n "$(shown '^Theme Studio$')" ]; }
    waitFor 20 studioShown || { failed "the Studio never opened"; cat "$home/app.log"; }
    # Judged once the program has looked at the Studio in front, as its log says.
    waitFor 10 logged "$home/app.log" "$from" "windows of ours in front: 1," ||
        failed "the program never saw the Studio in front"
    local studio board
    studio=$(shown '^Theme Studio$')
    board=$(shown '^Orvanta Keyboard$')
    say "studio: $(managedFrame "$studio")"
    [ -n "$board" ] && say "board: $(seen "$board")"
    if [ -n "$board" ] && overlap "$(managedFrame "$studio")" "$(seen "$board")"; then
        failed "the Studio opened under the board"
    fi

    # Typing to try the theme brings the pill up; it must not come over the Studio either.
    xdotool windowactivate --sync "$studio" 2>/dev/null
    from=$(logLines "$home/app.log")
    xdotool type --delay 80 "try the pill"
    # Judged once the program has handled the typed keys: it says so for the first while it stands aside
    # for the Studio, and the pill then shows them.
    keysHandled() { logged "$home/app.log" "$from" "a key came while the overlay stands aside" || [ -n "$(shown '^Orvanta Pill$')" ]; }
    waitFor 10 keysHandled || failed "the program never handled the keys typed in the Studio"
    local pill
    pill=$(shown '^Orvanta Pill$')
    [ -n "$pill" ] && say "pill: $(seen "$pill")"
    if [ -n "$pill" ] && overlap "$(managedFrame "$studio")" "$(seen "$pill")"; then
        failed "the pill came up over the Studio"
    fi

    quit "$appPid" "after trying the theme"

    # A quit while the Studio draws its library's pictures (it has only just opened, and draws some seventy
    # one by one): the drawing stops with the program, which ends cleanly. Most of the pictures are of
    # themes with handwritten legends in a family this machine lacks, the slowest to lay out, so that the
    # quit comes while one is being drawn.
    local n
    for n in $(seq 1 30); do
        sed -e "s/\"id\": \"mine-0a1b2c3d\"/\"id\": \"mine-hand$n\"/" -e "s/\"name\": \"Harbour at Night\"/\"name\": \"Hand $n\"/" \
            -e 's/"font": "rounded"/"font": "handwritten"/' "$here/../data/theme/rich.orvantatheme" \
            >"$XDG_DATA_HOME/Orvanta/Themes/Hand $n.orvantatheme"
    done
    "$app" >"$home/app.log" 2>&1 &
    appPid=$!
    waitFor 30 boardShown || { failed "the board never showed again"; cat "$home/app.log"; }
    cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour Two.orvantatheme"
    "$app" "$home/Harbour Two.orvantatheme" >"$home/second.log" 2>&1
    waitFor 20 studioShown || { failed "the Studio never opened again"; cat "$home/app.log"; }
    quit "$appPid" "while the Studio draws its pictures"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
# quit PID WHEN: SIGTERM ends the program with status 0 and no sanitizer report; it is given time for a
# loaded machine and the leak scan, and killed when it hangs.
quit() {
    kill -TERM "$1"
    waitFor 30 bash -c "! kill -0 $1 2>/dev/null" || { failed "still running 30 s after SIGTERM $2"; kill -9 "$1"; }
    wait "$1"
    local status=$?
    [ $status = 0 ] || failed "exit status $status after SIGTERM $2"
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$home/app.log"; then
        failed "a sanitizer report at the quit $2"
        grep -A30 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$home/app.log" | head -60
    fi
}
export -f session quit
export app here home fail
testBus bash -c 'session; exit $fail'
exit $?
