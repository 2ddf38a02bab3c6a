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
# replay: key state, face state and pill driven by JSON lines
replay_lines='{"t":1,"event":{"keyDown":{"key":"KeyH","isRepeat":false,"flags":256}}}
{"t":1.125,"event":{"keyUp":{"key":"KeyH","flags":256}}}
{"t":1.25,"event":{"keyDown":{"key":"KeyI","isRepeat":false,"flags":256}}}
{"t":1.375,"event":{"keyUp":{"key":"KeyI","flags":256}}}
{"t":2,"event":{"flagsChanged":{"key":"MetaLeft","flags":1048840}}}
{"t":2.5,"tick":true,"down":["MetaLeft"]}
{"t":2.625,"event":{"keyDown":{"key":"KeyK","isRepeat":false,"flags":1048840}}}'
replay_out=$(printf '%s\n' "$replay_lines" | "$probe" replay)
expect replay-one-line-per-input 7 0 -- bash -c 'printf "%s\n" "$1" | wc -l' _ "$replay_out"
expect replay-typing-run 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 4p | grep -c -F "\"typing\":\"hi\""' _ "$replay_out"
expect replay-held-command 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 5p | grep -c -F "\"pressed\":[\"MetaLeft\"]"' _ "$replay_out"
expect replay-cheatsheet-after-hold 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 6p | grep -c -F "\"kind\":\"cheatsheet\""' _ "$replay_out"
expect replay-shortcut-chip 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 7p | grep -c -F "\"keycaps\":[{\"text\":\"⌘\"},{\"text\":\"K\"}],\"kind\":\"shortcut\""' _ "$replay_out"
expect replay-bad-line '{"error":"not a JSON object"}' 1 -- bash -c 'echo "nope" | "$1" replay' _ "$probe"
exit $fail
