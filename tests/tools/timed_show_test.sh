#!/usr/bin/env bash
# A timed showing from the orvanta tool (`orvanta show --seconds 1`) leaves the overlay as it was, and the
# next start puts something on screen on a desktop without a tray: the board when it was shown, the
# settings when the person had hidden it (a tray icon that no tray host shows counts for nothing). Read from
# the windows on the screen; that a showing left the board is judged once the program's log says the showing
# ended, and what a start shows once it says the start is over.
# Usage: timed_show_test.sh ORVANTA
set -u
app=$1
tool=$(dirname "$app")/Helpers/orvanta
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool
[ -x "$tool" ] || { echo "FAIL the bundle has no $tool"; exit 1; }
needDisplay

openSession

# Whether a window of the program other than the board is on screen (the settings open on the General pane).
settingsShown() { xdotool search --onlyvisible --name '^General .+ Orvanta$' >/dev/null 2>&1; }

# restart CASE: stops the program and starts it again as a person does, then waits for its windows.
restart() {
    kill -TERM $appPid
    wait $appPid
    "$app" >"$home/app.log.$1" 2>&1 &
    appPid=$!
    waitFor 20 owned || failed "$1: the program did not start again"
    started "$home/app.log.$1" || failed "$1: the program never said its start was over"
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }

    # Shown before: the board stays after the showing ends, and shows at the next start.
    local from
    from=$(logLines "$home/app.log")
    "$tool" show --seconds 1 || failed "the tool refused a timed showing"
    waitFor 10 logged "$home/app.log" "$from" "the timed showing ended" || failed "the timed showing never ended"
    logged "$home/app.log" "$from" "the timed showing ended: the overlay stays" && boardShown ||
        failed "a timed showing of a shown board hid it when it ended"
    restart "shown"
    waitFor 10 boardShown || failed "after a timed showing of a shown board, the next start showed no board"

    # Hidden by the person: the showing ends hidden, and the next start, with nothing else to show,
    # opens the settings.
    "$tool" hide || failed "the tool refused to hide"
    waitFor 5 boardGone || failed "the board did not hide"
    "$tool" show --seconds 1 || failed "the tool refused a timed showing"
    waitFor 5 boardShown || failed "a timed showing did not show the hidden board"
    waitFor 5 boardGone || failed "a timed showing did not end"
    restart "hidden"
    waitFor 10 bash -c 'boardShown || settingsShown' ||
        failed "after a timed showing of a hidden board, the next start on a desktop without a tray showed nothing"

    kill -TERM $appPid
    wait $appPid 2>/dev/null
}

export -f session restart settingsShown
export app tool home fail
testBus bash -c 'session; exit $fail'
exit $?
