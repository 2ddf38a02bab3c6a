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
# keyspec: canonical written form of key sequences
expect keyspec-canon-order "shift+cmd+k" 0 -- "$probe" keyspec canon CMD+Shift+K
expect keyspec-canon-alt "opt+x" 0 -- "$probe" keyspec canon alt+x
expect keyspec-canon-plus "cmd+plus" 0 -- "$probe" keyspec canon cmd+PLUS
expect keyspec-canon-bracket "cmd+[KeyK]" 0 -- "$probe" keyspec canon "cmd+[keyk]"
expect keyspec-canon-delete "cmd+forwarddelete" 0 -- "$probe" keyspec canon "cmd+[Delete]"
expect keyspec-canon-chord "cmd+k cmd+l" 0 -- "$probe" keyspec canon "cmd+k cmd+l"
expect keyspec-canon-backtab "shift+tab" 0 -- "$probe" keyspec canon "⇤"
expect keyspec-refused-empty-step "error" 1 -- "$probe" keyspec canon "cmd+k  cmd+l"
expect keyspec-refused-plus "error" 1 -- "$probe" keyspec canon "cmd++"
expect keyspec-refused-three-steps "error" 1 -- "$probe" keyspec canon "a b c"
expect keyspec-refused-unknown-key "error" 1 -- "$probe" keyspec canon "cmd+[nosuchkey]"
expect keyspec-refused-empty "error" 1 -- "$probe" keyspec canon ""
expect keyspec-usage-missing-text "" 1 -- "$probe" keyspec canon
expect keyspec-usage-extra-argument "" 1 -- "$probe" keyspec canon cmd+k extra
expect keyspec-usage-unknown-verb "" 1 -- "$probe" keyspec format cmd+k
expect keyspec-usage-on-stderr "1" 0 -- bash -c '"$1" keyspec 2>&1 >/dev/null | grep -c "^usage: orvanta-probe keyspec canon TEXT$"' _ "$probe"
expect geometry-size-and-iso-enter-frame 2 0 -- bash -c '"$1" geometry macBook iso | grep -o -F -e "{\"size\":[14.5,5.62],\"caps\":[" -e "{\"key\":\"Enter\",\"frame\":[13.5,1.62,1,2]," | wc -l' _ "$probe"
expect geometry-unknown-model "" 1 -- "$probe" geometry laptop ansi
exit $fail
