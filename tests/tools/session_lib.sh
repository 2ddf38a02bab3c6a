# What the session scripts share; each sources it after `set -u` and opens its session with openSession
# (a private home, the first run done, openbox managing the screen) before it runs the session:
#   here=$(cd "$(dirname "$0")" && pwd); . "$here/session_lib.sh"
#   openSession [--first-run] [--no-window-manager] [FOLDER...]
# The functions are exported, so that the `bash -c` a script runs under its own session bus has them.

# This folder, for the scripts beside this file (the screen's reader).
sessionTools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export sessionTools
# The program writes what it decides moment by moment (its trace lines), which the tests wait on.
export ORVANTA_TRACE=1
fail=0
say() { echo "$*"; }
failed() { say "FAIL $*"; fail=1; }

# endJobs: ends the programs this shell started that still run, so that none outlives a test that stops
# early (and keeps ctest waiting on its output).
endJobs() {
    local job
    for job in $(jobs -p); do kill "$job" 2>/dev/null; done
}
# giveUp REASON: the test cannot go on: it fails at once, and what this shell started goes with it.
giveUp() {
    failed "$*"
    endJobs
    exit 1
}
# cannotRun REASON: this machine cannot run the test (a tool is missing, or the machine is not the kind
# the test draws). The script ends as a skip that ctest reports (status 77, the entries'
# SKIP_RETURN_CODE), and as a failure under CI=true, where every test must run.
cannotRun() {
    endJobs
    if [ "${CI:-}" = true ]; then
        echo "FAIL $* (under CI every test runs)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}
# needTools TOOL...: each tool is on the PATH, or the test cannot run here.
needTools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || cannotRun "$tool is not installed (scripts/packages.txt)"
    done
}

# shrinkableScreen: reads the screen's size and its output into width and height and output, and sets
# small (two thirds of each side) and restore (what makes the screen whole again, its output on).
shrinkableScreen() {
    read -r width height < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, size, "x"); print size[1], size[2]}')
    [ -n "${width:-}" ] || cannotRun "the screen's size cannot be read (xdpyinfo)"
    output=$(xrandr | awk '/ connected/ {print $1; exit}')
    [ -n "$output" ] || cannotRun "the X server names no output (xrandr)"
    small=$((width * 2 / 3))x$((height * 2 / 3))
    restore="xrandr --fb ${width}x$height >/dev/null 2>&1; xrandr --output $output --mode ${width}x$height --pos 0x0 >/dev/null 2>&1"
    export width height output small restore
}

# needDisplay: the test runs on an X display; without one it fails, as the X tests always have one.
needDisplay() {
    [ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 1; }
}

waitFor() {  # waitFor SECONDS command...: polls every 0.1 s until SECONDS of wall time have passed
    # On the clock, not by counting tries: on a loaded machine each try may take far longer than 0.1 s.
    local end=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# outputIs WANTED COMMAND...: the command prints WANTED; hasOutput COMMAND...: it prints something. For a
# waitFor, which runs them afresh at each try (a "$(command)" in its words is read only once).
outputIs() { [ "$("${@:2}")" = "$1" ]; }
hasOutput() { [ -n "$("$@")" ]; }

# privateHome [FOLDER...]: a fresh home in $home with the XDG folders in it, a private runtime folder and
# the named folders (paths inside the home) made. It goes at the exit, after the commands in $atExit and
# the window manager openSession started; KEEP=1 leaves it (logs, pictures) for a look afterwards and
# prints where it is.
atExit=
privateHome() {
    home=$(mktemp -d)
    if [ -n "${KEEP:-}" ]; then
        echo "home: $home"
        trap 'eval "$atExit"; stopWindowManager' EXIT
    else
        trap 'eval "$atExit"; stopWindowManager; rm -rf "$home"' EXIT
    fi
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
    export XDG_RUNTIME_DIR=$home/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    local folder
    for folder in "$@"; do mkdir -p "$home/$folder"; done
}

# wmRunning: a window manager runs on the display, as it says itself: the root's _NET_SUPPORTING_WM_CHECK
# names a window that names itself. One that ended leaves the root's property naming a window that is gone.
wmRunning() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check\$"
}
wmGone() { ! wmRunning; }

