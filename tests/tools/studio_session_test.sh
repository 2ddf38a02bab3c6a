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

privateHome
welcomeDone


session() {
    local pids=()
    openbox >"$home/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    sleep 1

    # A theme file opened with the program lands among the person's themes and opens in the Studio.
    cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
    "$app" "$home/Harbour.orvantatheme" >"$home/second.log" 2>&1
    studioShown() { [ -n "$(shown '^Theme Studio$')" ]; }
    waitFor 20 studioShown || { failed "the Studio never opened"; cat "$home/app.log"; }
    sleep 1.5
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
    xdotool type --delay 80 "try the pill"
    sleep 0.3
    local pill
    pill=$(shown '^Orvanta Pill$')
    [ -n "$pill" ] && say "pill: $(seen "$pill")"
    if [ -n "$pill" ] && overlap "$(managedFrame "$studio")" "$(seen "$pill")"; then
        failed "the pill came up over the Studio"
    fi

    kill -TERM "$appPid"
    wait "$appPid"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
export -f session
export app here home fail
dbus-run-session -- bash -c 'session; exit $fail'
exit $?
