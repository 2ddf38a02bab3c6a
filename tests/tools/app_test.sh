#!/usr/bin/env bash
# Drives the built application directory the way an installed copy is checked: the self-check with no
# display and no session bus, and the install copy.
set -u
app=$1
build=$2
fail=0
report='{"appcast":"https://updates.brindlewick.com/orvanta/appcast.xml","boardRendered":true,"build":"1","name":"Orvanta","ok":true,"packs":20,"themes":40,"updateKeyPresent":true,"version":"0.1.0"}'
bare() {  # runs without a display, a session bus or a Qt platform, in an empty home
    local home
    home=$(mktemp -d)
    env -i PATH="$PATH" HOME="$home" ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$@"
    local status=$?
    rm -rf "$home"
    return $status
}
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
expect self-check "$report" 0 -- bare "$app" --self-check
expect self-check-later-argument "$report" 0 -- bare "$app" notes.txt --self-check
expect no-display "" 1 -- bare "$app"
message=$(bare "$app" 2>&1 >/dev/null)
if [ "$message" != "No X display could be reached. Orvanta needs an X11 session." ]; then
    echo "FAIL no-display-message: got [$message]"
    fail=1
fi

# Unknown options are refused with the usage on standard error, before anything starts.
for option in --bogus --versoin -v "--self-check --bogus"; do
    expect "refused $option" "" 2 -- bare "$app" $option
    refusal=$(bare "$app" $option 2>&1 >/dev/null)
    case "$refusal" in
    "Orvanta: unknown option --bogus"*"Usage: Orvanta"* | "Orvanta: unknown option $option"*"Usage: Orvanta"*) ;;
    *) echo "FAIL refusal of $option: got [$refusal]"; fail=1 ;;
    esac
done
# The toolkit's own options and what follows "--" are not ours to refuse.
expect toolkit-option "$report" 0 -- bare "$app" -style fusion --self-check
expect login-start "$report" 0 -- bare "$app" --opened-at-login --self-check
expect after-dashes "" 1 -- bare "$app" -- --bogus

# --help's option lines put their descriptions in one column.
columns=$("$app" --help | awk '/^  +-/ { match($0, /^ +-[^ ]*(, --[^ ]*)? +/); print RLENGTH }' | sort -u)
if [ "$(echo "$columns" | wc -l)" != 1 ] || [ -z "$columns" ]; then
    echo "FAIL --help columns: description columns [$columns]"
    fail=1
fi

# A broken copy: one pack damaged, exit 1 and ok false.
copy=$(mktemp -d)
cp -r "$(dirname "$app")/." "$copy/"
echo '{' > "$copy/Resources/Packs/vlc.orvantapack"
out=$(bare "$copy/Orvanta" --self-check 2>/dev/null)
status=$?
case "$out" in
*'"ok":false'*'"packs":19'*) [ "$status" = 1 ] || { echo "FAIL broken-copy status $status"; fail=1; } ;;
*) echo "FAIL broken-copy: got [$out] status $status"; fail=1 ;;
esac
rm -rf "$copy"

# The install copies the application directory to <prefix>/lib/orvanta, and the copy checks itself.
prefix=$(mktemp -d)
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
    expect installed-self-check "$report" 0 -- bare "$prefix/lib/orvanta/Orvanta" --self-check
    [ -f "$prefix/lib/orvanta/Info.json" ] || { echo "FAIL installed Info.json missing"; fail=1; }
    entry="$prefix/share/applications/com.brindlewick.orvanta.desktop"
    grep -qx "Exec=$prefix/lib/orvanta/Orvanta %U" "$entry" || { echo "FAIL installed entry Exec"; fail=1; }
    grep -q '^MimeType=x-scheme-handler/orvanta;' "$entry" || { echo "FAIL installed entry scheme"; fail=1; }
    [ -f "$prefix/share/icons/hicolor/scalable/apps/com.brindlewick.orvanta.svg" ] || { echo "FAIL icon missing"; fail=1; }
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || { echo "FAIL entry does not validate"; fail=1; }
    else
        unchecked="desktop-file-validate is not installed (scripts/packages.txt): the entry is not validated"
    fi
else
    echo "FAIL install"
    fail=1
fi
rm -rf "$prefix"
# A check this machine cannot make leaves the entry a skip (when all else passed), and fails under CI.
if [ -n "${unchecked:-}" ] && [ $fail = 0 ]; then
    . "$(dirname "$0")/session_lib.sh"
    cannotRun "$unchecked"
fi
exit $fail