# startWindowManager [COMMAND...]: starts a window manager (openbox unless a command is given), its output
# in $home/wm.log, and returns once it has taken the screen, so that every window mapped after it is
# managed; its process is $wmPid. A window manager of an earlier test that is still ending is waited for.
wmPid=
startWindowManager() {
    [ $# -gt 0 ] || set -- openbox
    waitFor 10 wmGone || { failed "another window manager runs on $DISPLAY"; return 1; }
    "$@" >>"$home/wm.log" 2>&1 &
    wmPid=$!
    waitFor 30 wmRunning || { failed "$1 never took the screen: $(tail -n 5 "$home/wm.log")"; return 1; }
}
# stopWindowManager: ends the window manager startWindowManager started and waits until it has let go of
# the screen, so that the next one can take it.
stopWindowManager() {
    [ -n "$wmPid" ] || return 0
    kill "$wmPid" 2>/dev/null
    waitFor 10 wmGone || say "the window manager (process $wmPid) still holds the screen"
    wmPid=
}

# openSession [--first-run] [--no-window-manager] [FOLDER...]: how a session test opens, before it runs
# its session: a private home with the named folders (privateHome), the first run done before
# (welcomeDone) unless --first-run leaves it to come (or to the script, after it stores app.v1), and openbox managing the screen (startWindowManager)
# unless --no-window-manager. All of it goes at the exit, or at closeSession.
openSession() {
    local firstRun= windowManager=1
    while :; do
        case ${1:-} in
        --first-run) firstRun=1 ;;
        --no-window-manager) windowManager= ;;
        *) break ;;
        esac
        shift
    done
    needTools xprop
    privateHome "$@"
    export home
    [ -n "$firstRun" ] || welcomeDone
    [ -z "$windowManager" ] || startWindowManager || exit 1
}
# closeSession: ends what openSession opened (its window manager and home) for a script that opens
# another session after it.
closeSession() {
    stopWindowManager
    [ -n "${KEEP:-}" ] || rm -rf "$home"
}

# storeValue NAME JSON: the stored settings hold this value under NAME (overlay.v1, app.v1...), as the
# program keeps it; the other values stay.
storeValue() {
    local file=$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json
    mkdir -p "$(dirname "$file")"
    python3 - "$file" "$1" "$2" <<'PY'
import json, os, sys
path, name, value = sys.argv[1:]
values = json.load(open(path)) if os.path.exists(path) else {}
values[name] = {"json": json.loads(value)}
json.dump(values, open(path, "w"))
PY
}

# welcomeDone [SETTINGS-FILE]: the person went through the first run before, as their stored settings say
# ("welcomeCompleted" in app.v1), so that a start shows no first-run window; other values stay. The file
# is the program's own settings file unless another (the former name's) is given.
welcomeDone() {
    local file=${1:-$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json}
    mkdir -p "$(dirname "$file")"
    python3 - "$file" <<'PY'
import base64, json, os, sys
path = sys.argv[1]
values = json.load(open(path)) if os.path.exists(path) else {}
# The value as the program keeps it (plain JSON), or as earlier releases did (base64 data).
entry = values.get("app.v1", {})
app = entry["json"] if "json" in entry else json.loads(base64.b64decode(entry["data"])) if "data" in entry else {}
app["welcomeCompleted"] = True
values["app.v1"] = {"json": app}
json.dump(values, open(path, "w"))
PY
}

# testBus COMMAND...: runs the command under a session bus of its own that can start only the services a
# session test may use (the accessibility bus, GSettings' dconf and Xfce's settings daemon, where they are
# installed), none of the machine's others: a desktop's portal or notification daemon would take the names
# the tests' own fakes claim, and the program would talk to them instead.
testBus() {
    local bus service folder status
    bus=$(mktemp -d)
    mkdir "$bus/services"
    for service in org.a11y.Bus ca.desrt.dconf org.xfce.Xfconf; do
        for folder in /usr/share/dbus-1/services /usr/local/share/dbus-1/services; do
            if [ -f "$folder/$service.service" ]; then
                cp "$folder/$service.service" "$bus/services/"
                break
            fi
        done
    done
    sed "s|@SERVICES@|$bus/services|" "$sessionTools/test_session_bus.conf" >"$bus/bus.conf"
    dbus-run-session --config-file="$bus/bus.conf" -- "$@"
    status=$?
    rm -rf "$bus"
    return $status
}

