#!/usr/bin/env bash
# Starting and stopping the program as a person does, on the X display of the test run with a session bus
# of its own and a fresh home: --help and --version answer without starting anything, Ctrl+C (SIGINT) and
# a closed terminal (SIGHUP) end it as cleanly as SIGTERM, Click to Type is on again after a restart, a
# start that changes nothing leaves the settings file untouched, and the show-or-hide hot key still works
# after the keyboard layout changed.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

openSession --first-run --no-window-manager
atExit='setxkbmap -layout us -option "" 2>/dev/null'
settings=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json

# value KEY: a plain value of the settings file, "none" when absent; overlay: the overlay's "visible".
value() {
    python3 - "$settings" "$1" <<'PY'
import json, sys
try:
    values = json.load(open(sys.argv[1]))
    if sys.argv[2] == "visible":
        overlay = values["overlay.v1"]["json"]
        print("true" if overlay.get("visible", True) else "false")
    else:
        entry = values[sys.argv[2]]
        print(json.dumps(entry.get("truth", entry) if isinstance(entry, dict) else entry).lower())
except (OSError, KeyError, ValueError):
    print("none")
PY
}

# start: runs the program in the background; its pid in $pid once the board shows.
start() {
    local lines
    touch "$home/app.log"
    lines=$(logLines "$home/app.log")
    "$app" >>"$home/app.log" 2>&1 &
    pid=$!
    waitFor 20 owned && waitFor 15 boardShown || { failed "$1: the program never showed its board"; tail -20 "$home/app.log"; }
    # The start's end is logged once every hot key is registered.
    waitFor 20 logged "$home/app.log" "$lines" '[app] debug: started: ' || failed "$1: the start never ended"
}
# relayout LAYOUT: setxkbmap, then waits until the hot keys have followed the new keymap.
relayout() {
    local lines
    lines=$(logLines "$home/app.log")
    setxkbmap -layout "$1" -option ''
    waitFor 15 logged "$home/app.log" "$lines" 'the hot keys follow the keymap' ||
        failed "the hot keys never followed setxkbmap -layout $1"
}
# stop SIGNAL: sends the signal and expects the clean quit, with status 0.
stop() {
    local begun=$SECONDS
    kill -"$1" $pid
    waitFor 20 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 20 s after SIG$1"; kill -9 $pid; }
    wait $pid
    local status=$?
    [ $status = 0 ] || { failed "exit status after SIG$1: $status"; tail -20 "$home/app.log"; }
    # An ordinary quit takes well under a second; a debug build on a busy machine is given more.
    [ $((SECONDS - begun)) -le 10 ] || failed "stopping after SIG$1 took $((SECONDS - begun)) s"
    owned && failed "the session name outlived the program after SIG$1"
}

session() {
    # --help and --version answer at once, start nothing and leave no settings behind.
    local out
    out=$(timeout 60 "$app" --help 2>&1) || failed "--help exited $?"
    case "$out" in *"Usage: Orvanta"*"--version"*) ;; *) failed "--help printed [$out]" ;; esac
    out=$(timeout 60 "$app" --version 2>&1) || failed "--version exited $?"
    [[ "$out" =~ ^Orvanta\ [0-9]+\.[0-9]+\.[0-9]+\ \([0-9]+\)$ ]] || failed "--version printed [$out]"
    owned && failed "--help or --version took the session name"
    boardShown && failed "--help or --version showed a board"
    [ -e "$settings" ] && failed "--help or --version wrote settings"
    # From here on, a person who has been through the first run.
    welcomeDone

    # Click to Type turned on with its hot key, then Ctrl+C: it is kept and the program ends cleanly.
    start "first start"
    xdotool key --clearmodifiers ctrl+alt+super+t
    waitFor 15 outputIs true value clickToType.on || failed "Click to Type was not kept (saved: $(value clickToType.on))"
    stop INT

    # On again after the restart: quitting saves the state it is in, so a hang-up keeps it true only if it
    # came back on.
    start "second start"
    stop HUP
    [ "$(value clickToType.on)" = true ] || failed "Click to Type did not come back on after the restart"

    # A start that changes nothing writes nothing: the settings file is the same file, untouched, after it.
    local before
    before=$(stat -c '%i %Y %s' "$settings")
    start "unchanged start"
    stop TERM
    [ "$(stat -c '%i %Y %s' "$settings")" = "$before" ] || failed "a start that changed nothing rewrote the settings"

    # The hot key after a change of keyboard layout: the program starts while Super sits on Mod3, and
    # the layout tool puts it back on Mod4.
    xkbcomp "$DISPLAY" "$home/keymap.xkb" 2>/dev/null
    sed -i 's/modifier_map Mod4 { <LWIN> };/modifier_map Mod3 { <LWIN> };/; s/modifier_map Mod4 { <RWIN> };/modifier_map Mod3 { <RWIN> };/; s/modifier_map Mod4 { <SUPR> };/modifier_map Mod3 { <SUPR> };/' "$home/keymap.xkb"
    xkbcomp "$home/keymap.xkb" "$DISPLAY" 2>/dev/null || failed "could not load the test keymap"
    start "third start"
    [ "$(value visible)" != false ] || failed "the overlay did not start shown"
    relayout us
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 15 outputIs false value visible || failed "the hot key did nothing after setxkbmap"
    waitFor 15 boardGone || failed "the board stayed after the hot key"
    relayout de
    xdotool key --clearmodifiers ctrl+alt+super+k
    waitFor 15 outputIs true value visible || failed "the hot key did nothing after setxkbmap -layout de"
    setxkbmap -layout us
    stop TERM
}

export -f session start stop value relayout
export app home settings fail
needDisplay
setxkbmap -layout us -option ''
testBus bash -c 'session; exit $fail'
status=$?
[ $status = 0 ] && echo "app stop test passed"
exit $status
