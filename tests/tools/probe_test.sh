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
expect keyspec-canon-linux "opt+cmd+t" 0 -- "$probe" keyspec canon super+alt+t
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
expect replay-shortcut-chip 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 7p | grep -c -F "\"keycaps\":[{\"text\":\"Super\"},{\"text\":\"K\"}],\"kind\":\"shortcut\""' _ "$replay_out"
expect replay-bad-line '{"error":"not a JSON object"}' 1 -- bash -c 'echo "nope" | "$1" replay' _ "$probe"
# coordinator: one overlay coordinator driven by replay's lines, with recording surfaces
coordinator_out=$(printf '%s\n' "$replay_lines" | "$probe" coordinator)
expect coordinator-one-line-per-input 7 0 -- bash -c 'printf "%s\n" "$1" | wc -l' _ "$coordinator_out"
expect coordinator-key-drawn-and-voiced 2 0 -- bash -c 'printf "%s\n" "$1" | sed -n 1p | grep -o -F -e "\"board\":{\"capsLock\":false,\"layer\":\"base\",\"pressed\":[\"KeyH\"]}" -e "\"typing\":\"shown\"}]}" | wc -l' _ "$coordinator_out"
expect coordinator-next-deadline 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 1p | grep -c -F "\"next\":2.5,"' _ "$coordinator_out"
expect coordinator-typing-run 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 3p | grep -c -F "\"typing\":\"hi\"}]"' _ "$coordinator_out"
expect coordinator-cheatsheet-on-tick 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 6p | grep -c -F "\"face\":{\"glyphs\":[\"Super\"],\"kind\":\"cheatsheet\",\"modifiers\":1,\"pinned\":false}"' _ "$coordinator_out"
expect coordinator-shortcut-chip 1 0 -- bash -c 'printf "%s\n" "$1" | sed -n 7p | grep -c -F "\"keycaps\":[{\"text\":\"Super\"},{\"text\":\"K\"}],\"kind\":\"shortcut\""' _ "$coordinator_out"
expect coordinator-board-mode-has-no-pill 0 0 -- bash -c 'printf "%s\n" "$2" | "$1" coordinator --mode board | grep -c -F "\"pill\":"; true' _ "$probe" "$replay_lines"
expect coordinator-settings-mode 0 0 -- bash -c 'printf "%s\n" "$2" | "$1" coordinator --settings "{\"mode\":\"keyboard\"}" | grep -c -F "\"pill\":"; true' _ "$probe" "$replay_lines"
expect coordinator-toggle-by-fn-triple-tap '{"board":false,"pill":false}' 0 -- bash -c 'printf "%s\n" "{\"t\":1,\"event\":{\"flagsChanged\":{\"key\":\"Fn\",\"flags\":8388864}}}" "{\"t\":1.0625,\"event\":{\"flagsChanged\":{\"key\":\"Fn\",\"flags\":256}}}" "{\"t\":1.125,\"event\":{\"flagsChanged\":{\"key\":\"Fn\",\"flags\":8388864}}}" "{\"t\":1.1875,\"event\":{\"flagsChanged\":{\"key\":\"Fn\",\"flags\":256}}}" "{\"t\":1.25,\"event\":{\"flagsChanged\":{\"key\":\"Fn\",\"flags\":8388864}}}" | "$1" coordinator --fn-triple-tap | sed -n 5p | grep -o -F "{\"board\":false,\"pill\":false}"' _ "$probe"
expect coordinator-bad-line '{"error":"not a JSON object"}' 1 -- bash -c 'echo "nope" | "$1" coordinator' _ "$probe"
expect coordinator-bad-mode "" 1 -- "$probe" coordinator --mode wide
expect coordinator-bad-settings "" 1 -- "$probe" coordinator --settings "[1]"
# doc overlay|presentation|app: settings values read as their stores read them, written back
settings_data="$(dirname "$0")/../data/settings"
expect doc-overlay-both-mode-from-keyboard-mode 3 0 -- bash -c '"$1" doc overlay decode < "$2" | grep -o -F -e "\"bothUnit\":44," -e "\"bothLayout\":{\"lastDisplay\":\"69733382\"," -e "\"pillLayout\":{\"positions\":{}}" | wc -l' _ "$probe" "$settings_data/overlay_before_both_mode.json"
expect doc-overlay-unknown-key-kept 1 0 -- bash -c '"$1" doc overlay decode < "$2" | grep -o -F legacyFlag | wc -l' _ "$probe" "$settings_data/overlay_before_both_mode.json"
expect doc-overlay-unit-kept-idle-fade-refused '"unit":100,"visible":true}' 0 -- bash -c 'echo "{\"unit\":100,\"idleFadeSeconds\":7}" | "$1" doc overlay decode | grep -o -F "\"unit\":100,\"visible\":true}"' _ "$probe"
expect doc-overlay-counts-on-stderr '{"skipped":0}' 0 -- bash -c 'echo "{}" | "$1" doc overlay decode 2>&1 >/dev/null' _ "$probe"
expect doc-overlay-not-an-object '{"error":"notAnObject","message":"overlay.v1 is not a JSON object"}' 1 -- bash -c 'echo "[1]" | "$1" doc overlay decode' _ "$probe"
expect doc-overlay-malformed malformed 1 -- bash -c 'set -o pipefail; echo "{" | "$1" doc overlay decode | grep -o -F malformed' _ "$probe"
expect doc-presentation-array-is-defaults 1 0 -- bash -c 'echo "[]" | "$1" doc presentation decode | grep -c -F "\"sounds\":{\"playWhen\":\"overlayShown\",\"volume\":0.5}}"' _ "$probe"
expect doc-presentation-never-wins-volume-clamped 2 0 -- bash -c 'echo "{\"sounds\":{\"pack\":\"nope\",\"volume\":3},\"recording\":{\"showIn\":[{\"bundleID\":\"a\",\"name\":\"A\"}],\"neverShowIn\":[{\"bundleID\":\"a\"}]}}" | "$1" doc presentation decode | grep -o -F -e "\"recording\":{\"neverShowIn\":[{\"bundleID\":\"a\",\"name\":\"a\"}],\"showIn\":[]," -e "\"sounds\":{\"playWhen\":\"overlayShown\",\"volume\":1}}" | wc -l' _ "$probe"
expect doc-app-keeps-what-it-does-not-know '{"checksForUpdates":true,"fnTripleTapToggles":false,"shortcuts":{"clickToType":null,"future":1,"showHide":"x"},"showsMenuBarIcon":true,"theme":3,"welcomeCompleted":false}' 0 -- bash -c 'echo "{\"shortcuts\":{\"showHide\":\"x\",\"clickToType\":null,\"future\":1},\"theme\":3,\"showsMenuBarIcon\":\"no\"}" | "$1" doc app decode' _ "$probe"
expect doc-app-unread-count '{"skipped":0,"unread":1}' 0 -- bash -c 'echo "{\"shortcuts\":{\"showHide\":\"x\"}}" | "$1" doc app decode 2>&1 >/dev/null' _ "$probe"
expect doc-app-not-an-object '{"error":"notAnObject","message":"app.v1 is not a JSON object"}' 1 -- bash -c 'echo "\"x\"" | "$1" doc app decode' _ "$probe"
# migration plan: the move from the former name
expect migration-first-run '{"copiesFolder":true,"keepsAsideExistingFolder":true,"keys":["NSWindow Frame FennickSettings","overlay.v1"],"renamed":{"NSWindow Frame FennickSettings":"NSWindow Frame OrvantaSettings"},"skipsFolder":null}' 0 -- bash -c 'echo "{\"oldKeys\":[\"overlay.v1\",\"NSWindow Frame FennickSettings\",\"NSWindow Frame Other\",\"AppleLanguages\"],\"done\":false,\"failedFolderAttempts\":0,\"oldFolderExists\":true,\"newFolderExists\":true}" | "$1" migration plan' _ "$probe"
expect migration-done null 0 -- bash -c 'echo "{\"oldKeys\":[\"overlay.v1\"],\"done\":true,\"oldFolderExists\":true}" | "$1" migration plan' _ "$probe"
expect migration-nothing-of-ours null 0 -- bash -c 'echo "{\"oldKeys\":[\"AppleLanguages\",\"NSFonts\",\"com.apple.x\"]}" | "$1" migration plan' _ "$probe"
expect migration-made-since '{"copiesFolder":false,"keepsAsideExistingFolder":false,"keys":[],"renamed":{},"skipsFolder":"orvantaFolderMadeSince"}' 0 -- bash -c 'echo "{\"failedFolderAttempts\":1,\"oldFolderExists\":true,\"newFolderExists\":true}" | "$1" migration plan' _ "$probe"
expect migration-copy-failed 1 0 -- bash -c 'echo "{\"failedFolderAttempts\":2,\"oldFolderExists\":true}" | "$1" migration plan | grep -c -F "\"skipsFolder\":\"copyFailed\""' _ "$probe"
expect migration-bad-member '{"error":"badMember","member":"failedFolderAttempts"}' 1 -- bash -c 'echo "{\"failedFolderAttempts\":1.5}" | "$1" migration plan' _ "$probe"
expect migration-unknown-member '{"error":"unknownMember","member":"oldFolder"}' 1 -- bash -c 'echo "{\"oldFolder\":true}" | "$1" migration plan' _ "$probe"
expect migration-usage "" 1 -- "$probe" migration
# doc layers: the layers file as the layer store reads and writes it
layers_data="$(cd "$(dirname "$0")/../data/layers" && pwd)"
expect doc-layers-counts '{"fromNewer":1,"layers":2,"skipped":2}' 0 -- bash -c '"$1" doc layers decode < "$2" 2>&1 >/dev/null' _ "$probe" "$layers_data/newer_version.json"
expect doc-layers-keeps-version-and-extras 2 0 -- bash -c '"$1" doc layers decode < "$2" | grep -c -E "^  \"(version\": 3|exportedBy\": \"a later release\")"' _ "$probe" "$layers_data/newer_version.json"
expect doc-layers-set-aside-written-back 2 0 -- bash -c '"$1" doc layers decode < "$2" | grep -c -E "\"name\": \"(Gestures|Apps again)\""' _ "$probe" "$layers_data/newer_version.json"
expect doc-layers-slash-unescaped 1 0 -- bash -c '"$1" doc layers decode < "$2" | grep -c -F "\"text\": \"https://example.org/a\""' _ "$probe" "$layers_data/newer_version.json"
expect doc-layers-rewrite-is-stable same 0 -- bash -c 'a=$("$1" doc layers decode < "$2" 2>/dev/null); b=$(printf "%s\n" "$a" | "$1" doc layers decode 2>/dev/null); [ "$a" = "$b" ] && echo same' _ "$probe" "$layers_data/newer_version.json"
expect doc-layers-version-zero '{"error":"unsupportedVersion","version":0}' 1 -- bash -c 'echo "{\"version\":0,\"layers\":[]}" | "$1" doc layers decode' _ "$probe"
expect doc-layers-not-json '{"error":"notJSON"}' 1 -- bash -c 'echo "[]" | "$1" doc layers decode' _ "$probe"
expect doc-layers-not-layers '{"error":"notLayers"}' 1 -- bash -c 'echo "{\"layers\":{}}" | "$1" doc layers decode' _ "$probe"
expect doc-layers-usage "" 1 -- "$probe" doc layers decode extra
# doc sheet: a sheet file as the sheet store reads and writes it
sheets_data="$(dirname "$0")/../data/sheets"
expect doc-sheet-counts '{"skipped":7}' 0 -- bash -c '"$1" doc sheet decode < "$2" 2>&1 >/dev/null' _ "$probe" "$sheets_data/carried.orvantasheet"
expect doc-sheet-cleaned-and-canonical 3 0 -- bash -c '"$1" doc sheet decode < "$2" | grep -c -E "\"name\": \"(Text Editor|Terminal)\"|\"shift\+cmd\+w\""' _ "$probe" "$sheets_data/carried.orvantasheet"
expect doc-sheet-carried-written-back 4 0 -- bash -c '"$1" doc sheet decode < "$2" | grep -c -E "\"cmd\+j\": 5|\"icon\": \"te.png\"|\"not an entry\"|\"version\": 2"' _ "$probe" "$sheets_data/carried.orvantasheet"
expect doc-sheet-rewrite-is-stable same 0 -- bash -c 'a=$("$1" doc sheet decode < "$2" 2>/dev/null); b=$(printf "%s\n" "$a" | "$1" doc sheet decode 2>/dev/null); [ "$a" = "$b" ] && echo same' _ "$probe" "$sheets_data/carried.orvantasheet"
expect doc-sheet-version-zero '{"error":"unsupportedVersion","version":0}' 1 -- bash -c 'echo "{\"version\":0,\"app\":{\"bundleID\":\"a.b\"}}" | "$1" doc sheet decode' _ "$probe"
expect doc-sheet-missing-app '{"error":"missingApp"}' 1 -- bash -c 'echo "{\"app\":{\"bundleID\":\"com..example\"}}" | "$1" doc sheet decode' _ "$probe"
expect doc-sheet-not-json '{"error":"notJSON"}' 1 -- bash -c 'echo "[]" | "$1" doc sheet decode' _ "$probe"
expect doc-sheet-usage "" 1 -- "$probe" doc sheet decode extra
# doc profiles: the stored profile set as the profile store reads and writes it
profiles_data="$(dirname "$0")/../data/profiles"
expect doc-profiles-counts '{"skipped":3}' 0 -- bash -c '"$1" doc profiles decode < "$2" 2>&1 >/dev/null' _ "$probe" "$profiles_data/profiles.json"
expect doc-profiles-written-back 5 0 -- bash -c '"$1" doc profiles decode < "$2" | grep -c -E "\"mode\": \"split\"|\"bothUnit\": \"big\"|\"builtIn\": \"travelling\"|\"sections\": \"oops\"|\"hyper\""' _ "$probe" "$profiles_data/profiles.json"
expect doc-profiles-rewrite-is-stable same 0 -- bash -c 'a=$("$1" doc profiles decode < "$2" 2>/dev/null); b=$(printf "%s\n" "$a" | "$1" doc profiles decode 2>/dev/null); [ "$a" = "$b" ] && echo same' _ "$probe" "$profiles_data/profiles.json"
expect doc-profiles-too-large '{"error":"tooLarge"}' 1 -- bash -c 'head -c 1048577 /dev/zero | tr "\0" " " | "$1" doc profiles decode' _ "$probe"
expect doc-profiles-version-zero '{"error":"unsupportedVersion","version":0}' 1 -- bash -c 'echo "{\"version\":0,\"profiles\":[]}" | "$1" doc profiles decode' _ "$probe"
expect doc-profiles-not-profiles '{"error":"notProfiles"}' 1 -- bash -c 'echo "{\"profiles\":\"x\"}" | "$1" doc profiles decode' _ "$probe"
expect doc-profiles-not-json '{"error":"notJSON"}' 1 -- bash -c 'echo "[]" | "$1" doc profiles decode' _ "$probe"
expect doc-profiles-usage "" 1 -- "$probe" doc profiles decode extra
# theme: theme files as the theme library reads and writes them, and the built-in catalogue
theme_data="$(dirname "$0")/../data/theme"
expect theme-decode-bad-color '{"error":"badColor","field":"lockLight","value":"#123456789"}' 1 -- bash -c 'echo "{\"lockLight\":\"#123456789\"}" | "$1" theme decode' _ "$probe"
expect theme-decode-first-refusal '{"error":"badColor","field":"plate.fill","value":"#GGGGGG"}' 1 -- bash -c '"$1" theme decode < "$2"' _ "$probe" "$theme_data/bad_plate_fill_and_lock_light.orvantatheme"
expect theme-decode-version-zero '{"error":"unsupportedVersion","version":0}' 1 -- bash -c 'echo "{\"name\":\"N\",\"version\":0}" | "$1" theme decode' _ "$probe"
expect theme-decode-missing-name '{"error":"missingName"}' 1 -- bash -c 'echo "{\"name\":\"   \"}" | "$1" theme decode' _ "$probe"
expect theme-decode-not-json '{"error":"notJSON"}' 1 -- bash -c 'echo "[]" | "$1" theme decode' _ "$probe"
expect theme-decode-too-deep '{"error":"notJSON"}' 1 -- bash -c '"$1" theme decode < "$2"' _ "$probe" "$theme_data/deep_nesting.orvantatheme"
expect theme-decode-not-utf8 '{"error":"notJSON"}' 1 -- bash -c '"$1" theme decode < "$2"' _ "$probe" "$theme_data/invalid_utf8.orvantatheme"
expect theme-decode-too-large '{"error":"tooLarge"}' 1 -- bash -c 'head -c 1048577 /dev/zero | tr "\0" " " | "$1" theme decode' _ "$probe"
expect theme-decode-defaults-filled 4 0 -- bash -c 'echo "{\"name\":\"N\"}" | "$1" theme decode | grep -c -E "^  \"(basedOn|sound|mouse)\": null,?$|^  \"overrides\": \{\},?$"' _ "$probe"
expect theme-decode-unread-restored 4 0 -- bash -c '"$1" theme decode < "$2" | grep -c -E "^  \"plate\": \"glass\",$|^  \"sound\": \"banana\",$|^  \"version\": \"2\"$|\"gap\": \"wide\""' _ "$probe" "$theme_data/unread_values.orvantatheme"
expect theme-decode-carried-written-back 5 0 -- bash -c '"$1" theme decode < "$2" | grep -c -E "\"texture\": \"waves/north.png\"|\"sticker\": \"cat\"|\"KeyQ\": 7|\"trail\": \"#000\"|\"angle\": 33"' _ "$probe" "$theme_data/rich.orvantatheme"
expect theme-decode-rewrite-is-stable same 0 -- bash -c 'a=$("$1" theme decode < "$2"); b=$(printf "%s\n" "$a" | "$1" theme decode); [ "$a" = "$b" ] && echo same' _ "$probe" "$theme_data/rich.orvantatheme"
expect theme-list-count 40 0 -- bash -c '"$1" theme list | wc -l' _ "$probe"
expect theme-list-first-line "$(printf 'silver\tLaptop\tSilver')" 0 -- bash -c '"$1" theme list | head -n 1' _ "$probe"
expect theme-builtin-reads-back same 0 -- bash -c 'a=$("$1" theme builtin space-black); b=$(printf "%s\n" "$a" | "$1" theme decode); [ -n "$a" ] && [ "$a" = "$b" ] && echo same' _ "$probe"
expect theme-builtin-unknown "" 1 -- "$probe" theme builtin Space-Black
expect theme-usage "" 1 -- "$probe" theme decode extra
# legends: layouts by input-source id, no display needed
expect legends-us-letter 1 0 -- bash -c 'env -u DISPLAY "$1" legends --layout xkb:us | grep -c -F "\"KeyA\":{\"base\":\"a\",\"shift\":\"A\",\"option\":\"\",\"optionShift\":\"\"}"' _ "$probe"
expect legends-us-standard 1 0 -- bash -c 'env -u DISPLAY "$1" legends --layout com.apple.keylayout.US | grep -c -F "{\"name\":\"English (US)\",\"standard\":\"ansi\",\"keys\":{"' _ "$probe"
expect legends-de-qwertz 1 0 -- bash -c 'env -u DISPLAY "$1" legends --layout xkb:de | grep -c -F "\"KeyY\":{\"base\":\"z\",\"shift\":\"Z\""' _ "$probe"
expect legends-de-dead-key-mark 1 0 -- bash -c 'env -u DISPLAY "$1" legends --layout xkb:de | grep -c -F "\"Equal\":{\"base\":\"´\",\"shift\":\"\`\""' _ "$probe"
expect legends-de-iso 1 0 -- bash -c 'env -u DISPLAY "$1" legends --layout xkb:de | grep -c -F "\"standard\":\"iso\""' _ "$probe"
expect legends-sweep-no-blank-dead-key 1 0 -- bash -c 'env -u DISPLAY "$1" legends --all 2>/dev/null | grep -c -F "dead keys shown blank 0, legends that would not print 0"' _ "$probe"
expect legends-unknown-layout "" 1 -- env -u DISPLAY "$probe" legends --layout xkb:nosuchlayout
expect legends-usage "" 1 -- "$probe" legends xkb:us
# listen: without a display it refuses
expect listen-no-display "" 1 -- env -u DISPLAY -u WAYLAND_DISPLAY "$probe" listen
# render pill: the pill drawn off screen, with its measures
pill_dir=$(mktemp -d)
expect render-pill-typing '{"size":[W,58],"shadowRoom":[37,47,57,47],"pixels":[P,304]}' 0 -- bash -c 'echo "[{\"typing\":\"hi\"}]" | env -u QT_QPA_PLATFORM "$1" render pill --scale 1 --style dark --contents-scale 2 --out "$2/typing.png" | sed -E "s/\"size\":\[[0-9.]+,/\"size\":[W,/; s/\"pixels\":\[[0-9]+,/\"pixels\":[P,/"' _ "$probe" "$pill_dir"
expect render-pill-writes-png 1 0 -- bash -c 'head -c 4 "$1/typing.png" | grep -c PNG' _ "$pill_dir"
expect render-pill-keys-large '{"size":[W,75],"shadowRoom":[46,59,71,59],"pixels":[P,192]}' 0 -- bash -c 'echo "[{\"keycaps\":[{\"text\":\"⌘\"},{\"symbol\":\"sun.min\"}],\"name\":\"Dim\",\"count\":2,\"kind\":\"shortcut\"}]" | "$1" render pill --scale 1.25 --style glass --contents-scale 1 --out "$2/keys.png" | sed -E "s/\"size\":\[[0-9.]+,/\"size\":[W,/; s/\"pixels\":\[[0-9]+,/\"pixels\":[P,/"' _ "$probe" "$pill_dir"
expect render-pill-empty '{"size":[0,0],"shadowRoom":[37,47,57,47],"pixels":[94,94]}' 0 -- bash -c 'echo "[]" | "$1" render pill --scale 1 --style light --contents-scale 1 --out "$2/empty.png"' _ "$probe" "$pill_dir"
expect render-pill-bad-item '{"error":"an item has neither typing nor keycaps"}' 1 -- bash -c 'echo "[{\"name\":\"x\"}]" | "$1" render pill --out "$2/bad.png"' _ "$probe" "$pill_dir"
expect render-pill-usage "" 1 -- bash -c 'echo "[]" | "$1" render pill --style purple --out "$2/x.png"' _ "$probe" "$pill_dir"
rm -rf "$pill_dir"
# render spotlight: one display's spotlight drawn off screen to a PNG file
spotlight_dir=$(mktemp -d)
expect render-spotlight-hole '{"pixels":[400,300],"holeFrame":[20,100,200,200]}' 0 -- "$probe" render spotlight --size 400 300 --radius 80 --dim 0.72 --hole 120 200 --out "$spotlight_dir/hole.png"
expect render-spotlight-png PNG 0 -- bash -c 'head -c 4 "$1" | tail -c 3' _ "$spotlight_dir/hole.png"
expect render-spotlight-no-hole '{"pixels":[1440,900],"holeFrame":null}' 0 -- "$probe" render spotlight --size 1440 900 --radius 60 --dim 0.4 --out "$spotlight_dir/even.png"
expect render-spotlight-usage "" 1 -- "$probe" render spotlight --size 400 300 --radius 80 --dim 1.5 --out "$spotlight_dir/x.png"
rm -rf "$spotlight_dir"
# render board: one board drawn off screen, with its measures and cap frames
board_dir=$(mktemp -d)
expect render-board-measures '{"boardSize":[695,286.52],"shadowRoom":[44,62,80,62],"pixels":[1638,821]}' 0 -- bash -c 'env -u QT_QPA_PLATFORM "$1" render board --model macBook --standard ansi --theme space-black --unit 46 --scale 2 --press KeyA --out "$2/board.png" | sed -E "s/,\"caps\":.*\}$/}/"' _ "$probe" "$board_dir"
expect render-board-png PNG 0 -- bash -c 'head -c 4 "$1" | tail -c 3' _ "$board_dir/board.png"
expect render-board-cap 1 0 -- bash -c 'env -u QT_QPA_PLATFORM "$1" render board --model macBook --standard iso --theme silver --unit 23 --scale 1 --face "{\"kind\":\"cheatsheet\",\"modifiers\":1,\"caps\":{\"KeyC\":{\"label\":\"Copy\"}}}" --out "$2/face.png" | grep -c -E "\"KeyA\":\[[0-9.]+,[0-9.]+,20.5,20.5\]"' _ "$probe" "$board_dir"
expect render-board-bad-theme '{"error":"no built-in theme has the id \"nope\""}' 1 -- "$probe" render board --model macBook --standard ansi --theme nope --unit 46 --scale 1 --out "$board_dir/x.png"
expect render-board-bad-face '{"error":"kind is not one of keys, cheatsheet, toolKeys"}' 1 -- "$probe" render board --model macBook --standard ansi --theme silver --unit 46 --scale 1 --face '{"kind":"nope"}' --out "$board_dir/x.png"
expect render-board-usage "" 1 -- "$probe" render board --model macBook --out "$board_dir/x.png"
expect render-board-bad-layout '{"error":"no installed keyboard layout has the id \"xkb:nope\""}' 1 -- "$probe" render board --model macBook --standard ansi --theme silver --unit 46 --scale 1 --layout xkb:nope --out "$board_dir/x.png"
rm -rf "$board_dir"
# gates: the legibility report of a bare image (blank gate only) and a report read back
gates_one=iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGOoapsGRwzEcQCSUhlhqQZgPQAAAABJRU5ErkJggg==
gates_two=iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAE0lEQVR4nGOQllUCov9gwEAcBwB3ghq5c04d+wAAAABJRU5ErkJggg==
expect gates-one-colour-is-blank '{"colours":1,"gate":"blank"}' 0 -- bash -c 'echo "$2" | base64 -d | env -u QT_QPA_PLATFORM "$1" gates' _ "$probe" "$gates_one"
expect gates-two-colours-pass "" 0 -- bash -c 'echo "$2" | base64 -d | "$1" gates' _ "$probe" "$gates_two"
expect gates-report-reads-back "blank 1 colour(s) over 5%" 0 -- bash -c 'echo "$2" | base64 -d | "$1" gates | "$1" gates --decode' _ "$probe" "$gates_one"
expect gates-decode-summaries "contrast KeyA 2.35:1 under 3:1 (#FFFFFF on #D8D8D8)
legendOutside KeyA legend [40.0, 3.0, 10.0, 10.0] outside cap [0.0, 2.5, 46.0, 46.0]" 0 -- bash -c 'printf "%s\n" "{\"gate\":\"contrast\",\"key\":\"KeyA\",\"ratio\":2.35,\"minimum\":3,\"legend\":\"#FFFFFF\",\"cap\":\"#D8D8D8\"}" "{\"gate\":\"legendOutside\",\"key\":\"KeyA\",\"capFrame\":[0,2.5,46,46],\"legendFrame\":[40,3,10,10]}" | "$1" gates --decode' _ "$probe"
expect gates-decode-unknown-gate "" 1 -- bash -c 'echo "{\"gate\":\"nope\"}" | "$1" gates --decode' _ "$probe"
expect gates-not-an-image "" 1 -- bash -c 'echo hello | "$1" gates' _ "$probe"
# A small file that claims 20000 x 20000 pixels is refused before a pixel is decoded.
gates_huge=iVBORw0KGgoAAAANSUhEUgAATiAAAE4gCAIAAABsEtFuAAAADElEQVR4nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC
expect gates-huge-image-refused "" 1 -- bash -c 'echo "$2" | base64 -d | "$1" gates 2>&1 >/dev/null | grep -q "larger than 8192" && exit 1' _ "$probe" "$gates_huge"
expect gates-usage "" 1 -- "$probe" gates --png
# sound: banks, their measures, the offline player and the output devices
sound_dir=$(mktemp -d)
expect sound-bank-first-slot '{"slot":0,"stroke":"down","variant":"normal","take":0,"count":2160,"peak":0.5,' 0 -- bash -c '"$1" sound bank linear 48000 | head -1 | grep -o -E "^.*\"peak\":0.5,"' _ "$probe"
expect sound-bank-lines "25 24" 0 -- bash -c 'out=$("$1" sound bank typewriter 44100); echo "$(printf "%s\n" "$out" | wc -l) $(printf "%s\n" "$out" | grep -c "\"sha256\":\"[0-9a-f]\{64\}\"")"' _ "$probe"
expect sound-bank-dump-matches-samples 0 0 -- bash -c 'n=$("$1" sound bank thock 48000 --dump "$2/bank.f32" | tail -1 | sed -E "s/.*\"samples\":([0-9]+)\}/\1/"); echo $(( $(stat -c %s "$2/bank.f32") - n * 4 ))' _ "$probe" "$sound_dir"
expect sound-bank-same-every-run "" 0 -- bash -c 'diff <("$1" sound bank clicky 8000) <("$1" sound bank clicky 8000)' _ "$probe"
expect sound-bank-bad-pack "" 1 -- "$probe" sound bank nope 48000
expect sound-bank-bad-rate "" 1 -- "$probe" sound bank linear 0
expect sound-stats-keys 5 0 -- bash -c '"$1" sound stats fennick 48000 3 | grep -o -E "\"(durationMs|peak|rms|centroidHz|onsetMs)\":" | wc -l' _ "$probe"
expect sound-stats-bad-slot "" 1 -- "$probe" sound stats fennick 48000 24
expect sound-render-size 16384 0 -- bash -c '"$1" sound render laptop 48000 2048 --play down:normal:-0.5 --play up:enter:0.5 --out "$2/r.f32" && stat -c %s "$2/r.f32"' _ "$probe" "$sound_dir"
expect sound-render-sounds 1 0 -- bash -c 'od -A n -t f4 -v "$1" | tr -s " " "\n" | grep -v -c -x -E "0|-?0" | grep -c -v -x 0' _ "$sound_dir/r.f32"
expect sound-render-silent-without-plays 0 0 -- bash -c '"$1" sound render laptop 48000 512 --out "$2/s.f32" && od -A n -t f4 -v "$2/s.f32" | tr -s " " "\n" | grep -v -x -E "|0|-0" | wc -l' _ "$probe" "$sound_dir"
expect sound-render-bad-play "" 1 -- "$probe" sound render laptop 48000 512 --play down:loud:0 --out "$sound_dir/x.f32"
expect sound-render-needs-out "" 1 -- "$probe" sound render laptop 48000 512
expect sound-devices-ends-with-default 1 0 -- bash -c '"$1" sound devices 2>/dev/null | tail -1 | grep -c -E "^\{\"default\":"' _ "$probe"
rm -rf "$sound_dir"
# book: an application's merged shortcuts from JSON sources, their search and free keys
book_input='{"bundleID":"org.example.Editor","name":"Editor",
 "menu":[{"title":"Copy","keys":"cmd+c","menuPath":["Edit","Copy"]},{"title":"Bold","keys":"cmd+b","menuPath":["Format","Font","Bold"]},{"title":"Snow","keys":"cmd+☃","menuPath":["Edit","Snow"]}],
 "pack":{"version":1,"app":"Editor","bundleIDs":[],"source":"s","reviewed":"r","groups":[{"name":"Editing","shortcuts":[{"keys":"cmd+d","name":"Duplicate","command":"dup"},{"keys":"cmd+k cmd+s","name":"Save All"}]}]},
 "bindings":[{"keys":"cmd+c","name":"Copy Lines","command":"copyLines"},{"command":"dup","removes":true}],
 "system":[{"id":1,"keys":"ctrl+f2","name":"Focus bar"},{"id":2,"keys":"cmd+l","name":"Lock","enabled":false}],
 "sheet":{"version":1,"app":{"bundleID":"org.example.Editor","name":"Editor"},"rename":{"cmd+b":"Embolden"},"add":[{"keys":"cmd+e","name":"Mine"}]}}'
