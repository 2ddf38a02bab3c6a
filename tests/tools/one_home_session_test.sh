#!/usr/bin/env bash
# One program per home, whatever bus a start reaches: with the program running on its own session bus, a
# start on another bus, one with no bus and one on the same bus while the first does not answer are each
# refused with a sentence and a non-zero status, and the first goes on running with its files. The
# home's name among the machine's sockets, which anyone may bind, keeps no start from running when
# another user holds it.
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
export -f refusedStart otherBus noBus sameBus testBus cannotRun
export app home sentence

session() {
    "$app" >"$home/first.log" 2>&1 &
    first=$!
    export first
    waitFor 30 owned || { failed "the first start never took the session name"; cat "$home/first.log"; kill -9 $first; return; }
    waitFor 20 boardShown || failed "the board never showed"

    # The name the program holds for its home among the machine's sockets: its socket's, by inode.
    local inode
    for inode in $(find /proc/$first/fd -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n'); do
        name=$(awk -v inode="$inode" '$7 == inode && $8 ~ /^@com[.]brindlewick[.]orvanta[.]home-/ {print substr($8, 2)}' /proc/net/unix)
        [ -n "$name" ] && break
    done
    [[ $name == com.brindlewick.orvanta.home-$(id -u)-* ]] || failed "the home's name is not this user's: [$name]"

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

    # Another user binds the home's name and listens there: a start passes it over, says so and runs.
    [ $fail = 0 ] && [ -n "$name" ] || return
    [ "$(id -u)" = 0 ] || cannotRun "binding the home's name as another user needs root (setpriv)"
    mkfifo "$home/stranger.in"
    setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + sys.argv[1])
s.listen(1)
print("ready", flush=True)
sys.stdin.read()' "$name" <"$home/stranger.in" >"$home/stranger.out" 2>&1 &
    local stranger=$!
    exec 8>"$home/stranger.in"
    waitFor 10 grep -q '^ready' "$home/stranger.out" || failed "the other user could not bind the name: $(cat "$home/stranger.out")"
    "$app" >"$home/beside.log" 2>&1 &
    local beside=$!
    waitFor 30 boardShown || { failed "with another user on the home's name, the start showed no board"; cat "$home/beside.log"; }
    grep -q "held by a process of another user (uid $(id -u nobody)); passed over" "$home/beside.log" ||
        failed "the start did not say it passed the other user over: $(grep -i 'home' "$home/beside.log")"
    kill -TERM $beside
    waitFor 30 bash -c "! kill -0 $beside 2>/dev/null" || kill -9 $beside
    wait $beside
    exec 8>&-
    wait $stranger
}

export -f session
export fail
testBus bash -c 'session; exit $fail'
exit $?
