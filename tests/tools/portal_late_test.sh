#!/usr/bin/env bash
# The desktop's settings portal coming after the program, on the X display of the test run with a session
# bus of its own: the program starts with no portal on the bus and draws the board (a theme whose caps
# Increase Contrast changes) as the desktop asks nothing; a portal that says "more contrast" takes its name
# once the program has read the options without it, and the board on screen takes the contrast. Without such
# a portal's coming being heard, the board kept its first look until the program was started again. Read from
# the screen (GetImage of the root window) and the program's log (what it read of the desktop).
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

# The system's Python, which has the GLib bindings (a Python of the person's own may not).
py=$(command -v /usr/bin/python3 || command -v python3)
"$py" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null ||
    cannotRun "the GLib bindings for Python (python3-gi) are missing"
needDisplay

openSession --no-window-manager
python3 - "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["overlay.v1"] = {"json": {"themeID": "clear-acrylic", "mode": "keyboard"}}
json.dump(values, open(sys.argv[1], "w"))
PY

# A settings portal that asks for more contrast and less motion, as the desktop's would.
portal() {
    "$py" - <<'PY'
import gi
gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib
xml = """<node><interface name="org.freedesktop.portal.Settings">
<method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
<signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>"""
values = {("org.freedesktop.appearance", "contrast"): GLib.Variant("u", 1),
          ("org.freedesktop.appearance", "reduced-motion"): GLib.Variant("u", 1)}
def call(connection, sender, path, interface, method, parameters, invocation):
    value = values.get(tuple(parameters.unpack()))
    if value is None:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such key")
    elif method == "ReadOne":
        invocation.return_value(GLib.Variant("(v)", (value,)))
    else:
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value),)))
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/freedesktop/portal/desktop", Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0], call,
                    None, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, None, None)
GLib.MainLoop().run()
PY
}

# A digest of the board's pixels as the X server holds the screen (GetImage of the root window).
boardPixels() {
    local id
    id=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                                  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    python3 "$sessionTools/root_shot.py" --digest "$x" "$y" "$w" "$h"
}

session() {
    "$app" >"$home/app.log" 2>&1 &
    local pid=$!
    waitFor 30 boardShown || { failed "the board never showed"; cat "$home/app.log"; kill -9 $pid; return; }
    # The board at rest, as drawn while the desktop asks nothing: once the start is over and the program has
    # read the display options, as its log says, the picture two reads agree on (the paint of what it read
    # comes after the line).
    started "$home/app.log" || failed "the program never said its start was over"
    waitFor 10 logged "$home/app.log" 0 "display options read: more contrast off" ||
        failed "the program never read the display options before the portal came"
    local before= now
    for _ in $(seq 50); do
        now=$(boardPixels)
        [ "$now" = "$before" ] && break
        before=$now
    done
    local from
    from=$(logLines "$home/app.log")
    portal &
    local portalPid=$!
    waitFor 10 logged "$home/app.log" "$from" "display options read: more contrast on" ||
        failed "the program never heard the portal that came after it"
    waitFor 10 bash -c '[ "$(boardPixels)" != "'"$before"'" ]' ||
        failed "the board never took the contrast of the portal that came after the program"
    kill $portalPid
    kill -TERM $pid
    waitFor 10 bash -c "! kill -0 $pid 2>/dev/null" || { failed "still running 10 s after SIGTERM"; kill -9 $pid; }
    wait $pid
}

export -f session portal boardPixels
export app home py fail
testBus bash -c 'session; exit $fail'
exit $?
