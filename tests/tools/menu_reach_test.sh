#!/usr/bin/env bash
# On a desktop without a tray the status menu is within reach in every mode, profile and state, the way
# the README says: a right click on the grip, which shows while the pointer comes over the board or the
# pill, also over the place where the pill stands while it has nothing to show (Pill Only with a profile
# whose pill lets no letters through: typing never brings it up); and while the overlay is hidden, once
# the show-or-hide hot key or a second start (which opens the settings) has brought it back. Every row
# opens the menu and reads that it is on the screen: a mapped override-redirect window of the program's.
# Usage: menu_reach_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwininfo xdpyinfo xmessage mousepad
needDisplay

# One row a state of one session, in the order the session goes through them: MODE PROFILE STATE WAY.
#   STATE idle           nothing typed since the start
#         typed          letters typed, and the pill's chips (if any came) gone again
#         paused         the pause hot key pressed (resumed after the row)
#         hidden-typing  an application whose typing is hidden in front (its status chip in the pill)
#         hidden         the overlay hidden with the show-or-hide hot key
#   WAY   grip           the grip of the board (board and both) or of the pill (pill alone)
#         hot-key        the show-or-hide hot key brings the overlay back, then the grip
#         second-start   a second start opens the settings and brings the overlay back; the settings
#                        closed, the grip
rows=()
for mode in keyboard pill both; do
    for profile in recording presenting learning; do
        rows+=("$mode $profile idle grip" "$mode $profile typed grip" "$mode $profile paused grip"
               "$mode $profile hidden-typing grip" "$mode $profile hidden hot-key"
               "$mode $profile hidden second-start")
    done
done

# Each profile's pill as the program seeds it: what it lets through and how long chips stay.
pillOf() {
    case $1 in
        recording) echo '{"filter": "everything", "historyLength": 8, "fadeAfter": 2.5, "scale": 1}' ;;
        presenting) echo '{"filter": "shortcutsAndSpecialKeys", "historyLength": 4, "fadeAfter": 4, "scale": 1.25}' ;;
        learning) echo '{"filter": "shortcutsOnly", "historyLength": 6, "fadeAfter": 6, "scale": 1}' ;;
    esac
}

settingsShown() { xdotool search --onlyvisible --name '^General — Orvanta$' >/dev/null 2>&1; }
pillShown() { xdotool search --onlyvisible --name '^Orvanta Pill$' >/dev/null 2>&1; }
pillGone() { ! pillShown; }
gripGone() { ! gripShown; }
menuClosed() { ! menuOpen; }
storedVisible() {
    python3 - "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json" "$1" <<'EOF'
import json, sys
values = json.load(open(sys.argv[1]))
sys.exit(0 if str(values["overlay.v1"]["json"].get("visible", True)).lower() == sys.argv[2] else 1)
EOF
}

# reachByGrip MODE: over the board (board and both) or the pill's place (the pill alone: the middle of
# the screen's bottom, where a pill with no place of its own stands, 24 px up), until the grip shows,
# then a right click on it; true once the menu is on the screen.
reachByGrip() {
    local x y try
    if [ "$1" = pill ]; then
        x=$((screenW / 2)) y=$((screenH - 24 - 20))
    else
        local board bx by bw bh
        board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
        [ -n "$board" ] || { say "no board on the screen"; return 1; }
        read -r bx by bw bh <<<"$(windowBox "$board")"
        x=$((bx + bw / 2)) y=$((by + bh / 2))
    fi
    for try in 1 2 3; do
        moveTo $((x - 40)) $((y - 5))
        moveTo "$x" "$y"
        waitFor 3 gripShown && break
    done
    gripShown || { say "the grip never showed with the pointer at $x,$y"; return 1; }
    local grip gx gy gw gh
    grip=$(xdotool search --onlyvisible --name '^Orvanta Grip$' | head -1)
    read -r gx gy gw gh <<<"$(windowBox "$grip")"
    moveTo $((gx + gw / 2)) $((gy + gh / 2))
    xdotool click 3
    waitFor 5 menuOpen
}

