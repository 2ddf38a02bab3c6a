#!/usr/bin/env bash
# A desktop session ending under the running program, as a log-out ends it, each case on an X server and
# a session bus of the test's own, since the test ends them: the X server goes away while the Theme Studio
# draws its library's pictures (with a name typed into the Studio, which is saved when its editing ends),
# and right after the board redrew (a theme from the tool, the settings opened by a second start, the
# overlay shown by the tool); the session bus goes away (and the accessibility bus with it) while the
# program follows the front application; and the session bus, the X server or the accessibility bus stops
# answering just before SIGTERM. Each ends with a status, never a signal, and without a sanitizer report:
# a lost display with 1 and the log line, a lost bus keeps the program running until SIGTERM ends it with
# 0, and a hung peer holds the quit up no longer than its call's bound. The typed names are on disk
# afterwards, the first also at the next start.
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
# process. It never resets as its last client leaves, as the test run's own servers do not: one that reset
# now and then left a window manager started on it without the screen.
server=
ownServer() {
    local number=$home/display
    rm -f "$number"
    Xvfb -displayfd 7 -screen 0 1280x800x24 -nolisten tcp -noreset 7>"$number" 2>>"$home/xvfb.log" &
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
# processOf BUS NAME: the process that owns the name on the bus (--session, or --bus=ADDRESS), as the bus
# says.
processOf() {
    dbus-send "$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" 2>/dev/null | awk '/uint32/ {print $2}'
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

# ended STATUS WHAT: the program ends by itself with this status (or one of several: 0|124), never a
# signal, and without a sanitizer report; the status in $endStatus.
endStatus=
ended() {
    waitFor 30 bash -c "! kill -0 $pid 2>/dev/null" || { failed "$2: still running 30 s later"; kill -9 "$pid"; }
    wait "$pid"
    local status=$?
    endStatus=$status
    if [ $status -gt 128 ]; then
        failed "$2: ended by signal $((status - 128))"
    elif ! [[ $status =~ ^($1)$ ]]; then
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
# studioWithTypedName TAG NAME: opens the Studio through a second start on a copy of the rich theme (the
# id and name of the copy made from TAG, "Harbour at Night" as it is for none) and types NAME into its name
# field, where it waits until the editing ends or the quit takes it; $theme is the theme's file. The test
# goes on once the field holds the name, as an assistive program reads it.
studioWithTypedName() {
    local opened="Harbour at Night"
    if [ -n "$1" ]; then
        opened="Harbour $1"
        sed -e "s/\"id\": \"mine-0a1b2c3d\"/\"id\": \"mine-$1\"/" -e "s/\"name\": \"Harbour at Night\"/\"name\": \"$opened\"/" \
            "$here/../data/theme/rich.orvantatheme" >"$home/Harbour.orvantatheme"
    else
        cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
    fi
    shift
    "$app" "$home/Harbour.orvantatheme" >"$home/second.log" 2>&1
    studioShown() { [ -n "$(shown '^Theme Studio$')" ]; }
    waitFor 30 studioShown || { failed "the Studio never opened"; return 1; }
    waitFor 10 hasOutput themeNamed "$opened" || failed "the opened theme is not among the person's themes"
    theme=$(themeNamed "$opened")
    # The name stands at the toolbar's start; a click on it edits it.
    local x y attempt
    read -r x y _ _ <<<"$(windowBox "$(shown '^Theme Studio$')")"
    xdotool mousemove $((x + 60)) $((y + 25)) click 1
    typedName() { /usr/bin/python3 "$here/accessible_text.py" "$pid" "Theme Studio" "$1"; }
    for attempt in 1 2 3; do
        xdotool key ctrl+a
        xdotool type --delay 20 "$1"
        waitFor 30 typedName "$1" && break
        xdotool mousemove $((x + 60)) $((y + 25)) click 1
    done
    typedName "$1" || { failed "the Studio's name field never held the typed name ($opened)"; return 1; }
    grep -q "\"name\": \"$1\"" "$theme" && say "the typed name was saved before the ending (the test shows less than it could)"
    return 0
}

ownBus
ownServer && startWindowManager && start studio && {
    studioWithTypedName "" "Kept Name"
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
# Also when the program never started there.
stopBus

# A peer that stops answering (SIGSTOP) under the running program, then SIGTERM, as at a log-out whose
# session hangs: the quit waits for it no longer than the bound of the call that reaches it, or of a
# worker that waits meanwhile (the accessibility bus's reader, which may be asking either bus; with the
# Studio, it asks the Studio's field, whose focus the quit moves). The program ends with status 0, not the watchdog's own, saying what
# it did not wait for, and the name typed into the Studio a moment before is in its theme file. Nothing of
# the quit waits for the accessibility bus, so nothing needs saying there; but the toolkit itself answers
# a listener that comes or goes on that bus with a call that waits for it, on the main thread, while the
# program runs: caught there, the program ends by the watchdog armed at the signal, with its status and
# its line. Each row on an X server and a session bus of its own, with the accessibility bus up.
#   WHAT STOPS; WITH (studio: a name typed into the Studio; board: the board alone); STATUSES; WHAT THE
#   LOG SAYS (extended patterns; empty: nothing needed)
hungPeers=(
    "bus;studio;0;the session bus did not answer|the worker .* did not stop in time"
    "bus;board;0;the session bus did not answer|the worker .* did not stop in time"
    "display;studio;0;the X server did not answer|the worker .* did not stop in time"
    "a11y;studio;0|124;"
)
# a11ySettled: the accessibility registry lists listeners of live clients only (the reader of the typed
# name has gone), and the program has answered a call over that bus since. The toolkit answers a listener
# that comes or goes with a call of its own that waits, on the main thread: it must be over before a
# peer it reaches (the registry is an X client too) is stopped.
a11ySettled() {
    local address name
    address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
        awk -F'"' '/string/ {print $2}')
    [ -n "$address" ] || return 1
    a11y() { dbus-send --bus="$address" --print-reply "$@" 2>/dev/null; }
    for name in $(a11y --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
        org.a11y.atspi.Registry.GetRegisteredEvents | awk -F'"' '/string ":/ {print $2}' | sort -u); do
        a11y --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$name" |
            grep -q 'boolean true' || return 1
    done
    for name in $(a11y --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames |
        awk -F'"' '/string ":/ {print $2}'); do
        [ "$(processOf --bus="$address" "$name")" = "$pid" ] || continue
        a11y --dest="$name" /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
            string:org.a11y.atspi.Accessible string:Name >/dev/null && return 0
    done
    return 1
}
for row in "${hungPeers[@]}"; do
    IFS=';' read -r tag with statuses said <<<"$row"
    case $tag in
        bus) peer="the session bus" ;;
        display) peer="the X server" ;;
        a11y) peer="the accessibility bus" ;;
    esac
    what="$peer stopped, with the $with"
    if ownBus && ownServer && startWindowManager && start "hung-$tag-$with" &&
        { [ "$with" = board ] || studioWithTypedName "$tag" "Kept $tag"; }; then
        started "$log" 60 || failed "$what: the start never ended"
        waitFor 60 a11ySettled || failed "$what: the accessibility bus never settled"
        case $tag in
            bus) stopped=$bus ;;
            display) stopped=$server ;;
            a11y)
                a11yAddress=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
                    awk -F'"' '/string/ {print $2}')
                stopped=$(processOf --bus="$a11yAddress" org.freedesktop.DBus)
                ;;
        esac
        [ -n "$stopped" ] || failed "$what: its process was not found"
        kill -STOP $stopped
        kill -TERM "$pid"
        ended "$statuses" "SIGTERM with $what"
        kill -CONT $stopped
        if [ "$endStatus" = 124 ]; then
            grep -q 'the quit did not finish' "$log" || failed "with $what, the watchdog's end said nothing"
        else
            grep -q 'the quit did not finish' "$log" && failed "with $what, the quit was cut short"
            if [ -n "$said" ]; then
                grep -qE "$said" "$log" || failed "with $what, no word of what was not waited for: $(tail -3 "$log")"
            elif grep -qE 'did not answer|did not stop in time' "$log"; then
                failed "with $what: $(grep -E 'did not answer|did not stop in time' "$log")"
            fi
            [ "$with" = board ] || grep -q "\"name\": \"Kept $tag\"" "$theme" ||
                failed "with $what, the typed name is not in its theme file: $(grep '"name"' "$theme")"
        fi
    fi
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    pid=
    stopWindowManager
    stopServer
    stopBus
done

[ $fail = 0 ] && echo "session end test passed"
exit $fail
