#!/usr/bin/env bash
# Typing into a LibreOffice Writer document shows the typed text, never a command's name. Writer puts the
# underlined letter of its menu items on the accessibility bus where their keys are function keys
# (Navigator as V, Styles as Y, Edit Formula as R, Spelling as S, Help as H, Update Fields as F), and the
# person's sheet binds V alone to a command of their own: once the program has read Writer's menus and
# knows its document for a text field, a sentence with those letters typed into the document shows in the
# pill as the sentence alone. On the X display of the test run under openbox, with a fresh home, a session
# bus of its own and the accessibility bus started on it, the pill alone on screen, read from the root
# window.
# Usage: writer_typing_session_test.sh ORVANTA ORVANTA-PROBE
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools soffice xdotool xwininfo
[ -e /usr/lib/libreoffice/program/libvclplug_gtk3lo.so ] ||
    cannotRun "LibreOffice's GTK 3 toolkit, through which it is on the accessibility bus, is not installed (libreoffice-gtk3)"
needDisplay

openSession data/Orvanta/Sheets lo
storeValue overlay.v1 '{"visible": true, "mode": "pill", "pill": {"fadeAfter": 30.0}}'
cat >"$home/data/Orvanta/Sheets/libreoffice-writer.orvantasheet" <<'EOF'
{"add": [{"group": "Mine", "keys": "v", "name": "Vertical Guide"}],
 "app": {"bundleID": "libreoffice-writer", "name": "LibreOffice Writer"}, "version": 2}
EOF
# A first start of Writer opens no dialog of its own over the document.
mkdir -p "$home/lo/user"
cat >"$home/lo/user/registrymodifications.xcu" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
EOF

writerShown() { xdotool search --onlyvisible --name 'LibreOffice Writer$' >/dev/null 2>&1; }

session() {
    local pids=()
    unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    # An assistive program listens, as the program itself announces once it runs: Writer builds its
    # tree on the bus only then.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        failed "the accessibility bus did not start"
    SAL_USE_VCLPLUGIN=gtk3 soffice --writer --norestore --nologo "-env:UserInstallation=file://$home/lo" \
        >"$home/writer.log" 2>&1 &
    pids+=($!)
    waitFor 120 writerShown || { failed "Writer never showed: $(tail -5 "$home/writer.log")"; return; }
    local writer
    writer=$(xdotool search --onlyvisible --name 'LibreOffice Writer$' | head -1)

    # Writer is in front when the program starts, as a person starts it over their work.
    xdotool windowactivate --sync "$writer" 2>/dev/null
    "$app" >"$home/app.log" 2>&1 &
    local appPid=$!
    local from
    from=$(logLines "$home/app.log")
    started "$home/app.log" 60 || { failed "the program never started"; cat "$home/app.log"; }
    waitFor 60 logged "$home/app.log" "$from" "the menus of LibreOffice Writer were read" ||
        failed "Writer's menus were never read: $(tail -5 "$home/app.log")"
    waitFor 30 logged "$home/app.log" "$from" "the focus is in a text field" ||
        failed "Writer's document was never known as a text field: $(tail -5 "$home/app.log")"

    # The pill shows the sentence alone once it is as wide as the probe draws the sentence's one chip: a
    # command's name beside a key, or a key's chip, would make it wider. The caret blinks in its chip, so
    # the width is judged, not the picture.
    local sentence="very fresh hay" wanted
    wanted=$(echo "[{\"typing\":\"$sentence\"}]" | "$probe" render pill --out "$home/wanted.png" |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["size"][0])')
    xdotool type --delay 120 "$sentence"
    sentenceAlone() {
        local width
        width=$(python3 "$here/pill_width.py")
        [ -n "$width" ] && [ "$width" -ge $((wanted - 4)) ] && [ "$width" -le $((wanted + 4)) ]
    }
    if ! waitFor 20 sentenceAlone; then
        failed "the pill never showed \"$sentence\" alone ($wanted points wide): it is $(python3 "$here/pill_width.py") wide"
        python3 "$here/root_shot.py" "${ORVANTA_SCREENSHOTS:-$home}/writer_typing_screen.png"
    fi
    [ -n "${ORVANTA_SCREENSHOTS:-}" ] && python3 "$here/root_shot.py" "$ORVANTA_SCREENSHOTS/writer_typing.png"

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app.log" | head -60)"
    # The launcher's children are Writer's own processes.
    local pid
    for pid in "${pids[@]}"; do
        kill $(pgrep -P "$pid") "$pid" 2>/dev/null
    done
    waitFor 20 bash -c "! xdotool search --name 'LibreOffice Writer\$' >/dev/null 2>&1" ||
        say "Writer's window still shows after its end"
}

export -f session writerShown
export app probe home here fail
testBus bash -c 'session; exit $fail'
exit $?