session() {
    read -r screenW screenH < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
    # Typing goes to an editor; in a hidden-typing row it is the application whose typing is hidden.
    mousepad >/dev/null 2>&1 &
    local editor=$!
    waitFor 30 bash -c '[ -n "$(xdotool search --onlyvisible --class mousepad 2>/dev/null)" ]' ||
        { failed "mousepad never showed"; return; }
    local editorWindow
    editorWindow=$(xdotool search --onlyvisible --class mousepad | tail -1)
    xdotool windowsize "$editorWindow" 500 400 windowmove "$editorWindow" 0 0
    # A window of no application to type into where typing shows.
    xmessage -geometry 300x100+600+100 -name plain "plain" >/dev/null 2>&1 &
    local plain=$!
    waitFor 10 bash -c 'xdotool search --onlyvisible --name "^plain$" >/dev/null 2>&1' ||
        { failed "xmessage never showed"; return; }

    local current="" pid="" row mode profile state way
    for row in "${rows[@]}"; do
        read -r mode profile state way <<<"$row"
        if [ "$current" != "$mode $profile" ]; then
            [ -n "$pid" ] && { kill -TERM "$pid"; wait "$pid" 2>/dev/null; }
            current="$mode $profile"
            local pill id=5C3E1A2B-0000-4000-8000-000000000001
            pill=$(pillOf "$profile")
            storeValue overlay.v1 "{\"visible\": true, \"mode\": \"$mode\", \"pill\": $pill}"
            storeValue profiles.v1 "{\"version\": 3, \"chosen\": \"$id\", \"active\": \"$id\", \"profiles\": [
                {\"id\": \"$id\", \"name\": \"${profile^}\", \"builtIn\": \"$profile\",
                 \"look\": {\"mode\": \"$mode\", \"pill\": $pill}}]}"
            # Typing in the editor is hidden; Ctrl+Alt+Super+P pauses.
            storeValue presentation.v1 '{"privacy": {"hiddenApps": [{"bundleID": "org.xfce.mousepad", "name": "Mousepad"}],
                "pauseShortcut": {"modifiers": 13, "key": "KeyP"}}}'
            moveTo 300 700
            "$app" >>"$home/app.log" 2>&1 &
            pid=$!
            waitFor 30 owned || { failed "$current: the program never started"; tail -n 20 "$home/app.log"; return; }
            if [ "$mode" != pill ]; then
                waitFor 20 boardShown || failed "$current: the board never showed"
            fi
        fi
        local name="$mode, $profile, $state, by $way"
        # A window where typing shows is in front, unless the row wants the editor.
        if [ "$state" = hidden-typing ]; then
            xdotool windowactivate --sync "$editorWindow" 2>/dev/null
        else
            xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^plain$' | head -1)" 2>/dev/null
        fi
        case $state in
            idle) ;;
            typed)
                xdotool type --delay 60 "hello"
                # Chips that came go by themselves; the place stays.
                waitFor 15 pillGone || failed "$name: the pill's chips never went"
                ;;
            paused)
                xdotool key --clearmodifiers ctrl+alt+super+p
                # The pill, where there is one, says so.
                if [ "$mode" != keyboard ]; then
                    waitFor 5 pillShown || failed "$name: the pause never showed in the pill"
                fi
                ;;
            hidden-typing)
                xdotool type --delay 60 "secret"
                if [ "$mode" != keyboard ]; then
                    waitFor 5 pillShown || failed "$name: no status chip for the hidden typing"
                fi
                ;;
            hidden)
                xdotool key --clearmodifiers ctrl+alt+super+k
                waitFor 5 storedVisible false || failed "$name: the hot key did not hide the overlay"
                waitFor 5 boardGone || failed "$name: the board stayed"
                ;;
        esac
        case $way in
            hot-key)
                xdotool key --clearmodifiers ctrl+alt+super+k
                waitFor 5 storedVisible true || failed "$name: the hot key did not show the overlay"
                ;;
            second-start)
                "$app" >>"$home/second.log" 2>&1
                waitFor 10 settingsShown || failed "$name: a second start opened no settings"
                waitFor 5 storedVisible true || failed "$name: a second start did not bring the overlay back"
                xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^General — Orvanta$' | head -1)" 2>/dev/null
                xdotool key --clearmodifiers ctrl+w
                waitFor 10 bash -c '! settingsShown' || failed "$name: the settings did not close"
                ;;
        esac
        if [ "$mode" != pill ]; then
            waitFor 10 boardShown || failed "$name: the board is not on the screen"
        fi
        if reachByGrip "$mode"; then
            say "ok: $name"
        else
            failed "$name: the menu never opened"
            [ -n "${ORVANTA_SCREENSHOTS:-}" ] &&
                python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/menu_reach_${mode}_${profile}_$state.png"
        fi
        xdotool key Escape
        waitFor 5 menuClosed || failed "$name: the menu stayed after Escape"
        [ "$state" = paused ] && xdotool key --clearmodifiers ctrl+alt+super+p
        moveTo 300 700
        waitFor 5 gripGone || failed "$name: the grip stayed with the pointer away"
    done
    kill -TERM "$pid" "$editor" "$plain"
    wait "$pid" "$editor" "$plain" 2>/dev/null
}

openSession config/orvanta
export -f session pillOf settingsShown pillShown pillGone gripGone menuClosed storedVisible reachByGrip \
    storeValue
export app home fail here
export rowsText="$(printf '%s\n' "${rows[@]}")"
testBus bash -c 'mapfile -t rows <<<"$rowsText"; session; exit $fail'
exit $?
