#!/usr/bin/env bash
# A settings write killed between its temporary file and the rename leaves that temporary file, a whole
# copy of the settings, beside the settings file; the next start removes it, and the like in the other
# folders the program writes, but not a temporary file whose write another program still has under way
# (it holds the file's lock), nor a file of another name. The same start sweeps the update's private
# copies an earlier run left in the runtime folder, but not one another program of ours still holds (its
# folder's lock), a link under such a name, or a folder of another name. A second start in the same home
# while the first one's write is stopped there removes nothing.
# The program is stopped at that rename by a library loaded with LD_PRELOAD (stop_at_rename.cpp).
# Usage: write_leftovers_session_test.sh ORVANTA STOP_AT_RENAME_LIBRARY
set -u
app=$1
stopper=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"
tool=$(dirname "$app")/Helpers/orvanta

needDisplay
needTools python3 dbus-run-session
openSession --no-window-manager

session() {
    local settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json
    local themes=$XDG_DATA_HOME/Orvanta/Themes
    mkdir -p "$themes"
    # The first run: stopped at the settings' rename, whenever the first write of them comes.
    ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD=$stopper \
        ORVANTA_STOP_AT_RENAME_TO=$settings "$app" >"$home/first.log" 2>&1 &
    local first=$!
    stopped() { [ "$(awk '{print $3}' /proc/$first/stat 2>/dev/null)" = T ]; }
    ownedOrStopped() { owned || stopped; }
    waitFor 60 ownedOrStopped
    # A change of a setting writes them, if the start did not.
    stopped || "$tool" theme Silver >/dev/null 2>&1 &
    waitFor 60 stopped || { failed "the program never came to the settings' rename"; tail -n 20 "$home/first.log"; }
    local left
    left=$(ls -A "$(dirname "$settings")" | grep -E '^\.com\.brindlewick\.orvanta\.json\.[A-Za-z0-9]{6}$')
    [ -n "$left" ] || failed "no temporary file beside the settings at the rename: $(ls -A "$(dirname "$settings")")"
    python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$(dirname "$settings")/$left" ||
        failed "the temporary file is not a whole copy of the settings"

    # A second start in the same home, from another bus, while the first is stopped: it is refused and
    # removes nothing.
    mkdir -p "$home/other-runtime" && chmod 700 "$home/other-runtime"
    XDG_RUNTIME_DIR=$home/other-runtime testBus timeout 60 "$app" >"$home/second.log" 2>&1
    [ $? = 1 ] || failed "a second start in the same home was not refused: $(tail -n 3 "$home/second.log")"
    [ -e "$(dirname "$settings")/$left" ] || failed "a second start removed the temporary file of a write under way"

    kill -9 $first
    wait $first 2>/dev/null

    # Beside it: leftovers of killed writes in the other folders and of an update handed to an installer
    # by a run that ended; the temporary file of a write and the private copy of an update another program
    # has in hand (each held by its lock); a link under a private copy's name; files of other names.
    local kept=.com.brindlewick.orvanta.json.LoCk3d
    local copies=$XDG_RUNTIME_DIR
    echo '{}' >"$XDG_DATA_HOME/Orvanta/.Layers.json.Ab12Cd"
    echo '{}' >"$themes/.mine-0000abcd.orvantatheme.Zz9Yy8"
    echo 'mine' >"$(dirname "$settings")/.com.brindlewick.orvanta.json.notes"
    echo 'mine' >"$themes/.notes.txt.Ab12Cd"
    echo '{}' >"$(dirname "$settings")/$kept"
    local copy
    for copy in orvanta-update-Ab12cd orvanta-update-LoCk3d orvanta-update-notes; do
        mkdir -p "$copies/$copy" && echo 'package' >"$copies/$copy/Orvanta-1.4.1.deb"
    done
    mkdir -p "$home/elsewhere" && echo 'mine' >"$home/elsewhere/Orvanta-1.4.1.deb"
    ln -s "$home/elsewhere" "$copies/orvanta-update-Ln1k0d"
    python3 -c '
import fcntl, os, sys, time
held = [os.open(path, os.O_RDONLY) for path in sys.argv[1:]]
for each in held:
    fcntl.flock(each, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(300)' "$(dirname "$settings")/$kept" "$copies/orvanta-update-LoCk3d" >"$home/holder.log" 2>&1 &
    local holder=$!
    waitFor 10 grep -qs held "$home/holder.log" || failed "the lock was not taken"

    "$app" >"$home/next.log" 2>&1 &
    local next=$!
    waitFor 60 owned && waitFor 60 boardShown || failed "the next start did not show its board"
    waitFor 30 test ! -e "$copies/orvanta-update-Ab12cd" || failed "the next start left an ended run's update copy"
    local file
    for file in "$(dirname "$settings")/$left" "$XDG_DATA_HOME/Orvanta/.Layers.json.Ab12Cd" \
        "$themes/.mine-0000abcd.orvantatheme.Zz9Yy8"; do
        [ ! -e "$file" ] || failed "the next start left ${file#"$home"/}"
    done
    for file in "$(dirname "$settings")/$kept" "$(dirname "$settings")/.com.brindlewick.orvanta.json.notes" \
        "$themes/.notes.txt.Ab12Cd" "$copies/orvanta-update-LoCk3d/Orvanta-1.4.1.deb" \
        "$copies/orvanta-update-notes/Orvanta-1.4.1.deb" "$copies/orvanta-update-Ln1k0d" \
        "$home/elsewhere/Orvanta-1.4.1.deb"; do
        [ -e "$file" ] || failed "the next start removed ${file#"$home"/}"
    done
    python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$settings" || failed "the settings file does not read"
    kill -TERM $next
    waitFor 30 bash -c "! kill -0 $next 2>/dev/null" || { failed "the program did not end at SIGTERM"; kill -9 $next; }
    wait $next 2>/dev/null
    kill $holder
    wait $holder 2>/dev/null
}
export -f session testBus
export app stopper tool fail
testBus bash -c 'session; exit $fail'
exit $?
