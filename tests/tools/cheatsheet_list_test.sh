#!/usr/bin/env bash
# The cheatsheet list as a person uses it, on the X display of the test run with a window manager and a
# session bus of its own: a small GTK window with menus in front, the list's hot key opens the list with
# the keyboard in its search field, typing finds a shortcut and previews it on the board, the list's
# Export menu saves a PDF and a PNG through the save dialog, and the files read back with poppler's
# pdfinfo and exiftool have the pages, paper, title, creator, resolution and texts they should; Escape
# clears the search and then closes the list. ORVANTA_SCREENSHOTS names a folder for the screenshots.
# Usage: cheatsheet_list_test.sh ORVANTA MENU_WINDOW.py
set -u
app=$1
fixture=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"

needTools openbox xdotool xwd xwininfo pdfinfo exiftool
needDisplay

openSession --first-run config/orvanta out
# A4 paper, as /etc/papersize would say.
export PAPERSIZE=a4

# The list's hot key, Ctrl+Shift+L, as a person sets it in the settings.
storeValue app.v1 '{"shortcuts": {"cheatsheetList": {"modifiers": 10, "key": "KeyL"}}}'
welcomeDone

shot() { xwd -root -silent >"${ORVANTA_SCREENSHOTS:-$home}/cheatsheet_list_$1.xwd"; }
listWindow() { xdotool search --onlyvisible --name '^Cheatsheet List$' 2>/dev/null | head -1; }
activeName() { xdotool getactivewindow getwindowname 2>/dev/null; }
# exportAs N PATH: the list's Export menu, its Nth item (1 PNG, 2 PDF), saved at PATH.
exportAs() {
    local list=$1 item=$2 path=$3
    eval "$(xwininfo -id "$list" | awk '/Absolute upper-left X:/{print "x="$4}/Absolute upper-left Y:/{print "y="$4}/Width:/{print "w="$2}')"
    # The Export button closes the controls row, right under the search field's row.
    # The menu is one more window of the program once it is up, which takes a while on a busy machine.
    local before
    before=$(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l)
    xdotool mousemove $((x + w - 45)) $((y + 60)) click 1
    waitFor 10 bash -c "[ \$(xdotool search --onlyvisible --pid $appPid 2>/dev/null | wc -l) -gt $before ]" ||
        { failed "the Export menu did not open for item $item"; return; }
    sleep 0.2
    local i
    for i in $(seq "$item"); do xdotool key Down; done
    xdotool key Return
    dialogShown() { xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1; }
    waitFor 10 dialogShown || { failed "no save dialog for item $item"; return; }
    sleep 0.5
    shot "dialog_$item"
    xdotool key ctrl+a
    xdotool type --delay 20 "$path"
    xdotool key Return
    waitFor 30 test -s "$path" || failed "$path was never written"
}