expect book-merge '{"dropped":1,"shortcuts":[{"group":"Format","keys":"cmd+b","name":"Embolden","source":"menu"},{"group":"Editing","keys":"cmd+k cmd+s","name":"Save All","source":"pack"},{"group":"Your keybindings","keys":"cmd+c","name":"Copy Lines","source":"file"},{"group":"Linux","keys":"ctrl+f2","name":"Focus bar","source":"system"},{"group":"Added","keys":"cmd+e","name":"Mine","source":"user"}]}' 0 -- bash -c 'printf "%s" "$2" | "$1" book merge' _ "$probe" "$book_input"
expect book-search '["Save All"]' 0 -- bash -c 'printf "%s" "$2" | "$1" book search "cmd+s"' _ "$probe" "$book_input"
expect book-search-name '["Copy Lines"]' 0 -- bash -c 'printf "%s" "$2" | "$1" book search "LINES"' _ "$probe" "$book_input"
expect book-free-leaves-taken-keys 'KeyD KeyL' 0 -- bash -c 'printf "%s" "$2" | "$1" book free --model macBook --standard ansi --set cmd | grep -o -E "\"Key[BCDEL]\"" | tr -d "\"" | paste -sd " "' _ "$probe" "$book_input"
expect book-bad-pack "" 1 -- bash -c 'echo "{\"pack\":{\"version\":0}}" | "$1" book merge' _ "$probe"
expect book-usage "" 1 -- "$probe" book free --model macBook
expect cheatsheet-export-pdf-pages '{"file":"/tmp/orvanta-probe-cheatsheet.pdf","pages":2}' 0 -- bash -c 'printf "%s" "$2" | "$1" cheatsheet export --name Editor --format pdf --paper letter --out /tmp/orvanta-probe-cheatsheet.pdf' _ "$probe" "$book_input"
expect cheatsheet-export-png-header "PNG" 0 -- bash -c 'printf "%s" "$2" | "$1" cheatsheet export --name Editor --format png --set shift+cmd --out /tmp/orvanta-probe-cheatsheet.png >/dev/null && head -c 4 /tmp/orvanta-probe-cheatsheet.png | tail -c 3' _ "$probe" "$book_input"
rm -f /tmp/orvanta-probe-cheatsheet.pdf /tmp/orvanta-probe-cheatsheet.png
expect cheatsheet-usage "" 1 -- "$probe" cheatsheet export --name Editor --format gif --out /tmp/x
# keybindings: other programs' keybinding files read against a home folder
kb_home=$(mktemp -d)
mkdir -p "$kb_home/.config/ghostty" "$kb_home/Desktop"
printf 'keybind = ctrl+a=new_tab\nkeybind = ctrl+k>ctrl+x=unbind\nconfig-file = desk.conf\n' >"$kb_home/.config/ghostty/config"
printf 'keybind = ctrl+s=secret\n' >"$kb_home/Desktop/secret.conf"
ln -s "$kb_home/Desktop/secret.conf" "$kb_home/.config/ghostty/desk.conf"
expect keybindings-ghostty '{"readers":[{"bindings":[{"command":"new_tab","keys":"ctrl+a","name":"New Tab","removes":false},{"command":"","keys":"ctrl+k ctrl+x","name":"","removes":true}],"files":[".config/ghostty/config"],"id":"ghostty","notes":[{"file":"desk.conf","kind":"protected"}],"unreadable":null}]}' 0 -- "$probe" keybindings --home "$kb_home" --reader ghostty
expect keybindings-every-reader 1 0 -- bash -c '"$1" keybindings --home "$2" | grep -c "\"id\":\"jetbrains-androidstudio\""' _ "$probe" "$kb_home"
expect keybindings-unknown-reader "" 1 -- "$probe" keybindings --home "$kb_home" --reader nope
expect keybindings-needs-home "" 1 -- "$probe" keybindings --reader ghostty
rm -rf "$kb_home"
# studio session: the Studio's model driven by a script; the autosave fires 0.5 s after the last change
studio_script='{"operations":[{"op":"pick","tile":{"pill":"glass"}},{"op":"wait","seconds":0.25},{"op":"pick","tile":{"profile":"sa"}},{"op":"wait","seconds":0.375},{"op":"wait","seconds":0.125},{"op":"rename","name":"Night"},{"op":"quit"}]}'
expect studio-session-autosave "true true true true false true false" 0 -- bash -c 'printf "%s" "$2" | "$1" studio session - | grep -o "\"autosaveArmed\": [a-z]*" | cut -d" " -f2 | paste -sd " "' _ "$probe" "$studio_script"
expect studio-session-quit-writes 1 0 -- bash -c 'printf "%s" "$2" | "$1" studio session - | grep -c "^      \"name\": \"Night\",$"' _ "$probe" "$studio_script"
expect studio-session-unknown-op "" 1 -- bash -c 'echo "{\"operations\":[{\"op\":\"fly\"}]}" | "$1" studio session -' _ "$probe"
exit $fail
