#!/usr/bin/env bash
# Settings that cannot be saved are told where a person looks: with the settings file turned into a folder,
# a theme picked with the tool is refused, and a notice shows over the board, read from the screen, which
# goes again after its time and comes back for the next change that is not kept.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --no-window-manager
needDisplay
tool=$(dirname "$app")/Helpers/orvanta
settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json

# aboveThePlate: a digest of the top of the board's window, over its plate, where its notices show and
# the desktop shows through otherwise. One read: a read takes a good part of the notice's three seconds.
aboveThePlate() {
    local x y w h
    read -r x y w h <<<"$(geometryOf "Orvanta Keyboard")" || return 1
    [ -n "$h" ] && python3 "$sessionTools/root_shot.py" --digest "$x" "$y" "$w" 100
}
aboveIs() { [ "$(aboveThePlate)" = "$1" ]; }
aboveIsNot() {
    local now
    now=$(aboveThePlate) && [ -n "$now" ] && [ "$now" != "$1" ]
}
export -f aboveThePlate aboveIs aboveIsNot
export app home tool settings

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; kill -9 $pid; return; }
    "$tool" theme "Space Black" >"$home/out" 2>&1 || failed "theme while the settings can be saved: $(cat "$home/out")"
    local clear
    clear=$(aboveThePlate) || { failed "the board's window could not be read"; kill -9 $pid; return; }

    mv "$settings" "$home/settings.kept" && mkdir "$settings" && touch "$settings/in-the-way"
    "$tool" theme "Paper White" >"$home/out" 2>&1 && failed "the tool answered a theme that was not kept as done"
    waitFor 3 aboveIsNot "$clear" || failed "no notice on the screen when the settings could not be saved"
    # It goes after its time.
    waitFor 15 aboveIs "$clear" || failed "the notice stayed on the screen"
    # Each further change that is lost is told again, not only the first.
    "$tool" theme "Silver" >"$home/out" 2>&1 && failed "a second theme that was not kept was answered as done"
    waitFor 3 aboveIsNot "$clear" || failed "no notice on the screen for a second change that could not be saved"

    kill -TERM $pid
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || kill -9 $pid
    wait $pid
}

export -f session
export fail
testBus bash -c 'session; exit $fail'
exit $?
