#!/usr/bin/env bash
# One program per home, whatever bus a start reaches: with the program running on its own session bus, a
# start on another bus, one with no bus and one on the same bus while the first does not answer are each
# refused with a sentence and a non-zero status, and the first goes on running with its files.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --no-window-manager
needDisplay

sentence='Orvanta is already running for this home and did not answer'

# refusedStart NAME COMMAND...: a second start of the same home made by the command is refused.
refusedStart() {
    local name=$1
    shift
    local log=$home/$name.log
    "$@" >"$log" 2>&1
    local status=$?
    [ $status != 0 ] || failed "$name: the second start exited 0"
    [ $status != 124 ] || failed "$name: the second start did not end"
    grep -q "^$sentence" "$log" || { failed "$name: the second start did not say why"; cat "$log"; }
    kill -0 "$first" 2>/dev/null || failed "$name: the first program went away"
}
# The second start inside a session bus of its own.
otherBus() { testBus timeout 60 "$app" orvanta://show; }
noBus() { DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus timeout 60 "$app" orvanta://show; }
sameBus() { timeout 60 "$app" orvanta://show; }
export -f refusedStart otherBus noBus sameBus testBus
export app home sentence

session() {
    "$app" >"$home/first.log" 2>&1 &
    first=$!
    export first
    waitFor 30 owned || { failed "the first start never took the session name"; cat "$home/first.log"; kill -9 $first; return; }
    waitFor 20 boardShown || failed "the board never showed"

    refusedStart "another bus" otherBus
    refusedStart "no bus" noBus
    # The first hangs: the hand-over waits out its time, and the start is refused rather than running.
    kill -STOP $first
    refusedStart "no answer" sameBus
    kill -CONT $first
    owned || failed "the first program lost its session name"
    grep -q "$sentence" "$home/first.log" && failed "the first program said it was refused"

    kill -TERM $first
    waitFor 30 bash -c "! kill -0 $first 2>/dev/null" || { failed "still running 30 s after SIGTERM"; kill -9 $first; }
    wait $first
    local status=$?
    [ $status = 0 ] || { failed "exit status of the first after SIGTERM: $status"; cat "$home/first.log"; }

    # With the first gone the home is free again, also for a start without a bus.
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus "$app" >"$home/after.log" 2>&1 &
    local after=$!
    waitFor 20 boardShown || { failed "a start after the first ended showed no board"; cat "$home/after.log"; }
    kill -TERM $after
    waitFor 30 bash -c "! kill -0 $after 2>/dev/null" || kill -9 $after
    wait $after
}

export -f session
export fail
testBus bash -c 'session; exit $fail'
exit $?
