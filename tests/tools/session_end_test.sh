#!/usr/bin/env bash
# A desktop session ending under the running program, as a log-out ends it, each case on an X server and
# a session bus of the test's own, since the test ends them: the X server goes away while the Theme Studio
# draws its library's pictures (with a name typed into the Studio, which is saved when its editing ends),
# and right after the board redrew (a theme from the tool, the settings opened by a second start, the
# overlay shown by the tool); the session bus goes away (and the accessibility bus with it) while the
# program follows the front application. Each ends with a status, never a signal, and without a
# sanitizer report: a lost display with 1 and the log line, a lost bus keeps the program running until
# SIGTERM ends it with 0. The typed name is on disk afterwards and at the next start.
# Usage: session_end_test.sh ORVANTA
set -u
app=$1
tool=$(dirname "$app")/Helpers/orvanta
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools Xvfb openbox mousepad xdotool dbus-daemon dbus-send
[ -x /usr/libexec/at-spi-bus-launcher ] || cannotRun "the accessibility bus launcher is not installed (at-spi2-core)"

openSession --no-window-manager data/Orvanta/Themes
atExit='stopServer; stopBus'

# ownServer: an X server of the test's own, on a display it picks itself; DISPLAY names it, $server is its
# process.
server=
ownServer() {
    local number=$home/display
    rm -f "$number"
    Xvfb -displayfd 7 -screen 0 1280x800x24 -nolisten tcp 7>"$number" 2>>"$home/xvfb.log" &
    server=$!
    waitFor 20 test -s "$number" || { failed "the X server never started"; return 1; }
    export DISPLAY=:$(head -1 "$number")
}
stopServer() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    server=
}

# ownBus: a session bus of the test's own that can start the accessibility bus (and GSettings' dconf, which
# its launcher reads) and nothing else of the machine's; $bus is its daemon.
bus=
ownBus() {
    local folder=$home/bus
    mkdir -p "$folder/services"
    local service
    for service in org.a11y.Bus ca.desrt.dconf; do
        [ -f "/usr/share/dbus-1/services/$service.service" ] && cp "/usr/share/dbus-1/services/$service.service" "$folder/services/"
    done
    sed "s|@SERVICES@|$folder/services|" "$here/test_session_bus.conf" >"$folder/bus.conf"
    local answer
    answer=$(dbus-daemon --config-file="$folder/bus.conf" --fork --print-address=1 --print-pid=1) ||
        { failed "the session bus never started"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$answer" | head -1)
    bus=$(echo "$answer" | sed -n 2p)
    # An assistive program listens, as on a desktop where one runs from the start: the toolkit of every
    # program started from now on shows its windows on the accessibility bus.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        failed "the accessibility bus did not start"
}
stopBus() {
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    bus=
}

pid=
log=
# start WHAT: the program on the current server and bus, its log in $log; the board on screen.
start() {
    log=$home/app-$1.log
    "$app" >"$log" 2>&1 &
    pid=$!
    waitFor 30 owned && waitFor 30 boardShown || { failed "$1: the board never showed"; tail -20 "$log"; return 1; }
}

# ended STATUS WHAT: the program ends by itself with this status, never a signal, and without a
# sanitizer report.
ended() {
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "$2: still running 30 s later"; kill -9 "$pid"; }
    wait "$pid"
    local status=$?
    if [ $status -gt 128 ]; then
        failed "$2: ended by signal $((status - 128))"
    elif [ $status != "$1" ]; then
        failed "$2: exit status $status, not $1"
    fi
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|AddressSanitizer:DEADLYSIGNAL' "$log"; then
        failed "$2: a sanitizer report"
        grep -A30 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|DEADLYSIGNAL' "$log" | head -60
    fi
    pid=
}

# displayGoes WHAT: the X server ends under the program, which ends with status 1 and says why.
displayGoes() {
    stopServer
    ended 1 "the display gone $1"
    grep -q 'the X display went away' "$log" || { failed "$1: no word of the lost display"; tail -20 "$log"; }
}