session() {
    local pids=()
    unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    export GTK_A11Y=atspi
    # The fixture quits when its standard input closes: this shell holds the writing end on fd 8.
    startFixture --input 8 "$home/fixture.log" ready /usr/bin/python3 "$fixture" --title "Cheatsheet fixture"
    pids+=("$fixturePid")
    local fixtureWindow
    fixtureWindow=$(xdotool search --name '^Cheatsheet fixture$' | head -1)

    # An assistive program listens, so that the list's search field can be read as one reads it.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        failed "the accessibility bus did not start"
    "$app" >"$home/app.log" 2>&1 8>&- &
    local appPid=$!
    waitFor 20 boardShown || { failed "the board never showed"; cat "$home/app.log"; }
    local board
    board=$(xdotool search --onlyvisible --name '^Orvanta Keyboard$' | head -1)
    xdotool windowactivate --sync "$fixtureWindow" 2>/dev/null
    # The menus are read in the background once the window is in front.
    sleep 3

    xdotool key ctrl+shift+l
    waitFor 10 bash -c '[ -n "$(xdotool search --onlyvisible --name "^Cheatsheet List\$" 2>/dev/null)" ]' ||
        { failed "the hot key did not open the list"; cat "$home/app.log"; }
    local list
    list=$(listWindow)
    waitFor 5 bash -c '[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Cheatsheet List" ]' ||
        failed "the list does not have the keyboard (active: $(activeName))"
    sleep 0.5
    shot open

    xwd -silent -id "$board" >"$home/board_before.xwd"
    xdotool type --delay 60 "bold"
    # The menus may still be being read on a busy machine: the list follows the book as they arrive.
    previewShown() {
        xwd -silent -id "$board" >"$home/board_preview.xwd"
        ! cmp -s "$home/board_before.xwd" "$home/board_preview.xwd"
    }
    waitFor 20 previewShown || failed "the board shows no preview of the found shortcut"
    sleep 0.5
    shot search

    if [ -n "$list" ]; then
        exportAs "$list" 2 "$home/out/Fixture.pdf"
        exportAs "$list" 1 "$home/out/Fixture.png"
    fi
    if [ -s "$home/out/Fixture.pdf" ]; then
        pdfinfo "$home/out/Fixture.pdf" >"$home/pdfinfo.txt"
        say "pdfinfo:"
        cat "$home/pdfinfo.txt"
        grep -q '^Creator: *Orvanta$' "$home/pdfinfo.txt" || failed "the PDF's creator is not Orvanta"
        grep -q '^Title: *.* Cheatsheet$' "$home/pdfinfo.txt" || failed "the PDF's title is not the app's cheatsheet"
        grep -q '^Page size: *842 x 595' "$home/pdfinfo.txt" || failed "the PDF's pages are not A4 across"
        grep -q '^Pages: *[1-9]' "$home/pdfinfo.txt" || failed "the PDF has no pages"
    fi
    if [ -s "$home/out/Fixture.png" ]; then
        cp "$home/out/Fixture.png" "$home/out/Fixture.pdf" "${ORVANTA_SCREENSHOTS:-$home}/" 2>/dev/null
        exiftool -s -Title -Software -PixelsPerUnitX -PixelsPerUnitY -PixelUnits "$home/out/Fixture.png" >"$home/exif.txt"
        say "exiftool:"
        cat "$home/exif.txt"
        # 216 dots per inch: 8504 pixels per metre.
        grep -q '^PixelsPerUnitX *: 8504$' "$home/exif.txt" || failed "the PNG is not 216 dots per inch"
        grep -q '^PixelUnits *: meters$' "$home/exif.txt" || failed "the PNG's resolution has no unit"
        grep -q '^Software *: Orvanta$' "$home/exif.txt" || failed "the PNG's software is not Orvanta"
        # Qt writes a title with characters beyond Latin-1 as an international text, which exiftool names
        # Title-<language>.
        exiftool -s "$home/out/Fixture.png" | grep -q '^Title[-a-z0-9]* *: .* · .* shortcuts$' || failed "the PNG's title is not its page's"
    fi

    # Escape clears the search, a second one closes the list. The search field is read as an assistive
    # program reads it: the first Escape is judged once the field no longer holds the search.
    searchHolds() { /usr/bin/python3 "$here/accessible_text.py" "$appPid" "Cheatsheet List" bold; }
    searchCleared() { ! searchHolds; }
    xdotool windowactivate --sync "$list" 2>/dev/null
    waitFor 10 searchHolds || failed "the list's search field does not hold the search typed"
    xdotool key Escape
    waitFor 10 searchCleared || failed "the first Escape left the search in the field"
    [ -n "$(listWindow)" ] || failed "the first Escape closed the list"
    xdotool key Escape
    waitFor 5 bash -c '[ -z "$(xdotool search --onlyvisible --name "^Cheatsheet List\$" 2>/dev/null)" ]' ||
        failed "the second Escape left the list open"

    kill -TERM $appPid
    wait $appPid || failed "the program did not end cleanly on SIGTERM: $(grep -A14 "^Direct leak\|ERROR" "$home/app.log" | head -60)"
    exec 8>&-
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}

export -f session shot listWindow activeName exportAs
export app fixture home here fail
testBus bash -c 'session; exit $fail'
exit $?
