#!/usr/bin/env bash
# A password typed at a terminal's prompt stays off the screen, read from the root window under openbox with
# a fresh home and the board and the pill both shown. xterm in front runs bash, which reads a line and then
# asks for a password with echo off (`read -rsp`), straight in xterm and in a tmux pane inside it. The
# prompt starts while xterm is in front and no key is down, so that its first key is judged at its press. From the first key
# of the password (Shift+H) to its Enter, every frame of the board is the board at rest and the pill shows
# nothing but the one "Typing hidden in XTerm" chip (xterm named as its cheatsheet names it); once the prompt
# has ended, the next key lights its cap and shows in the pill again. The terminal got every key: bash reads
# the password's length back. So does gpg decrypting a file in xterm, whose agent's pinentry-curses draws
# the prompt itself and reads it key by key: gpg decrypts with what was typed. A toolkit's password field
# (known through the accessibility bus) shows nothing of Ctrl+A, the password or its Enter either; nor
# after the accessibility bus's registry was replaced under the running program (a field of a window open
# before), nor after its launcher was, which takes the bus with it (a window opened afterwards).
# Usage: terminal_prompt_session_test.sh ORVANTA ORVANTA-PROBE
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools xterm tmux xdotool xwininfo xsetroot xset stty gpg gpgconf pinentry-curses dbus-send
/usr/bin/python3 -c "import gi; gi.require_version('Gtk', '3.0')" 2>/dev/null || cannotRun "no toolkit for Python (gir1.2-gtk-3.0)"
needDisplay

openSession
storeValue overlay.v1 '{"visible": true, "mode": "both", "pill": {"fadeAfter": 1.0}}'

# keys EVENT...: each event (down:KEYSYM or up:KEYSYM) through XTest, by the keymap's keycode.
keys() {
    python3 - "$@" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = ctypes.c_void_p(x.XOpenDisplay(None))
for event in sys.argv[1:]:
    kind, name = event.split(":")
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))
    t.XTestFakeKeyEvent(d, code, kind == "down", 0)
    x.XSync(d, 0)
x.XCloseDisplay(d)
PY
}

frames=$home/frames
stop=$home/frames.stop
frameCount() { wc -l <"$frames" 2>/dev/null || echo 0; }
lastFrame() { tail -1 "$frames" 2>/dev/null; }
# afterFrames N: waits until the recorder took N more pictures.
afterFrames() {
    local until=$(($(frameCount) + $1))
    waitFor 20 bash -c "[ \$(wc -l <'$frames') -ge $until ]"
}
# press KEYSYM [SHIFTED]: the key held while the recorder takes three pictures, then let go for three more.
press() {
    if [ "${2:-}" = shift ]; then keys down:Shift_L; fi
    keys "down:$1"
    afterFrames 3
    keys "up:$1"
    if [ "${2:-}" = shift ]; then keys up:Shift_L; fi
    afterFrames 3
}
# restNow: the last frame is the board at rest and an empty band above it.
restNow() { [ "$(lastFrame | awk '{print $2, $3}')" = "$rest -1" ]; }
xtermActive() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# promptWaits TTY: the device's settings are a password prompt's: echo off, line editing on.
promptWaits() { stty -a -F "$1" 2>/dev/null | tr ' ' '\n' | grep -qx -- -echo && stty -a -F "$1" | tr ' ' '\n' | grep -qx icanon; }
# pinentryWaits TTY: pinentry-curses holds the device, which it reads key by key without echo.
pinentryWaits() {
    local p
    for p in $(pgrep -x pinentry-curses); do
        ls -l "/proc/$p/fd" 2>/dev/null | grep -q -- "-> $1\$" || continue
        stty -a -F "$1" 2>/dev/null | tr ' ' '\n' | grep -qx -- -icanon && return 0
    done
    return 1
}

