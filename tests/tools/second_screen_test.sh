#!/usr/bin/env bash
# A second start made on another X screen of the program's display (DISPLAY=:N.1 while the program runs
# on :N.0, an X server of the test's own with two screens and no tray) opens Settings on that screen,
# where the person who started it is, and a start on the first screen brings it back there. Read from
# each screen's window tree.
# Usage: second_screen_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools Xvfb openbox xdotool xwininfo

privateHome config/orvanta
welcomeDone
export home
Xvfb -displayfd 3 -screen 0 1280x800x24 -screen 1 1024x768x24 -noreset -nolisten tcp 3>"$home/display" \
    2>"$home/xvfb.log" &
xvfb=$!
atExit="kill $xvfb 2>/dev/null"
waitFor 20 grep -q '[0-9]' "$home/display" || cannotRun "Xvfb did not start: $(cat "$home/xvfb.log")"
server=:$(tr -dc 0-9 <"$home/display")
export server

# settingsOn SCREEN: Settings is shown on that X screen of the server.
settingsOn() {
    DISPLAY=$server.$1 xwininfo -root -tree 2>/dev/null | grep -q '"General — Orvanta"' || return 1
    local id
    id=$(DISPLAY=$server.$1 xwininfo -root -tree | awk '/"General — Orvanta"/ {print $1; exit}')
    DISPLAY=$server.$1 xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}

session() {
    export DISPLAY=$server.0
    startWindowManager || return
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; return; }
    started "$home/app.log" || failed "the program never said its start was over"

    DISPLAY=$server.1 "$app" >"$home/second.log" 2>&1 || failed "the start on the second screen failed: $(cat "$home/second.log")"
    waitFor 20 settingsOn 1 || failed "a start on the second screen opened no Settings there"
    settingsOn 0 && failed "a start on the second screen opened Settings on the first"

    DISPLAY=$server.0 "$app" >"$home/third.log" 2>&1 || failed "the start on the first screen failed: $(cat "$home/third.log")"
    waitFor 20 settingsOn 0 || failed "a start on the first screen did not bring Settings back there"

    kill -TERM $appPid
    waitFor 10 bash -c "! kill -0 $appPid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $appPid; }
    wait $appPid
    stopWindowManager
}

export -f session settingsOn
export app here fail
testBus bash -c 'session; exit $fail'
exit $?
