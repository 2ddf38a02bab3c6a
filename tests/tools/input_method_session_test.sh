#!/usr/bin/env bash
# Typing through an input method, with the program in Pill Only under openbox and a fresh home: ibus with
# its m17n engines, and mousepad taking its keys
# - through ibus's XIM server, with the Greek engine: "kalimera" reaches it as "καλιμερα";
# - through ibus's GTK module, with the Russian transliterating engine, which holds letters that may begin
#   a longer sequence ("e" before "t", "s" "h" "c" before "h") and commits them later: "privet shchi "
#   reaches it as "привет щи ".
# Each time the pill shows the text the editor got, not the letters of the keys: read from the screen
# (GetImage of the root window) against the pill the probe draws, and the editor's text read back from the
# file it saves. The pill must match the drawing closely: a space two letters early, or a last letter
# missing, differs from it by less than pill_watch.py's usual bound.
# - through ibus's XIM server again, with the Greek engine, ibus stopped (SIGSTOP) once the editor has the
#   focus: what the editor gets cannot be known, and the pill shows "kal" as the keys K, A, L, never as
#   the text "kal".
# ibus that does not start fails the test with its own words.
# Usage: input_method_session_test.sh ORVANTA ORVANTA-PROBE
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xprop mousepad ibus ibus-daemon gdbus
[ -x /usr/libexec/ibus-x11 ] || cannotRun "ibus's XIM server is not installed (scripts/packages.txt: ibus)"
for engine in el-kbd ru-translit; do
    [ -f /usr/share/m17n/$engine.mim ] || cannotRun "the m17n engine $engine is not installed (scripts/packages.txt: m17n-db)"
done
[ -x /usr/libexec/ibus-engine-m17n ] || cannotRun "ibus's m17n engines are not installed (scripts/packages.txt: ibus-m17n)"
ls /usr/lib/*/gtk-3.0/*/immodules/im-ibus.so >/dev/null 2>&1 ||
    cannotRun "ibus's GTK module is not installed (scripts/packages.txt: ibus-gtk3)"
needDisplay

openSession
storeValue overlay.v1 '{"visible": true, "mode": "pill"}'