# The accessibility bus the launcher gives (asking starts one), and the process that owns a name on the
# session bus or on a bus given as --bus=ADDRESS.
a11yAddress() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
        awk -F'"' '/string/ {print $2}'
}
ownerProcess() {
    dbus-send "$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" 2>/dev/null | awk '/uint32/ {print $2}'
}
launcherRuns() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
# listensForFocus: the registry of the bus the launcher gives lists the program's focus listener.
listensForFocus() {
    local bus name
    bus=$(a11yAddress)
    for name in $(dbus-send --bus="$bus" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
        org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
        awk -F'"' '/string ":/ {name = $2} /string "Object:StateChanged:Focused/ {print name}'); do
        [ "$(ownerProcess --bus="$bus" "$name")" = "$pid" ] && return 0
    done
    return 1
}
# replace registry|launcher: ends the accessibility bus's registry, or its launcher (and with it the bus),
# under the running program, and waits until the program listens for focus at the one that follows. No
# application starts a launcher meanwhile: the program asks for the next one itself.
replace() {
    local bus owner
    bus=$(a11yAddress)
    if [ "$1" = registry ]; then
        owner=$(ownerProcess --bus="$bus" org.a11y.atspi.Registry)
    else
        owner=$(ownerProcess --session org.a11y.Bus)
    fi
    [ -n "$owner" ] || { failed "no accessibility $1 runs"; return 1; }
    kill "$owner"
    waitFor 10 bash -c "! kill -0 $owner 2>/dev/null" || { failed "the accessibility $1 never ended"; return 1; }
    if [ "$1" = launcher ]; then
        waitFor 20 launcherRuns || { failed "the program never asked for the next accessibility bus"; return 1; }
        [ "$(a11yAddress)" != "$bus" ] || failed "the launcher gave the former bus"
    fi
    waitFor 20 listensForFocus || { failed "the program never listened for focus at the new $1"; return 1; }
}

