#!/usr/bin/env bash
# Drives orvanta-probe the way outside checks do and compares its exact answers.
set -u
probe=$1
fail=0
expect() {  # expect NAME WANTED_OUTPUT WANTED_STATUS -- command...
    local name=$1 want=$2 wantStatus=$3
    shift 4
    local got status
    got=$("$@" 2>/dev/null)
    status=$?
    if [ "$got" != "$want" ] || [ "$status" != "$wantStatus" ]; then
        echo "FAIL $name: got [$got] status $status, wanted [$want] status $wantStatus"
        fail=1
    fi
}
expect help-lists-subcommands "$("$probe" --help | grep -c -E '^  (keyspec|replay|geometry)')" 0 -- echo 3
exit $fail