# ibusSays ARGS...: asks ibus's own bus through gdbus.
ibusSays() { gdbus call --address "$(ibus address)" --dest org.freedesktop.IBus "$@" 2>/dev/null; }
# The input context ibus gives the keys to: its own stand-in while no client has the focus.
currentContext() {
    ibusSays --object-path /org/freedesktop/IBus --method org.freedesktop.DBus.Properties.Get \
        org.freedesktop.IBus CurrentInputContext | grep -o "/org/freedesktop/IBus/InputContext_[0-9]*"
}
ibusListens() { [ -n "$(currentContext)" ]; }
ximServes() { xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=ibus'; }
# inForce ENGINE: ibus took the engine (`ibus engine` sets it and may say it failed all the same).
inForce() {
    ibus engine "$1" >/dev/null 2>&1
    [ "$(ibus engine 2>/dev/null)" = "$1" ]
}
focusedOn() { [ "$(currentContext)" != "$1" ]; }
saved() { [ "$(cat "$home/$1.txt" 2>/dev/null)" = "$2" ]; }
pillGone() { ! xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }
# How far the pill on screen may differ from the drawing (see pill_watch.py): a settled one, caret and all.
closely=2

# openEditor NAME ENGINE ENVIRONMENT...: once ibus has ENGINE in force, mousepad started with the
# environment on $home/NAME.txt shows and its input context has the focus; its process is $editor. Fails
# (saying why) otherwise.
openEditor() {
    local name=$1 engine=$2
    shift 2
    waitFor 60 inForce "$engine" || { failed "$name: ibus never took the engine $engine"; return 1; }
    local idle
    idle=$(currentContext)
    env "$@" mousepad "$home/$name.txt" >"$home/$name-editor.log" 2>&1 &
    editor=$!
    waitFor 60 bash -c '[ -n "$(xdotool search --onlyvisible --class mousepad 2>/dev/null)" ]' ||
        { failed "$name: mousepad never showed"; kill $editor; return 1; }
    xdotool windowactivate --sync "$(xdotool search --onlyvisible --class mousepad | tail -1)"
    waitFor 30 focusedOn "$idle" || { failed "$name: mousepad's input context never had the focus"; kill $editor; return 1; }
}

# route NAME ENGINE DELAY TYPED GOT ENVIRONMENT...: an editor started with the environment takes TYPED
# through ENGINE, a key each DELAY milliseconds, and both the pill and the saved file say GOT.
route() {
    local name=$1 engine=$2 delay=$3 typed=$4 got=$5
    shift 5
    local editor
    openEditor "$name" "$engine" "$@" || return
    xdotool type --delay "$delay" "$typed"
    local score
    score=$(python3 "$here/pill_watch.py" 30 "$(python3 -c 'import json, sys; print(json.dumps([{"typing": sys.argv[1]}]))' "$got")" \
        "$probe" "$home/pill-$name.png" "$closely") ||
        failed "$name: the pill never said \"$got\", the text the input method committed (it differs by $score)"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home/pill-$name.png" "$ORVANTA_SCREENSHOTS/"
    xdotool key ctrl+s
    waitFor 30 saved "$name" "$got" || failed "$name: the editor got \"$(cat "$home/$name.txt" 2>/dev/null)\" for \"$got\""
    kill $editor
    wait $editor 2>/dev/null
    # The pill's chips have gone before the next route's typing: its window with them.
    waitFor 30 pillGone || failed "$name: the pill never emptied"
}

# unanswered ENGINE TYPED ITEMS ENVIRONMENT...: an editor started with the environment has the focus, ibus
# stops, TYPED is typed, and the pill shows ITEMS (the chips as `orvanta-probe replay` prints them).
unanswered() {
    local engine=$1 typed=$2 items=$3
    shift 3
    local editor
    openEditor unanswered "$engine" "$@" || return
    kill -STOP $ibus
    xdotool type --delay 100 "$typed"
    local score
    score=$(python3 "$here/pill_watch.py" 30 "$items" "$probe" "$home/pill-unanswered.png" "$closely") ||
        failed "unanswered: the pill never showed the keys of \"$typed\" as keys with ibus not answering (they differ by $score)"
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$home/pill-unanswered.png" "$ORVANTA_SCREENSHOTS/"
    kill $editor
    wait $editor 2>/dev/null
    kill -CONT $ibus
    waitFor 30 pillGone || failed "unanswered: the pill never emptied"
}

session() {
    ibus-daemon --xim --panel disable --emoji-extension disable >"$home/ibus.log" 2>&1 &
    local ibus=$!
    waitFor 60 bash -c "ibusListens || ! kill -0 $ibus 2>/dev/null" && kill -0 $ibus 2>/dev/null ||
        { failed "ibus did not start: $(tail -n 5 "$home/ibus.log")"; kill $ibus 2>/dev/null; return; }
    waitFor 60 ximServes || { failed "ibus's XIM server never served: $(tail -n 5 "$home/ibus.log")"; kill $ibus; return; }

    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 60 logged "$home/app.log" 0 "ibus's bus is followed" ||
        { failed "the program never followed ibus's bus"; cat "$home/app.log"; kill $pid $ibus; return; }

    route xim m17n:el:kbd 100 kalimera καλιμερα GTK_IM_MODULE=xim XMODIFIERS=@im=ibus
    route gtk m17n:ru:translit 100 "privet shchi " "привет щи " GTK_IM_MODULE=ibus
    local cap='{"keycaps":[{"text":"%s"}],"kind":"special"}'
    unanswered m17n:el:kbd kal "[$(printf "$cap,$cap,$cap" K A L)]" GTK_IM_MODULE=xim XMODIFIERS=@im=ibus

    kill -TERM $pid
    wait $pid || failed "the program did not end cleanly on SIGTERM"
    kill $ibus
    wait $ibus 2>/dev/null
}

export -f session openEditor route unanswered ibusSays currentContext ibusListens ximServes inForce focusedOn saved pillGone
export app probe home here fail closely
testBus bash -c 'session; exit $fail'
exit $?
