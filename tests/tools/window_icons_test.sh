#!/usr/bin/env bash
# The program's own windows carry its icon, as the window manager's task list and window switcher show
# it: the first-run window, the settings, the cheatsheet list and the Theme Studio each have a
# _NET_WM_ICON with the icon's amber keys in it, opened as a person opens them under openbox.
# Usage: window_icons_test.sh ORVANTA
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xprop xlogo
needDisplay

openSession --first-run
# The cheatsheet list's hot key, Ctrl+Shift+L, as a person sets it; the first run is still to come.
mkdir -p "$XDG_CONFIG_HOME/orvanta"
python3 - "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json" <<'PY'
import json, sys
app = {"shortcuts": {"cheatsheetList": {"modifiers": 10, "key": "KeyL"}}}
json.dump({"app.v1": {"json": app}}, open(sys.argv[1], "w"))
PY


# hasIcon NAME WINDOW: the window's _NET_WM_ICON holds a picture of 16 to 64 pixels a side with the
# program's amber (#ffb23e) in it, as the window manager reads it.
hasIcon() {
    xprop -id "$2" 32c _NET_WM_ICON 2>/dev/null | python3 -c '
import sys
text = sys.stdin.read()
if "=" not in text:
    sys.exit("%s: no _NET_WM_ICON" % sys.argv[1])
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
sizes, amber, i = [], 0, 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + w * h]
    sizes.append(w)
    amber += sum(1 for p in pixels if p >> 24 > 200 and abs((p >> 16 & 255) - 255) < 24
                 and abs((p >> 8 & 255) - 178) < 24 and abs((p & 255) - 62) < 24)
    i += 2 + w * h
print("%s: icon sizes %s, %d amber pixels" % (sys.argv[1], sizes, amber))
sys.exit(0 if sizes and min(sizes) >= 16 and max(sizes) <= 256 and amber > 0 else 1)
' "$1" || failed "$1 carries no icon of the program"
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; }

    # A first start opens the first-run window.
    waitFor 20 bash -c '[ -n "$(shown "^Welcome to Orvanta$")" ]' || failed "no first-run window"
    local welcome
    welcome=$(shown '^Welcome to Orvanta$')
    [ -n "$welcome" ] && hasIcon "the first-run window" "$welcome"
    if [ -n "$welcome" ]; then
        xdotool windowactivate --sync "$welcome" 2>/dev/null
        xdotool key Escape
        waitFor 5 bash -c '[ -z "$(shown "^Welcome to Orvanta$")" ]' || failed "Escape left the first-run window"
    fi

    # Without a tray, a second start opens the settings.
    "$app" >>"$home/app.log" 2>&1
    waitFor 20 bash -c '[ -n "$(shown "^General .+ Orvanta$")" ]' || failed "a second start opened no settings"
    local settings
    settings=$(shown '^General .+ Orvanta$')
    [ -n "$settings" ] && hasIcon "the settings" "$settings"

    # The cheatsheet list, by its hot key over another application's window.
    xlogo >/dev/null 2>&1 &
    local logo=$!
    waitFor 10 bash -c '[ -n "$(shown "^xlogo$")" ]' && xdotool windowactivate --sync "$(shown '^xlogo$')" 2>/dev/null
    sleep 1
    xdotool key ctrl+shift+l
    waitFor 10 bash -c '[ -n "$(shown "^Cheatsheet List$")" ]' || failed "the hot key opened no cheatsheet list"
    local list
    list=$(shown '^Cheatsheet List$')
    [ -n "$list" ] && hasIcon "the cheatsheet list" "$list"
    [ -n "$list" ] && xdotool windowactivate --sync "$list" key Escape 2>/dev/null

    # The Theme Studio, by a theme file handed to the program.
    cp "$here/../data/theme/rich.orvantatheme" "$home/Harbour.orvantatheme"
    "$app" "$home/Harbour.orvantatheme" >>"$home/app.log" 2>&1
    waitFor 20 bash -c '[ -n "$(shown "^Theme Studio$")" ]' || failed "the Theme Studio never opened"
    local studio
    studio=$(shown '^Theme Studio$')
    [ -n "$studio" ] && hasIcon "the Theme Studio" "$studio"

    kill -TERM $appPid
    wait $appPid
    kill $logo 2>/dev/null
}

export -f session hasIcon
export app home here fail
testBus bash -c 'session; exit $fail'
exit $?