# Whether the program holds its name on the session bus.
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:com.brindlewick.orvanta 2>/dev/null | grep -q 'boolean true'
}
# pixel X Y [X Y...]: the screen's colour at each point, one "r g b" line each, as the X server holds it
# (GetImage of the root window: what a person sees, with a compositor's blending and windows' shapes).
pixel() { python3 "$sessionTools/root_shot.py" --pixels "$@"; }

windowBox() {  # windowBox WINDOW: "x y width height" of the window on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}/Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}
managedFrame() {  # managedFrame WINDOW: "x y width height" of the window with its window manager's frame
    local id=$1 parent
    # The frame is the client's parent just below the root.
    while :; do
        parent=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/{print $4}')
        [ -z "$parent" ] && break
        xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)' && break
        id=$parent
    done
    windowBox "$id"
}
seen() {  # seen WINDOW: "x y width height" of what an overlay panel draws: its shape where it has one
    local id=$1 x y w h
    read -r x y w h <<<"$(windowBox "$id")"
    local shape
    shape=$(xwininfo -shape -id "$id" | awk '/Window shape extents:/{print $4}')
    if [[ $shape =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
        echo $((x + BASH_REMATCH[3])) $((y + BASH_REMATCH[4])) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
        echo "$x" "$y" "$w" "$h"
    fi
}
overlap() {  # overlap "x y w h" "x y w h": true when the two rectangles share a pixel
    python3 -c "
import sys
a = list(map(int, sys.argv[1].split())); b = list(map(int, sys.argv[2].split()))
sys.exit(0 if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3] else 1)" "$1" "$2"
}
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# geometryOf NAME: "x y width height" of the first visible window with this exact name.
geometryOf() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    windowBox "$id"
}
# startFixture [--input FD] LOG WORD COMMAND...: starts a program the test drives (a toolkit window, a
# tray, a panel, a dock) with its output in LOG and returns once it says WORD at the start of a line, its
# sign that it is ready; its process is $fixturePid. With --input its standard input is a pipe whose
# writing end this shell holds on the descriptor FD (closing it ends the fixtures that read it). One that
# ends before it is ready, or is not within 30 s, ends the test at once with its own words: as a failure,
# or where it ends with 77 (it lacks a library this machine has not installed) as cannotRun.
fixturePid=
startFixture() {
    local input= log word name status end argument
    if [ "$1" = --input ]; then
        input=$2
        shift 2
    fi
    log=$1 word=$2
    shift 2
    # Named by its script where it has one (python3 runs most).
    name=$(basename "$1")
    for argument; do
        case $argument in *.py) name=$(basename "$argument") && break ;; esac
    done
    if [ -n "$input" ]; then
        rm -f "$log.in"
        mkfifo "$log.in"
        "$@" <"$log.in" >"$log" 2>&1 &
        fixturePid=$!
        # Open once the fixture opens its end, which it does before it runs.
        eval "exec $input>\"\$log.in\""
    else
        "$@" <&0 >"$log" 2>&1 &
        fixturePid=$!
    fi
    end=$((${EPOCHREALTIME//[!0-9]/} + 30000000))
    until grep -q "^$word" "$log" 2>/dev/null; do
        if ! kill -0 "$fixturePid" 2>/dev/null; then
            grep -q "^$word" "$log" 2>/dev/null && return 0
            wait "$fixturePid"
            status=$?
            [ "$status" -eq 77 ] && cannotRun "$name: $(cat "$log")"
            giveUp "$name ended (status $status) before it was ready: $(cat "$log")"
        fi
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ] || giveUp "$name was not ready within 30 s: $(tail -n 5 "$log")"
        sleep 0.1
    done
}

# logged LOG FROM TEXT: the program's log LOG has a line holding TEXT after its first FROM lines: what
# the program says it decided, the sign a judgement of what must not be on screen waits for.
logged() { tail -n +$(($2 + 1)) "$1" 2>/dev/null | grep -qF -- "$3"; }
# logLines LOG: how many lines the log has now, for a later `logged LOG FROM ...`.
logLines() { wc -l <"$1" 2>/dev/null || echo 0; }
# started LOG [SECONDS]: the program writing LOG says its start is over, with what it put on screen of its
# own accord (the welcome, the settings): the windows a start opens are judged after it.
started() { waitFor "${2:-30}" grep -qF '[app] debug: started: ' "$1"; }
boardShown() { xdotool search --onlyvisible --name '^Orvanta Keyboard$' >/dev/null 2>&1; }
boardGone() { ! boardShown; }
# startWithPanel: starts a desktop panel's tray (a status-notifier watcher that logs what it is given) and
# the program with it, from the caller's $here, $app and $home; adds the panel to the caller's pids, sets
# appPid, and exports service, the bus name of the program's tray item. Fails the test where either never
# comes.
startWithPanel() {
    startFixture "$home/watcher.log" ready /usr/bin/python3 "$sessionTools/fake_status_notifier_watcher.py"
    pids+=("$fixturePid")
    "$app" >"$home/app.log" 2>&1 &
    appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    waitFor 30 grep -q '^item ' "$home/watcher.log" || failed "the panel never got the item"
    service=$(awk '/^item / {print $2; exit}' "$home/watcher.log")
    export service
}

# moveTo X Y: moves the pointer by XTest motion in small steps, as a hand would. A warp (xdotool
# mousemove) sends no raw motion, and the grip and the pointer aids show only for real motion.
moveTo() {
    python3 - "$1" "$2" <<'EOF'
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
tx, ty = int(sys.argv[1]), int(sys.argv[2])
root = ctypes.c_ulong(x.XDefaultRootWindow(d))
ints = [ctypes.c_int() for _ in range(4)]
mask, child, back = ctypes.c_uint(), ctypes.c_ulong(), ctypes.c_ulong()
x.XQueryPointer(d, root, ctypes.byref(back), ctypes.byref(child), *(ctypes.byref(i) for i in ints),
                ctypes.byref(mask))
sx, sy = ints[0].value, ints[1].value
for i in range(1, 13):
    t.XTestFakeMotionEvent(d, -1, sx + (tx - sx) * i // 12, sy + (ty - sy) * i // 12, 0)
    x.XFlush(d)
    time.sleep(0.02)
x.XCloseDisplay(d)
EOF
}

gripShown() { xdotool search --onlyvisible --name '^Orvanta Grip$' >/dev/null 2>&1; }
# menuOpen: a menu of the program's is on the screen (a mapped override-redirect window named after it).
menuOpen() {
    local id
    for id in $(xwininfo -root -children | awk '/"Orvanta": \("Orvanta" "Orvanta"\)/ {print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# openGripMenu X Y WIDTH HEIGHT: opens the status menu from the board's grip, which shows while the pointer
# moves over the board (given by its frame on the screen), with a right click on the grip.
openGripMenu() {
    moveTo $(($1 + $3 / 2)) $(($2 + $4 / 2))
    sleep 0.3
    moveTo $(($1 + $3 / 2 + 10)) $(($2 + $4 / 2 + 10))
    waitFor 10 gripShown || { failed "the grip never showed"; return 1; }
    local grip gx gy gh
    grip=$(xdotool search --onlyvisible --name '^Orvanta Grip$' | head -1)
    read -r gx gy gh < <(xwininfo -id "$grip" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Height:/ {h=$NF} END {print x, y, h}')
    moveTo $((gx + 26)) $((gy + gh / 2))
    sleep 0.3
    xdotool click 3
    sleep 1
}

export -f say failed endJobs giveUp cannotRun startFixture waitFor outputIs hasOutput logged logLines started wmRunning wmGone startWindowManager stopWindowManager welcomeDone owned boardShown boardGone moveTo gripShown menuOpen openGripMenu startWithPanel windowBox managedFrame seen overlap shown geometryOf