# The theme file the Studio edits, by the theme's name in it.
themeNamed() { grep -l "\"name\": \"$1\"" "$XDG_DATA_HOME"/Orvanta/Themes/*.orvantatheme 2>/dev/null | head -1; }

# The X server goes while the Studio draws the pictures of some seventy themes, most of them with
# handwritten legends in a family this machine lacks, the slowest to lay out, and while a name typed into
# the Studio's name field waits in the field: it is taken when the editing ends, or by the quit.
for n in $(seq 1 30); do
    sed -e "s/\"id\": \"mine-0a1b2c3d\"/\"id\": \"mine-hand$n\"/" -e "s/\"name\": \"Harbour at Night\"/\"name\": \"Hand $n\"/" \
        -e 's/"font": "rounded"/"font": "handwritten"/' "$here/../data/theme/rich.orvantatheme" \
        >"$XDG_DATA_HOME/Orvanta/Themes/Hand $n.orvantatheme"
done
cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
ownBus
ownServer && startWindowManager && start studio && {
    "$app" "$home/Harbour.orvantatheme" >"$home/second.log" 2>&1
    studioShown() { [ -n "$(shown '^Theme Studio$')" ]; }
    waitFor 30 studioShown || failed "the Studio never opened"
    waitFor 10 test -n "$(themeNamed 'Harbour at Night')" || failed "the opened theme is not among the person's themes"
    theme=$(themeNamed 'Harbour at Night')
    # The name stands at the toolbar's start; a click on it edits it. The test goes on once the field holds
    # the typed name, as an assistive program reads it.
    read -r x y _ _ <<<"$(windowBox "$(shown '^Theme Studio$')")"
    xdotool mousemove $((x + 60)) $((y + 25)) click 1
    typedName() { /usr/bin/python3 "$here/accessible_text.py" "$pid" "Theme Studio" "Kept Name"; }
    for attempt in 1 2 3; do
        xdotool key ctrl+a
        xdotool type --delay 20 "Kept Name"
        waitFor 30 typedName && break
        xdotool mousemove $((x + 60)) $((y + 25)) click 1
    done
    typedName || failed "the Studio's name field never held the typed name"
    grep -q '"name": "Kept Name"' "$theme" && say "the typed name was saved before the display went (the test shows less than it could)"
    displayGoes "while the Studio draws its pictures"
    grep -q '"name": "Kept Name"' "$theme" ||
        failed "the name typed into the Studio is not in its theme file: $(grep '"name"' "$theme")"
    stopWindowManager
}

# The next start has the theme by its new name.
ownServer && start "next start" && {
    "$tool" themes list | grep -q ' Kept Name ' || failed "the next start lists no Kept Name: $("$tool" themes list)"
    kill -TERM "$pid"
    ended 0 "SIGTERM after the next start"
    stopServer
}

# The X server goes right after the board redrew, for each thing that redraws it.
for redraw in "theme" "settings" "show"; do
    ownServer && start "$redraw" || continue
    case $redraw in
        theme) "$tool" theme "Paper White" >"$home/tool.out" 2>&1 || failed "the tool's theme: $(cat "$home/tool.out")" ;;
        settings) "$app" >"$home/second.log" 2>&1 ;;
        show) "$tool" show --seconds 5 >"$home/tool.out" 2>&1 || failed "the tool's show: $(cat "$home/tool.out")" ;;
    esac
    displayGoes "right after the board redrew ($redraw)"
done
stopBus

# The session bus goes, and the accessibility bus with it, while the program follows the front
# application: it says the accessibility bus went, goes on and quits cleanly on SIGTERM.
ownBus
ownServer && startWindowManager && {
    mousepad "$home/notes.txt" >"$home/mousepad.log" 2>&1 &
    editor=$!
    # The window quits when its standard input closes, with the test.
    startFixture --input 9 "$home/other.log" ready /usr/bin/python3 "$here/../data/shortcuts/menu_window.py" \
        --title "Other window"
    other=$fixturePid
    editorShown() { [ -n "$(shown 'notes')" ] && [ -n "$(shown '^Other window$')" ]; }
    waitFor 30 editorShown || failed "the two windows never showed"
    start bus
}
if [ -n "$pid" ]; then
    # The program reads the front application through the accessibility bus, which it started.
    a11yUp() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
    }
    waitFor 30 a11yUp || failed "the accessibility bus never started"
    # Its launcher on the session bus, and the accessibility bus's own daemon, as it says itself.
    processOf() {
        dbus-send "$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" 2>/dev/null | awk '/uint32/ {print $2}'
    }
    launcher=$(processOf --session org.a11y.Bus)
    a11yAddress=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
        awk -F'"' '/string/ {print $2}')
    a11yDaemon=$(processOf --bus="$a11yAddress" org.freedesktop.DBus)
    # The program follows the front application's windows once the accessibility registry lists its
    # listener for them, as the registry tells.
    followsWindows() {
        local name
        for name in $(dbus-send --bus="$a11yAddress" --print-reply --dest=org.a11y.atspi.Registry \
            /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
            awk -F'"' '/string ":/ {name = $2} /string "Window:Create/ {print name}'); do
            [ "$(processOf --bus="$a11yAddress" "$name")" = "$pid" ] && return 0
        done
        return 1
    }
    xdotool search --onlyvisible --name 'notes' windowactivate 2>/dev/null
    waitFor 30 followsWindows || failed "the program never listened for windows on the accessibility bus"
    [ -n "$launcher" ] && [ -n "$a11yDaemon" ] || failed "the accessibility bus's processes were not found"
    stopBus
    kill $launcher $a11yDaemon 2>/dev/null
    # Each front application the program follows asks the accessibility bus again.
    saidSo() { grep -q 'the accessibility bus went away' "$log" || ! kill -0 "$pid" 2>/dev/null; }
    for attempt in 1 2 3; do
        xdotool search --onlyvisible --name '^Other window$' windowactivate 2>/dev/null
        waitFor 3 saidSo && break
        xdotool search --onlyvisible --name 'notes' windowactivate 2>/dev/null
        waitFor 3 saidSo && break
    done
    waitFor 20 saidSo || failed "no word that the accessibility bus went away"
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        ended 0 "SIGTERM after the session bus went"
    else
        ended 0 "the session bus gone"
    fi
    kill "$editor" "$other" 2>/dev/null
    stopWindowManager
fi
stopServer

[ $fail = 0 ] && echo "session end test passed"
exit $fail