# frontName FROM: the name the program gives the application in front, which the status chip says too, as
# its log says once it has read that application's menus (after the log's first FROM lines).
frontName() {
    waitFor 20 logged "$home/app.log" "$1" "the menus of " || return 1
    tail -n +$(($1 + 1)) "$home/app.log" | sed -n 's/.*the menus of \(.*\) were read.*/\1/p' | head -1
}
# statusChipWidth NAME: the width the pill's body takes with the chip "Typing hidden in NAME" alone, as
# the probe draws it.
statusChipWidth() {
    echo "[{\"keycaps\":[{\"symbol\":\"lock.fill\"}],\"name\":\"Typing hidden in $1\",\"kind\":\"status\"}]" |
        "$probe" render pill --scale 1 --style dark --contents-scale 1 --out "$home/status-$1.png" |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["size"][0])'
}
# statusAlone WIDTH: the last frame is the board at rest, and the pill as wide as the status chip alone.
statusAlone() {
    lastFrame | awk -v rest="$rest" -v w="$1" '{exit !($2 == rest && $3 >= 0 && $4 - $3 + 1 >= w - 4 && $4 - $3 + 1 <= w + 4)}'
}
# showsAgain FRAME WIDTH: since FRAME a cap lit, and the pill held another chip than the status chip.
showsAgain() {
    tail -n +"$1" "$frames" | awk -v rest="$rest" -v w="$2" '
        $2 != rest {lit=1} $3 >= 0 && ($4 - $3 + 1 > w + 4 || $4 - $3 + 1 < w - 4) {chip=1}
        END {exit !(lit && chip)}'
}
# judge CASE FIRST AFTER WIDTH: from the password's first key (frame FIRST) to the key after it (AFTER), the
# board at rest in every frame, and the pill never wider than its status chip, which shows.
judge() {
    local verdict count lit widest
    verdict=$(sed -n "$2,$(($3 - 1))p" "$frames" | awk -v rest="$rest" '
        $2 != rest {lit++} $3 >= 0 {widest = $4 - $3 + 1 > widest ? $4 - $3 + 1 : widest}
        END {print NR, lit + 0, widest + 0}')
    read -r count lit widest <<<"$verdict"
    say "$1: $count frames of the password: $lit with a cap lit; the pill at most $widest pixels wide (the status chip alone $4)"
    [ "$count" -ge 60 ] || failed "$1: only $count frames were taken while the password was typed"
    [ "$lit" -eq 0 ] || failed "$1: the board lit a cap of the password in $lit frames"
    [ "$widest" -ge $(($4 - 4)) ] || failed "$1: the pill never showed the status chip (at most $widest pixels)"
    [ "$widest" -le $(($4 + 4)) ] || failed "$1: the pill showed more than the status chip ($widest pixels)"
}

session() {
    xsetroot -solid '#d8d8d8'
    # A key held while the screen is read must not repeat into the terminal.
    xset r off
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 60 boardShown || { failed "the board never showed"; cat "$home/app.log"; kill $pid; return; }
    local board bx by bw bh
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    read -r bx by bw bh <<<"$(seen "$board")"
    rm -f "$stop"
    python3 "$here/prompt_frames.py" "$frames" "$stop" "$bx" "$by" "$bw" "$bh" 160 &
    local recorder=$!
    atExit="$atExit; touch '$stop'"
    # The board at rest: the same picture for twenty frames in a row.
    waitFor 30 bash -c "[ \$(tail -20 '$frames' | awk '{print \$2}' | sort -u | wc -l) -eq 1 ] && [ \$(wc -l <'$frames') -ge 20 ]" ||
        failed "the board never came to rest"
    rest=$(lastFrame | awk '{print $2}')

    local statusWidth name

    local case
    for case in xterm tmux pinentry; do
        say "== $case"
        mkdir -p "$home/$case"
        # The prompt starts once the test says so, not at a key: its first key is the first one judged.
        local script='read -r go; echo >"$1/ready"; until [ -e "$1/start" ]; do sleep 0.1; done
            read -rsp "Password: " pw; echo; echo "${#pw}" >"$1/got"; read -r line; echo "$line" >"$1/line"'
        if [ $case = pinentry ]; then
            # A file encrypted with the password before; gpg's agent asks for it through pinentry-curses, as
            # where it is the pinentry installed.
            mkdir -m 700 "$home/$case/gnupg"
            echo "pinentry-program $(command -v pinentry-curses)" >"$home/$case/gnupg/gpg-agent.conf"
            echo opened >"$home/$case/plain"
            GNUPGHOME=$home/$case/gnupg gpg --batch --quiet --pinentry-mode loopback --passphrase Hunter3 \
                --no-symkey-cache --symmetric --output "$home/$case/secret.gpg" "$home/$case/plain" ||
                failed "pinentry: the file was not encrypted"
            script='read -r go; echo >"$1/ready"; until [ -e "$1/start" ]; do sleep 0.1; done
                export GNUPGHOME=$1/gnupg GPG_TTY=$(tty); gpg --quiet --decrypt --output "$1/got" "$1/secret.gpg"
                read -r line; echo "$line" >"$1/line"'
        fi
        local terminal
        if [ $case != tmux ]; then
            xterm -geometry 80x12+0+0 -e bash --norc --noprofile -c "$script" bash "$home/$case" &
        else
            xterm -geometry 80x12+0+0 -e tmux -S "$home/tmux.socket" -f /dev/null new-session \
                bash --norc --noprofile -c "$script" bash "$home/$case" &
        fi
        terminal=$!
        local fromLog
        fromLog=$(logLines "$home/app.log")
        local window=
        waitFor 20 bash -c "xdotool search --onlyvisible --pid $terminal >/dev/null" ||
            { failed "$case: xterm never showed"; kill $terminal; continue; }
        window=$(xdotool search --onlyvisible --pid $terminal | head -1)
        waitFor 10 xtermActive "$window" || failed "$case: xterm never came to the front"
        if [ $case = xterm ]; then
            name=$(frontName "$fromLog") || failed "the program never named xterm"
            statusWidth=$(statusChipWidth "$name")
        fi
        # A line typed while the terminal echoes shows; once read, the prompt asks.
        local tty
        if [ $case != tmux ]; then
            waitFor 10 bash -c "pgrep -P $terminal >/dev/null"
            tty=/dev/$(ps -o tty= -p "$(pgrep -P $terminal | head -1)" | tr -d ' ')
        else
            waitFor 10 tmux -S "$home/tmux.socket" display -p '#{pane_tty}' >/dev/null
            tty=$(tmux -S "$home/tmux.socket" display -p '#{pane_tty}')
        fi
        press g
        press o
        press Return
        waitFor 10 test -e "$home/$case/ready" || failed "$case: the terminal never read the first line"
        waitFor 20 restNow || failed "$case: the board and the pill never came to rest after the first line"
        : >"$home/$case/start"
        if [ $case = pinentry ]; then
            waitFor 20 pinentryWaits "$tty" || failed "$case: pinentry-curses never drew its prompt on $tty"
        else
            waitFor 10 promptWaits "$tty" || failed "$case: $tty never waited for a password"
        fi

        local first=$(($(frameCount) + 1))
        press h shift
        local key
        for key in u n t e r 2 BackSpace 3 Return; do press $key; done
        waitFor 10 test -s "$home/$case/got" || failed "$case: the terminal never read the password"
        if [ $case = pinentry ]; then
            [ "$(cat "$home/$case/got" 2>/dev/null)" = opened ] || failed "$case: gpg did not decrypt with the password typed"
        else
            [ "$(cat "$home/$case/got" 2>/dev/null)" = 7 ] ||
                failed "$case: the terminal read a password of $(cat "$home/$case/got" 2>/dev/null) characters, not 7"
        fi

        local after=$(($(frameCount) + 1))
        keys down:x
        waitFor 10 showsAgain "$after" "$statusWidth" || failed "$case: the key after the prompt never showed"
        keys up:x
        press Return
        waitFor 10 test -s "$home/$case/line" || failed "$case: the terminal never read the line after the password"
        judge $case "$first" "$after" "$statusWidth"
        [ "$(sed -n "${first}p" "$frames" | awk '{print $3}')" = -1 ] ||
            failed "$case: the pill was not empty when the password began"

        kill $terminal 2>/dev/null
        wait $terminal 2>/dev/null
        tmux -S "$home/tmux.socket" kill-server 2>/dev/null
        [ $case != pinentry ] || GNUPGHOME=$home/$case/gnupg gpgconf --kill gpg-agent
        waitFor 20 restNow || failed "$case: the board and the pill never came to rest after the terminal"
    done

    # A toolkit's password field, known through the accessibility bus: Ctrl+A, the password and its Enter
    # show nothing either. The status chip comes with the field's focus; it goes when the focus moves on. So
    # it is after the bus's registry was replaced under the program, for the field of a window that was open
    # before (whose toolkit registers with the new registry), and after the bus's launcher was, for a window
    # opened afterwards (the windows of the former bus are gone with it).
    local change fromLog
    for change in none registry launcher; do
        local label="password field"
        [ $change = none ] || label="password field after the $change was replaced"
        say "== $label"
        [ $change != launcher ] || replace launcher || continue
        local focus=--password
        [ $change != registry ] || focus=
        fromLog=$(logLines "$home/app.log")
        startFixture --input 9 "$home/field-$change.log" ready env -u NO_AT_BRIDGE GTK_A11Y=atspi /usr/bin/python3 \
            "$here/../data/presentation/password_entry.py" $focus
        local field=$fixturePid
        # The same program each time: its menus are read once, and its name with them.
        if [ $change = none ]; then
            name=$(frontName "$fromLog") || failed "$label: the program never named the field's application"
            statusWidth=$(statusChipWidth "$name")
        fi
        if [ $change = registry ]; then
            waitFor 20 logged "$home/app.log" "$fromLog" "the focus is in a text field" ||
                failed "$label: the program never heard of the window's text field"
            replace registry
            echo password >&9
        fi
        waitFor 20 statusAlone "$statusWidth" || failed "$label: the field's focus never brought the status chip"
        local first=$(($(frameCount) + 1))
        keys down:Control_L
        press a
        keys up:Control_L
        afterFrames 3
        for key in s e c r e t Return; do press $key; done
        echo name >&9
        waitFor 20 restNow || failed "$label: the status chip never went when the focus left the field"
        local after=$(($(frameCount) + 1))
        keys down:x
        waitFor 10 showsAgain "$after" "$statusWidth" || failed "$label: the key in the ordinary field never showed"
        keys up:x
        judge "$label" "$first" "$after" "$statusWidth"
        exec 9>&-
        wait $field
        waitFor 20 restNow || failed "$label: the board and the pill never came to rest after the window"
    done

    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && cp "$frames" "$ORVANTA_SCREENSHOTS"/

    touch "$stop"
    wait $recorder
    kill -TERM $pid
    waitFor 20 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 20 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session keys frameCount lastFrame afterFrames press restNow xtermActive promptWaits pinentryWaits \
    a11yAddress ownerProcess launcherRuns listensForFocus replace frontName statusChipWidth statusAlone showsAgain judge
export app probe home here fail frames stop
testBus bash -c 'session; exit $fail'
exit $?
