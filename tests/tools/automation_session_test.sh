#!/usr/bin/env bash
# Automation against the running program, as a script or another program meets it, on the X display of the
# test run with a session bus of its own: a refused command says why with exit status 1, from the tool
# and from the intents methods; a command that changes stored things answers once they are on disk, and
# with exit status 3 when they could not be written; oversized notifications sent in bursts at the test's
# own pace are told in the program's log once a burst; and a flood of large broadcast signals from another
# program leaves the tool, a second start and SIGTERM answered at once.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --no-window-manager
tool=$(dirname "$app")/Helpers/orvanta
# The system's Python, which has the GLib bindings (a Python of the person's own may not).
py=$(command -v /usr/bin/python3 || command -v python3)

ms() { echo $((${EPOCHREALTIME//[!0-9]/} / 1000)); }

# expectRefusal NAME SENTENCE COMMAND...: the command fails with status 1 and says SENTENCE on stderr.
expectRefusal() {
    local name=$1 sentence=$2
    shift 2
    "$@" >"$home/out" 2>"$home/err"
    local status=$?
    [ $status = 1 ] || failed "$name: status $status, not 1"
    grep -qxF "$sentence" "$home/err" || failed "$name said [$(cat "$home/err")], not [$sentence]"
    [ -s "$home/out" ] && failed "$name wrote on standard output: $(cat "$home/out")"
}

# listed KIND NAME...: `orvanta KIND list --json` run at once names each of NAME.
listed() {
    local kind=$1
    shift
    "$tool" "$kind" list --json >"$home/list" 2>&1 || { failed "$kind list: $(cat "$home/list")"; return 1; }
    python3 - "$home/list" "$@" <<'PY'
import json, sys
names = {row["name"] for row in json.load(open(sys.argv[1]))}
missing = [name for name in sys.argv[2:] if name not in names]
if missing:
    print("missing %s from %s" % (missing, sorted(names)))
    sys.exit(1)
PY
}

# A command that changes stored things answers once the change is on disk: the list run straight after
# it reads the change: three stores in a row, an edit, a remove, an import of layers and one of a theme.
answeredAfterTheWork() {
    local stored=() i modifiers=(rsuper-rshift rsuper-ralt rsuper-rctrl)
    for i in 1 2 3; do
        "$tool" layers store --modifiers "${modifiers[i - 1]}" --name "Stored $i" --text a=hi >"$home/out" 2>&1 ||
            { failed "layers store $i: $(cat "$home/out")"; return; }
        stored+=("Stored $i")
        listed layers "${stored[@]}" || failed "layers list straight after store $i lacks a layer"
    done
    "$tool" layers edit --name "Stored 3" --text b=ho >"$home/out" 2>&1 || failed "layers edit: $(cat "$home/out")"
    "$tool" layers list --json | python3 -c 'import json, sys
rows = {row["name"]: row for row in json.load(sys.stdin)}
assert rows["Stored 3"]["keys"] == 2, rows' || failed "layers list straight after an edit lacks its key"
    "$tool" layers remove --name "Stored 1" >"$home/out" 2>&1 || failed "layers remove: $(cat "$home/out")"
    "$tool" layers list --json | grep -q '"Stored 1"' && failed "layers list straight after a remove still lists it"
    "$tool" layers export --name "Stored 3" -f "$home/out.orvantalayer" >"$home/out" 2>&1 ||
        failed "layers export: $(cat "$home/out")"
    "$tool" layers import "$home/out.orvantalayer" >"$home/out" 2>&1 || failed "layers import: $(cat "$home/out")"
    # The imported copy takes a name of its own beside the layer it was exported from.
    "$tool" layers list --json | python3 -c 'import json, sys
assert len([row for row in json.load(sys.stdin) if row["name"].startswith("Stored 3")]) == 2' ||
        failed "layers list straight after an import lacks the imported layer: $("$tool" layers list)"
    "$tool" themes export --name "Paper White" -f "$home/Imported.orvantatheme" >"$home/out" 2>&1 ||
        failed "themes export: $(cat "$home/out")"
    "$tool" themes import "$home/Imported.orvantatheme" >"$home/out" 2>&1 || failed "themes import: $(cat "$home/out")"
    "$tool" themes list --json | python3 -c 'import json, sys
assert any(row["id"].startswith("mine-") for row in json.load(sys.stdin))' ||
        failed "themes list straight after an import lacks the theme: $("$tool" themes list)"
}

# expectFileProblem NAME SENTENCE COMMAND...: the command fails with status 3 and says SENTENCE on stderr.
expectFileProblem() {
    local name=$1 sentence=$2
    shift 2
    "$@" >"$home/out" 2>"$home/err"
    local status=$?
    [ $status = 3 ] || failed "$name: status $status, not 3 ($(cat "$home/err"))"
    grep -qxF "$sentence" "$home/err" || failed "$name said [$(cat "$home/err")], not [$sentence]"
}

# A change that is not on disk is not answered as done (exit status 3 with the sentence of a file that
# could not be written), and is written with the next change; a file with
# nothing to use adds nothing and says so; a cheatsheet is stored before the import is answered; a sheet
# file that cannot be read is not listed as no changes.
answeredWithWhatCameOfTheWrite() {
    local layers=$XDG_DATA_HOME/Orvanta/Layers.json
    # The program reads its layers file when layers are first used; a folder found in its place then is
    # something in the way, moved aside.
    "$tool" layers store --modifiers rsuper-ralt-rshift --name "Before" --text a=x >"$home/out" 2>&1 ||
        failed "layers store before the failed write: $(cat "$home/out")"
    # A folder where the layers file is: the program cannot put its file in place.
    mv "$layers" "$home/Layers.kept" && mkdir "$layers"
    expectFileProblem "layers store on a failed write" \
        "The file could not be written. Check that the folder can be written to and the disk has room." \
        "$tool" layers store --modifiers rsuper-rctrl-rshift --name "Not Yet" --text a=hi
    rmdir "$layers" && mv "$home/Layers.kept" "$layers"
    "$tool" layers store --modifiers rsuper-rctrl-ralt --name "Next" --text a=ho >"$home/out" 2>&1 ||
        failed "layers store after the failed write: $(cat "$home/out")"
    listed layers "Not Yet" "Next" || failed "the change that could not be written was not written with the next"

    printf '{"version": 1, "layers": [42]}' >"$home/none.orvantalayer"
    expectFileProblem "layers import with no usable layer" \
        "There were no layers in that file that this Orvanta can use. 1 layer in the file could not be read and was left out: ask for a new copy of the file." \
        "$tool" layers import "$home/none.orvantalayer"

    printf '%s' '{"version": 2, "app": {"bundleID": "org.example.Notes", "name": "Notes Pad"}, "rename": {"cmd+k": "Link"}}' \
        >"$home/notes.orvantasheet"
    "$tool" sheets import "$home/notes.orvantasheet" >"$home/out" 2>&1 || failed "sheets import: $(cat "$home/out")"
    listed sheets "Notes Pad" || failed "sheets list straight after an import lacks the sheet"

    echo "not a sheet" >"$XDG_DATA_HOME/Orvanta/Sheets/org.example.Broken.orvantasheet"
    local unreadable="Orvanta's cheatsheet file for org.example.Broken could not be read, so nothing was listed or exported. Open Orvanta's Settings, Cheatsheets, to see why."
    expectFileProblem "sheets list with an unreadable sheet" "$unreadable" "$tool" sheets list
    expectFileProblem "sheets export of an unreadable sheet" "$unreadable" \
        "$tool" sheets export --app org.example.Broken -f "$home/broken-out.orvantasheet"
    rm "$XDG_DATA_HOME/Orvanta/Sheets/org.example.Broken.orvantasheet"

    # A theme picked while the settings file cannot be written is not answered as kept.
    local settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json
    mv "$settings" "$home/settings.kept" && mkdir "$settings"
    expectFileProblem "theme on a failed write" \
        "Orvanta could not save your settings. Check that their folder can be written and the disk has room, then change a setting again." \
        "$tool" theme "Space Black"
    rmdir "$settings" && mv "$home/settings.kept" "$settings"
    "$tool" theme "Paper White" >"$home/out" 2>&1 || failed "theme once the settings file can be written: $(cat "$home/out")"
}

flood() {
    "$py" - <<'PY'
import gi
gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
large = {"h": "x" * (8 << 20)}
for _ in range(30):
    bus.emit_signal(None, "/com/brindlewick/orvanta", "com.brindlewick.orvanta.Automation", "Notification",
                    GLib.Variant("(sa{ss})", ("com.brindlewick.orvanta.show", large)))
bus.flush_sync(None)
PY
}

# burst: oversized notifications (40 kB each) a tenth of a second apart for two and a half seconds, at a
# pace of the test's own, then one the program refuses at once ("not text"), whose line in the log says
# that the burst before it was handled.
burst() {
    "$py" - <<'PY'
import time
import gi
gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
large = {"h": "x" * 40000}
for _ in range(25):
    bus.emit_signal(None, "/com/brindlewick/orvanta", "com.brindlewick.orvanta.Automation", "Notification",
                    GLib.Variant("(sa{ss})", ("com.brindlewick.orvanta.show", large)))
    bus.flush_sync(None)
    time.sleep(0.1)
bus.emit_signal(None, "/com/brindlewick/orvanta", "com.brindlewick.orvanta.Automation", "Notification",
                GLib.Variant("(sa{sv})", ("com.brindlewick.orvanta.show", {"h": GLib.Variant("i", 1)})))
bus.flush_sync(None)
PY
}

# expectAtOnce NAME SENTENCE COMMAND...: the command fails with status 5 within two seconds and says
# SENTENCE on stderr, instead of waiting out the hand-over's five seconds.
expectAtOnce() {
    local name=$1 sentence=$2
    shift 2
    local start=$(ms)
    "$@" >"$home/out" 2>"$home/err"
    local status=$? took=$(($(ms) - start))
    [ $status = 5 ] || failed "$name: status $status, not 5 ($(cat "$home/err"))"
    grep -qxF "$sentence" "$home/err" || failed "$name said [$(cat "$home/err")], not [$sentence]"
    [ $took -le 2000 ] || failed "$name took $took ms"
}

session() {
    # Where the program can be neither started nor reached, the tool says why at once, and starts no
    # program and no bus of its own.
    expectAtOnce "show without a display" \
        "Orvanta is not running and cannot be started here: there is no X display. Run orvanta in your desktop session, or set DISPLAY." \
        env -u DISPLAY "$tool" show
    expectAtOnce "show without a session bus" \
        "Orvanta cannot be reached: there is no session bus here. Run orvanta in your desktop session, or set DBUS_SESSION_BUS_ADDRESS." \
        env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$home/no-runtime" "$tool" show
    owned && failed "a program was started without a display"

    "$app" >"$home/first.log" 2>&1 &
    local pid=$!
    waitFor 30 owned || { failed "the program never took the session name"; cat "$home/first.log"; kill -9 $pid; return; }
    waitFor 15 boardShown || failed "the board never showed"

    # Refusals of the program reach the tool's caller.
    expectRefusal "theme Nope" \
        "name must name one theme, by its id or its name. No theme has it, or more than one does." \
        "$tool" theme Nope
    expectRefusal "profile Zzz" \
        "name must name one profile, by its id or its name. No profile has it, or more than one does." \
        "$tool" profile Zzz
    "$tool" theme "Paper White" >"$home/out" 2>&1 || failed "theme Paper White: $(cat "$home/out")"

    answeredAfterTheWork

    # And the intents' refusals reach a bus caller as errors with the sentence, worded for it.
    dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents \
        com.brindlewick.orvanta.Intents.SetTheme string:Nope >"$home/out" 2>"$home/err" &&
        failed "SetTheme Nope was answered as done"
    grep -qx 'Error com.brindlewick.orvanta.Intents.Refused: No theme of Orvanta has that id or name. SuggestedEntities("theme") lists the themes.' \
        "$home/err" || failed "SetTheme Nope: $(cat "$home/err")"
    dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents \
        com.brindlewick.orvanta.Intents.SetProfile string:Zzz >"$home/out" 2>"$home/err" &&
        failed "SetProfile Zzz was answered as done"
    grep -q 'Error com.brindlewick.orvanta.Intents.Refused: No profile of Orvanta' "$home/err" ||
        failed "SetProfile Zzz: $(cat "$home/err")"

    # One line a burst: a line only when no oversized notification came for a second. Three bursts whose
    # notifications come a tenth of a second apart for longer than a second, each sent more than a second
    # after the one before was handled, are told three times: not once a notification, nor once a second.
    local bursts=0
    while [ $bursts -lt 3 ]; do
        burst || { failed "a burst could not be sent"; break; }
        bursts=$((bursts + 1))
        waitFor 20 bash -c "[ \$(grep -c 'was not done: It carried a value that is not text' '$home/first.log') -ge $bursts ]" ||
            { failed "the notification after burst $bursts was never refused"; break; }
        sleep 1.5
    done
    local told
    told=$(grep -c 'of 4[0-9]\{4\} bytes was dropped unread' "$home/first.log")
    [ "$told" = 3 ] || failed "the oversized notifications of 3 bursts were told $told times"
    say "the oversized notifications of 3 bursts were told $told times"

    # The tool and a second start before the flood and after it: a program still busy with the flood
    # answers neither within their time limits. What they took is told, not judged: a loaded machine
    # varies more than the flood costs.
    local start=$(ms)
    timeout 10 "$tool" show >"$home/out" 2>&1 || failed "orvanta show failed before the flood: $(cat "$home/out")"
    local toolBefore=$(($(ms) - start))
    start=$(ms)
    timeout 20 "$app" orvanta://show >"$home/second.log" 2>&1 || failed "the second start failed before the flood"
    local before=$(($(ms) - start))

    flood || failed "the flood could not be sent"

    start=$(ms)
    timeout 10 "$tool" show >"$home/out" 2>&1
    local status=$?
    local took=$(($(ms) - start))
    [ $status = 0 ] || failed "after the flood orvanta show exited $status: $(cat "$home/out")"
    say "orvanta show: $toolBefore ms before the flood, $took ms after"

    start=$(ms)
    timeout 20 "$app" orvanta://hide >"$home/second.log" 2>&1
    status=$?
    took=$(($(ms) - start))
    [ $status = 0 ] || { failed "after the flood the second start exited $status"; cat "$home/second.log"; }
    say "second start: $before ms before the flood, $took ms after"
    kill -0 $pid 2>/dev/null || failed "the program went away"
    grep -q 'of 83886[0-9]* bytes was dropped unread' "$home/first.log" || failed "the dropped signals were not told"
    # The stop is given room for a loaded machine and the leak scan at the end of a sanitizer build: a
    # status of its own, not a kill's, tells how it ended.
    start=$(ms)
    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 30 s after SIGTERM"; kill -9 $pid; }
    wait $pid
    status=$?
    took=$(($(ms) - start))
    [ $status = 0 ] || { failed "the program ended with status $status on SIGTERM"; tail -n 60 "$home/first.log"; }
    say "stopped in $took ms"
}

# A program of its own for the file problems, so that what they leave behind weighs on no timing above.
fileProblems() {
    "$app" >"$home/files.log" 2>&1 &
    local pid=$!
    waitFor 30 owned || { failed "the program never took the session name again"; cat "$home/files.log"; kill -9 $pid; return; }
    answeredWithWhatCameOfTheWrite
    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 30 s after SIGTERM"; kill -9 $pid; }
    wait $pid || { failed "the program ended with status $? on SIGTERM"; tail -n 60 "$home/files.log"; }
}

export -f session expectRefusal expectFileProblem expectAtOnce flood burst ms listed answeredAfterTheWork answeredWithWhatCameOfTheWrite fileProblems
export app home tool py fail
needDisplay
testBus bash -c 'session; fileProblems; exit $fail'
exit $?
