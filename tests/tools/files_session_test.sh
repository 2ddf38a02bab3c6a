#!/usr/bin/env bash
# The files Orvanta keeps, on one table, as a person and a script meet them:
#  - every command of the tool, every link verb and every intent (the lists come from the tool's help, the
#    probe's list of verbs and the program's own bus description, so that one added later fails here until
#    it has a row) is run on a full disk (a small tmpfs), twice in a row and once more after its refusal
#    once space is back, and on a read-only folder: its exit status and sentence, then what is on disk
#    once space is back and the program has quit, and again after a restart; then on a well disk while
#    Settings stands in front of the board, and amid a burst of commands;
#  - the program is started with a pipe, a link to /dev/zero and a 50 MB file at every path of the home it
#    opens at the start (found with strace in a home that has a file at every place the program reads): a
#    board on the screen, a notice, and SIGTERM ends it;
#  - hand edits of the settings file are kept, a settings file that reads is written back, and a home whose
#    lock file cannot be opened still runs one program.
# Mounting needs root: as anyone else the test cannot run.
set -u
app=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session_lib.sh"
tool=$(dirname "$app")/Helpers/orvanta
status= said=

if [ "${FILES_SESSION_BUS:-}" != 1 ]; then
    needDisplay
    needTools strace dbus-send xdotool xprop python3 findmnt openbox
    [ "$(id -u)" = 0 ] || cannotRun "a small disk and a read-only folder are mounted, which needs root"
    openSession --no-window-manager
    # Whatever is mounted under the home goes before the home does, also when the test fails half-way.
    atExit='findmnt -rn -o TARGET | grep "^$home/" | sort -r | while read -r m; do umount -l "$m"; done'
    mkdir "$home/try"
    mount -t tmpfs -o size=64k tmpfs "$home/try" 2>/dev/null || cannotRun "a tmpfs cannot be mounted here"
    umount "$home/try"
    FILES_SESSION_BUS=1 testBus "$0" "$@"
    exit $?
fi

settingsOf() { echo "$XDG_CONFIG_HOME/orvanta/com.brindlewick.orvanta.json"; }
layersOf() { echo "$XDG_DATA_HOME/Orvanta/Layers.json"; }
# useFolders DIR: the config and data folders of the program are DIR/config and DIR/data from now on.
useFolders() {
    export XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

# start LOG: the program runs, holds its name and shows its board; its pid is in $pid.
start() {
    "$app" >"$1" 2>&1 &
    pid=$!
    waitFor 60 owned && waitFor 60 boardShown && return 0
    failed "the program did not show its board ($1)"
    tail -n 30 "$1"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
    return 1
}
# stop: SIGTERM ends the program within 30 seconds.
stop() {
    kill -TERM $pid
    if ! waitFor 30 bash -c "! kill -0 $pid 2>/dev/null"; then
        failed "the program was still running 30 s after SIGTERM"
        kill -9 $pid
    fi
    wait $pid 2>/dev/null
}

# The sentences of a change that was not kept, by what it changed and why.
sentence() {  # sentence CLASS CAUSE
    local could="Orvanta could not save your settings"
    case "$1:$2" in
        settings:full) echo "$could: the disk is full. Free some space on it, then change a setting again." ;;
        settings:readonly) echo "$could: the folder that keeps them cannot be written. Check that it can be, then change a setting again." ;;
        file:*) echo "The file could not be written. Check that the folder can be written to and the disk has room." ;;
        trash:*) echo "The layer could not be put in the Trash, so it stays. Check the Trash and the disk." ;;
        theme:*) echo "Orvanta could not save “Paper White 2”." ;;
        notLayers:*) echo "That file holds no layers Orvanta can read. Choose a .orvantalayer file Orvanta exported." ;;
        notSheet:*) echo "That file is not a cheatsheet Orvanta can read. Choose a .orvantasheet file Orvanta exported." ;;
        layersKept:*) echo "The imported layers could not be written to your layers file, so they are kept in Layers until Orvanta can write them. Check that the folder can be written to and the disk has room." ;;
        burst:intent) echo "More than 20 calls a second came. The rest are dropped until they slow down." ;;
        burst:*) echo "Orvanta dropped the command: it came in a burst of more than 20 commands a second. Wait a moment, then try again." ;;
        *) echo "" ;;
    esac
}

# The program's own lists of what it can be asked.
toolCommands() {
    "$tool" help | python3 -c '
import re, sys
usage = []
for line in sys.stdin:
    if line.startswith("  orvanta "):
        usage.append(line.strip()[len("orvanta "):])
    elif usage and line.startswith("      "):
        usage[-1] += " " + line.strip()
    elif usage and not line.strip():
        break
def alternatives(text):
    depth, part, parts = 0, "", []
    for c in text:
        depth += c in "([" ; depth -= c in ")]"
        if c == "|" and depth == 0:
            parts.append(part.strip()); part = ""
        else:
            part += c
    return parts + [part.strip()]
for entry in usage:
    first, *rest = entry.split(" ", 1)
    if "|" in first:
        for word in first.split("|"):
            print(word)
        continue
    parts = alternatives(entry)
    words = parts[0].split()
    group = words[0] if len(words) > 1 and re.fullmatch("[a-z]+", words[1]) else None
    for part in parts:
        words = part.split()
        if group is None:
            print(words[0])
        elif words[0] == group:
            print(group, words[1])
        else:
            print(group, words[0])
'
}
linkVerbs() { "$probe" automation verbs | awk '{print $1}'; }
intentMethods() {
    dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents \
        org.freedesktop.DBus.Introspectable.Introspect | python3 -c '
import sys, xml.etree.ElementTree as tree
text = sys.stdin.read()
node = tree.fromstring(text[text.index("<node"):text.rindex("</node>") + len("</node>")])
for interface in node.iter("interface"):
    if interface.get("name") == "com.brindlewick.orvanta.Intents":
        for method in interface.iter("method"):
            print(method.get("name"))'
}

# The table. Each row:
#   ROAD | NAME | what is asked
#   | FAILS: the class of sentence when its write fails (none: it writes nothing of the person's)
#   | KEPT: what is on disk once space is back and the program quit, and after a restart (a check; none:
#     nothing to look for)
#   | DONE: its answer on a well disk and what is on disk at once: STATUS[:CLASS] [CHECK]
#   | asked twice in a row: the second answer on a full disk (same: as the first)
#   | while Settings is in front: the answer with Settings over the board, on a well disk (done: as DONE;
#     Click to Type turns on only while the board is on screen)
#   | after a refusal: the answer once space is back, asked again after it was refused (done: as DONE)
#   | in a burst: asked amid more than 20 commands a second (dropped: told so, nothing done; taken: the
#     tool answers it itself, or its road is not rated)
# Rows run in order; the state each leaves is the next one's start. $fx holds the files the rows import;
# $out is a folder on the disk under test.
rows=(
    "tool|hide|hide|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "tool|show|show|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "tool|toggle|toggle|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "tool|layer show|layer show --text a=hi|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "tool|layer reset|layer reset|none||0|same|done|done|dropped"
    "tool|profile|profile Presenting|settings|profileIs Presenting|0 profileIs Presenting|same|done|done|dropped"
    "tool|profile|profile Recording|settings|profileIs Recording|0 profileIs Recording|same|done|done|dropped"
    "tool|theme|theme Silver|settings|themeIs silver|0 themeIs silver|same|done|done|dropped"
    "link|hide|orvanta://hide|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "link|show|orvanta://show|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "link|toggle|orvanta://toggle|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "link|layer/show|orvanta://layer/show?a=text:hi|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "link|layer/reset|orvanta://layer/reset|none||0|same|done|done|dropped"
    "link|profile|orvanta://profile?name=Learning|settings|profileIs Learning|0 profileIs Learning|same|done|done|dropped"
    "link|profile|orvanta://profile?name=Recording|settings|profileIs Recording|0 profileIs Recording|same|done|done|dropped"
    "link|theme|orvanta://theme?name=Ink|settings|themeIs ink|0 themeIs ink|same|done|done|dropped"
    "link|clickToType|orvanta://clickToType?on=true|refused||1|same|done|done|dropped"
    "intent|HideOverlay|HideOverlay|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "intent|ShowOverlay|ShowOverlay|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "intent|SetClickToType|SetClickToType;boolean:true|\$clickToTypeWrites||\$clickToTypeDone|same|1|done|dropped"
    "intent|ToggleOverlay|ToggleOverlay|settings|visibleIs false|0 visibleIs false|same|done|done|dropped"
    "intent|ShowLayer|ShowLayer;string:\$keptID;int32:5|none||0|same|done|done|dropped"
    "intent|ShowOverlay|ShowOverlay|settings|visibleIs true|0 visibleIs true|same|done|done|dropped"
    "intent|SetProfile|SetProfile;string:Presenting|settings|profileIs Presenting|0 profileIs Presenting|same|done|done|dropped"
    "intent|SetTheme|SetTheme;string:Paper White|settings|themeIs paper-white|0 themeIs paper-white|same|done|done|dropped"
    "intent|Entities|Entities;string:theme;array:string:silver|none||0|same|done|done|taken"
    "intent|MatchEntities|MatchEntities;string:theme;string:Ink|none||0|same|done|done|taken"
    "intent|SuggestedEntities|SuggestedEntities;string:theme|none||0|same|done|done|taken"
    "tool|layers store|layers store --modifiers rsuper-rshift --name Stored --text a=hi|file|layerIs Stored 1|0 layerIs Stored 1|same|done|done|dropped"
    "tool|layers edit|layers edit --name Kept --text b=ho|file|layerIs Kept 2|0 layerIs Kept 2|same|done|done|dropped"
    "tool|layers remove|layers remove --name Doomed|trash|layerIs Doomed 1|0 layerGone Doomed|same|done|done|dropped"
    "tool|layers import|layers import \$fx/in.orvantalayer|layersKept|layerIs Carried 1|0 layerIs Carried 1|same|done|done|dropped"
    "tool|layers export|layers export --name Kept -f \$out/kept.orvantalayer|file|absent \$out/kept.orvantalayer|0 present \$out/kept.orvantalayer|same|done|done|taken"
    "tool|layers list|layers list|none||0|same|done|done|taken"
    "tool|themes import|themes import \$fx/in.orvantatheme|theme|mineThemes 1|0 mineThemes 1|same|done|done|dropped"
    "tool|themes import|themes import \$fx/in.orvantatheme|theme|mineThemes 1|0 mineThemes 1|same|done|done|dropped"
    "tool|themes export|themes export --name Silver -f \$out/silver.orvantatheme|file|absent \$out/silver.orvantatheme|0 present \$out/silver.orvantatheme|same|done|done|taken"
    "tool|themes list|themes list|none||0|same|done|done|taken"
    "tool|sheets import|sheets import \$fx/other.orvantasheet|file||0 sheetListed org.example.Other|same|done|done|dropped"
    "tool|sheets export|sheets export --app org.example.Notes -f \$out/notes.orvantasheet|file|absent \$out/notes.orvantasheet|0 present \$out/notes.orvantasheet|same|done|done|taken"
    "tool|sheets list|sheets list|none||0|same|done|done|taken"
    "tool|help|help|none||0|same|done|done|taken"
    "tool|version|version|none||0|same|done|done|taken"
    "link|layer/store|orvanta://layer/store?modifiers=rsuper-ralt&name=Linked&a=text:x|file|layerIs Linked 1|0 layerIs Linked 1|same|done|done|dropped"
    "link|layer/edit|orvanta://layer/edit?name=Kept&c=text:y|file|layerIs Kept 3|0 layerIs Kept 3|same|done|done|dropped"
    "link|layer/remove|orvanta://layer/remove?name=Doomed|trash|layerIs Doomed 1|1|same|done|done|dropped"
    "link|export|orvanta://export?what=theme&name=Ink&file=\$out/ink.orvantatheme|file|absent \$out/ink.orvantatheme|0 present \$out/ink.orvantatheme|same|done|done|dropped"
    "link|import|orvanta://import?file=\$fx/in.orvantalayer|layersKept|layerIs Carried 1|0 layerIs Carried 2|same|done|done|dropped"
    "link|import|orvanta://import?file=\$fx/bad.orvantalayer|notLayers||3:notLayers|same|done|done|dropped"
    "link|import|orvanta://import?file=\$fx/bad.orvantasheet|notSheet||3:notSheet|same|done|done|dropped"
)

rowsOf() {  # rowsOf ROAD: the names the table has for the road, one a line
    local row
    for row in "${rows[@]}"; do
        IFS='|' read -r road name _ <<<"$row"
        [ "$road" = "$1" ] && echo "$name"
    done | sort -u
}
# Every command, verb and intent the program offers has a row; a row names nothing it does not offer.
covered() {
    local road offered
    for road in tool link intent; do
        case $road in
            tool) offered=$(toolCommands | sort -u) ;;
            link) offered=$(linkVerbs | sort -u) ;;
            intent) offered=$(intentMethods | sort -u) ;;
        esac
        [ -n "$offered" ] || { failed "the program lists nothing for the road $road"; continue; }
        local missing extra
        missing=$(comm -23 <(echo "$offered") <(rowsOf $road))
        extra=$(comm -13 <(echo "$offered") <(rowsOf $road))
        [ -z "$missing" ] || failed "the table has no row for these $road commands: $(echo $missing)"
        [ -z "$extra" ] || failed "the table has rows for $road commands the program does not offer: $(echo $extra)"
    done
}

# The checks of what is on disk, by the files themselves or the tool's lists (which read the files).
settingsValue() {  # settingsValue ENTRY MEMBER: a member of a JSON entry of the settings file, or the entry
    python3 - "$(settingsOf)" "$1" "${2:-}" <<'PY'
import json, sys
path, entry, member = sys.argv[1:]
value = json.load(open(path)).get(entry, {})
value = value.get("json", value.get("truth", value.get("text")))
print(json.dumps(value.get(member) if member else value))
PY
}
visibleIs() { [ "$(settingsValue overlay.v1 visible)" = "$1" ]; }
themeIs() { [ "$(settingsValue overlay.v1 themeID)" = "\"$1\"" ]; }
clickToTypeIs() { [ "$(settingsValue clickToType.on)" = "$1" ]; }
profileIs() {
    python3 - "$(settingsOf)" "$1" <<'PY'
import json, sys
profiles = json.load(open(sys.argv[1]))["profiles.v1"]["json"]
chosen = [p for p in profiles["profiles"] if p["id"] == profiles["chosen"]]
sys.exit(0 if chosen and chosen[0]["name"] == sys.argv[2] else 1)
PY
}
layerIs() {  # layerIs NAME KEYS: one layer of that name is listed (with that many keys, or as many layers)
    "$tool" layers list --json | python3 -c '
import json, sys
name, count = sys.argv[1], int(sys.argv[2])
rows = [row for row in json.load(sys.stdin) if row["name"].startswith(name)]
sys.exit(0 if (len(rows) == count if name == "Carried" else len(rows) == 1 and rows[0]["keys"] >= count) else 1)' "$1" "$2"
}
mineThemes() {
    [ "$("$tool" themes list --json | python3 -c 'import json, sys; print(len([r for r in json.load(sys.stdin) if r["id"].startswith("mine-")]))')" = "$1" ]
}
absent() { [ ! -e "$1" ]; }
present() { [ -s "$1" ]; }
layerGone() { ! "$tool" layers list --json | python3 -c 'import json, sys; sys.exit(0 if any(r["name"] == sys.argv[1] for r in json.load(sys.stdin)) else 1)' "$1"; }
sheetListed() { "$tool" sheets list | grep -qF "$1"; }

# ask ROW: runs one row's command; sets $status (0 done, 1 refused, 3 a file problem, else something else)
# and $said, the sentence. The table asks faster than the program takes commands (20 a second): a row it
# dropped for that is asked again once the program takes them again, except amid the burst of its own.
ask() {
    local try road
    IFS='|' read -r road _ <<<"$1"
    for try in 1 2 3 4 5 6 7 8 9 10; do
        askOnce "$1"
        [ -z "${inBurst:-}" ] && [ "$said" = "$(sentence burst "$road")" ] || break
        say "$(column "$1" 1) $(column "$1" 2): dropped amid the table's own pace (try $try); asked again"
        waitFor 10 takesCommands "$road"
    done
}
takesCommands() {  # takesCommands ROAD: a command on the road is taken now
    if [ "$1" = intent ]; then
        ! dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents \
            com.brindlewick.orvanta.Intents.ShowLayer string:none int32:5 2>&1 | grep -q 'More than 20'
    else
        dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Automation \
            com.brindlewick.orvanta.Automation.Perform string:orvanta://layer/reset >/dev/null 2>&1
    fi
}
askOnce() {
    local road name what
    IFS='|' read -r road name what _ <<<"$1"
    what=$(eval echo "\"$what\"")
    case $road in
        tool)
            local try
            for try in 1 2 3; do
                eval "\"\$tool\" $what" >"$home/out" 2>"$home/err"
                status=$?
                # The tool gives the program five seconds, which a loaded machine's sanitizer build may
                # pass over: the row is asked again once the program answers, for its outcome, not its speed.
                # Amid a burst a command is dropped at once, as it should be.
                [ $status = 5 ] && [ -z "${inBurst:-}" ] || break
                say "$road $name: not taken within the tool's time (try $try); asked again"
                waitFor 60 "$tool" layers list >/dev/null 2>&1
            done
            # The sentence is the tool's first line; the toolkit may add warnings of its own after it.
            said=$(head -n 1 "$home/err")
            ;;
        link | intent)
            local reply
            if [ "$road" = link ]; then
                reply=$(dbus-send --session --print-reply --reply-timeout=20000 --dest=com.brindlewick.orvanta \
                    /com/brindlewick/orvanta/Automation com.brindlewick.orvanta.Automation.Perform "string:$what" 2>&1)
            else
                local parts
                IFS=';' read -ra parts <<<"$what"
                reply=$(dbus-send --session --print-reply --reply-timeout=20000 --dest=com.brindlewick.orvanta \
                    /com/brindlewick/orvanta/Intents "com.brindlewick.orvanta.Intents.${parts[0]}" "${parts[@]:1}" 2>&1)
            fi
            case $reply in
                *Automation.FileProblem:*) status=3 ;;
                *Refused:*) status=1 ;;
                Error*) status=5 ;;
                *) status=0 ;;
            esac
            said=$(sed -n 's/^Error [^:]*: //p' <<<"$reply")
            ;;
    esac
}

# column ROW N: the row's Nth column (1: the road), with the names in it filled in.
column() {
    local fields
    IFS='|' read -ra fields <<<"$1"
    eval echo "\"${fields[$(($2 - 1))]:-}\""
}
# expect ROW STATUS[:CLASS] CAUSE WHEN: the answer $status and $said that ask left is that status, and
# when a class is given, that class's sentence for the cause.
expect() {
    local row=$1 want=${2%%:*} class= words
    [[ $2 == *:* ]] && class=${2#*:}
    local road name
    IFS='|' read -r road name _ <<<"$row"
    # An intent says every refusal as a refusal; its sentence is the one that counts.
    local got=$status
    [ "$road" = intent ] && [ "$want" = 3 ] && [ $got = 1 ] && got=3
    [ "$got" = "$want" ] || failed "$road $name $4: status $got, not $want [$said]"
    if [ -n "$class" ]; then
        words=$(sentence "$class" "$3")
        [ "$said" = "$words" ] || failed "$road $name $4 said [$said], not [$words]"
    fi
}
# The row's first answer on a disk that fails (CAUSE full or readonly): the class of its sentence.
answered() {
    local row=$1 cause=$2 class
    class=$(column "$row" 4)
    ask "$row"
    case $class in
        refused) expect "$row" 1 "$cause" "on a $cause disk" ;;
        none) expect "$row" 0 "$cause" "on a $cause disk" ;;
        *) expect "$row" "3:$class" "$cause" "on a $cause disk" ;;
    esac
}
# asked ROW COLUMN CAUSE WHEN: the row asked once more answers as its column says (done: as its DONE
# column, whose check then holds at once; same: as the answer before; else a STATUS[:CLASS] [CHECK] of
# its own).
asked() {
    local row=$1 expected before="$status:$said" done check
    expected=$(column "$row" "$2")
    ask "$row"
    case $expected in
        same)
            [ "$status:$said" = "$before" ] || failed "$(column "$row" 1) $(column "$row" 2) $4: [$status:$said], not as before [$before]"
            ;;
        *)
            done=$expected
            [ "$done" = done ] && done=$(column "$row" 6)
            expect "$row" "${done%% *}" "$3" "$4"
            check=${done#"${done%% *}"}
            if [ -n "${check# }" ] && ! eval "$check"; then
                failed "$(column "$row" 1) $(column "$row" 2) $4: on disk not [${check# }]"
            fi
            ;;
    esac
}

# What each row left on disk: by its KEPT column (5) once the program quit, or by its DONE column (6).
checkOf() {
    local check
    check=$(column "$1" "$2")
    [ "$2" = 6 ] && { check=${check#"${check%% *}"}; check=${check# }; }
    echo "$check"
}
leftOnDisk() {  # leftOnDisk WHEN COLUMN
    local row check
    for row in "${rows[@]}"; do
        check=$(checkOf "$row" "$2")
        [ -n "$check" ] || continue
        # Click to Type ends as the board hides, which a later row does.
        [[ $check == clickToTypeIs* ]] && continue
        # Only the last row to change a thing decides what is on disk.
        [ "$(lastRowFor "$check" "$2")" = "$row" ] || continue
        eval "$check" || failed "$1: $(column "$row" 1) $(column "$row" 2) left on disk other than [$check]"
    done
}
lastRowFor() {  # lastRowFor CHECK COLUMN: the last row whose check looks at the same thing
    local row last="" check kind=${1%% *}
    for row in "${rows[@]}"; do
        check=$(checkOf "$row" "$2")
        case $kind in
            layerIs | layerGone) [ "$(echo $check | cut -d' ' -f2)" = "$(echo $1 | cut -d' ' -f2)" ] &&
                [[ $check == layer* ]] && last=$row ;;
            present | absent) [ "$check" = "$1" ] && last=$row ;;
            *) [ "${check%% *}" = "$kind" ] && last=$row ;;
        esac
    done
    echo "$last"
}

# The files the rows import, and a layers file with the layers the rows change.
fixtures() {
    fx=$home/fixtures
    mkdir -p "$fx"
    printf '%s' '{"version": 2, "app": {"bundleID": "org.example.Notes", "name": "Notes Pad"}, "rename": {"cmd+k": "Link"}}' >"$fx/notes.orvantasheet"
    printf '%s' '{"version": 2, "app": {"bundleID": "org.example.Other", "name": "Other Pad"}, "rename": {"cmd+j": "Jump"}}' >"$fx/other.orvantasheet"
    printf '%s' '{"layers": 42}' >"$fx/bad.orvantalayer"
    printf '%s' 'not a sheet' >"$fx/bad.orvantasheet"
    "$tool" themes export --name "Paper White" -f "$fx/in.orvantatheme" >"$home/out" 2>&1 || failed "fixtures: $(cat "$home/out")"
}
export fx
# prepare: with the disk well, what the rows start from: welcome done, the board shown, three layers, a
# sheet, the exports of a layer and a theme to import.
prepare() {
    "$tool" layers store --modifiers rsuper-rctrl --name Kept --text a=k >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    "$tool" layers store --modifiers rsuper-lalt --name Doomed --text a=d >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    "$tool" layers store --modifiers lsuper-lshift --name Carried --text a=c >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    rm -f "$fx/in.orvantalayer"
    "$tool" layers export --name Carried -f "$fx/in.orvantalayer" >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    "$tool" layers remove --name Carried >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    "$tool" sheets import "$fx/notes.orvantasheet" >"$home/out" 2>&1 || failed "prepare: $(cat "$home/out")"
    # The intents name a layer by its id, which their own list gives.
    keptID=$(dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents \
        com.brindlewick.orvanta.Intents.SuggestedEntities string:layer | grep -B1 '"Kept"' | head -1 | cut -d'"' -f2)
    [ -n "$keptID" ] || failed "prepare: the intents list no layer Kept"
    # Click to Type turns on only where the program may type (the X server offers what it needs) and the
    # board is on screen: there the intent writes its choice, elsewhere it is refused.
    clickToTypeWrites=refused clickToTypeDone=1
    local intents=(dbus-send --session --print-reply --dest=com.brindlewick.orvanta /com/brindlewick/orvanta/Intents)
    "${intents[@]}" com.brindlewick.orvanta.Intents.SetClickToType boolean:true >/dev/null 2>&1
    if clickToTypeIs true; then
        clickToTypeWrites=settings clickToTypeDone="0 clickToTypeIs true"
        "${intents[@]}" com.brindlewick.orvanta.Intents.SetClickToType boolean:false >/dev/null 2>&1
        clickToTypeIs false || failed "prepare: Click to Type did not go off"
    fi
    say "Click to Type can be turned on here: $clickToTypeWrites"
    export keptID clickToTypeWrites clickToTypeDone
}

# oneCondition CAUSE: the whole table on a disk that is full, or read-only. On the full disk each row is
# asked twice in a row, and once space is back asked again after its refusal; on the read-only folder once,
# and what could not be written is written at the quit.
oneCondition() {
    local cause=$1 disk=$home/$1
    mkdir -p "$disk"
    mount -t tmpfs -o size=2m tmpfs "$disk" || { failed "the disk for $cause could not be mounted"; return; }
    useFolders "$disk"
    welcomeDone
    out=$disk/exports
    mkdir -p "$out"
    export out
    start "$home/$cause.log" || return
    [ "$cause" = full ] && covered
    prepare
    if [ "$cause" = full ]; then
        # Filled up to the last block, and the files already there cannot grow.
        cat /dev/zero >"$disk/filler" 2>/dev/null
    else
        mount --bind "$disk" "$disk" && mount -o remount,bind,ro "$disk" || failed "the folder could not be made read-only"
    fi
    local row
    for row in "${rows[@]}"; do
        answered "$row" "$cause"
        [ "$cause" = full ] && asked "$row" 7 "$cause" "asked twice in a row on a full disk"
    done
    # No dialog came up for any of it: nobody would answer one; and a sheet that could not be stored
    # opened no pane for it.
    local window
    for window in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG &&
            failed "a dialog came up on the $cause disk: $(xdotool getwindowname "$window")"
    done
    [ -z "$(shown '^Cheatsheets — Orvanta$')" ] || failed "a sheet import refused on the $cause disk opened the Cheatsheets pane"
    # Space is back.
    if [ "$cause" = full ]; then
        rm -f "$disk/filler"
        for row in "${rows[@]}"; do
            asked "$row" 9 well "asked again after a refusal"
        done
        stop
        leftOnDisk "after the refusals were asked again and the program quit" 6
        start "$home/$cause-again.log" || return
        stop
        leftOnDisk "after the refusals were asked again and a restart" 6
    else
        # What could not be written is written at the quit.
        umount -l "$disk" || failed "the read-only folder could not be made writable again"
        stop
        leftOnDisk "after the $cause disk had space again and the program quit" 5
        start "$home/$cause-again.log" || return
        stop
        leftOnDisk "after the $cause disk and a restart" 5
    fi
    umount -l "$disk"
}

# Settings in front of the board, on a well disk: every row answers and does as with nothing in front, the
# board stays aside meanwhile, and shows what was asked once Settings goes. Then every row amid a burst
# of commands: dropped and told so, or answered where nothing rates it, and nothing of it done.
inFrontAndInBursts() {
    local disk=$home/front
    useFolders "$disk"
    welcomeDone
    out=$disk/exports
    mkdir -p "$out"
    export out
    startWindowManager || return
    # This part runs under the test's own bus, where no exit of the session's stops the window manager.
    trap stopWindowManager EXIT
    start "$home/front.log" || { stopWindowManager; return; }
    prepare
    # A second start opens Settings; it is laid over the board, which stands aside for it.
    "$app" >>"$home/front.log" 2>&1
    waitFor 30 bash -c '[ -n "$(shown "^General — Orvanta\$")" ]' || failed "Settings did not open"
    local settings bx by
    settings=$(shown '^General — Orvanta$')
    read -r bx by _ <<<"$(geometryOf 'Orvanta Keyboard')"
    xdotool windowmove --sync "$settings" "$bx" "$by" 2>/dev/null
    xdotool windowactivate --sync "$settings" 2>/dev/null
    waitFor 20 boardGone || failed "the board did not stand aside for Settings"
    local row road name
    for row in "${rows[@]}"; do
        asked "$row" 8 well "while Settings is in front"
        # The overlay's commands come first, while Settings alone is in front: none brings the board up.
        IFS='|' read -r road name _ <<<"$row"
        case $name in
            hide | show | toggle | layer\ show | layer/show | HideOverlay | ShowOverlay | ToggleOverlay)
                boardGone || failed "$road $name brought the board up in front of Settings" ;;
        esac
    done
    # Settings and the Studio the theme import opened go: the board shows, as the last of them asked.
    for settings in $(xdotool search --onlyvisible --name ' — Orvanta$|^Theme Studio$' 2>/dev/null); do
        python3 "$here/x11_windows.py" close "$settings"
    done
    waitFor 20 boardShown || failed "the board did not show once Settings went, as the commands asked"

    # Amid a burst: what the program rates is dropped, and the files stay as they were.
    out=$disk/burst-exports
    mkdir -p "$out"
    local before after flooder
    before=$(snapshot)
    for row in "${rows[@]}"; do
        IFS='|' read -r road name _ <<<"$row"
        /usr/bin/python3 -c "$floodProgram" "$road" >"$home/flood.log" 2>&1 &
        flooder=$!
        waitFor 10 grep -q full "$home/flood.log" || failed "the flood did not start"
        inBurst=1 ask "$row"
        kill $flooder
        wait $flooder 2>/dev/null
        case $(column "$row" 10) in
            dropped)
                if [ "$road" = intent ]; then expect "$row" 1:burst intent "in a burst"; else expect "$row" 5:burst "$road" "in a burst"; fi ;;
            taken)
                [ "$said" != "$(sentence burst "$road")" ] || failed "$road $name in a burst was dropped, though nothing rates it" ;;
        esac
    done
    after=$(snapshot)
    [ "$before" = "$after" ] || failed "commands dropped in a burst changed the files: [$before] became [$after]"
    stop
    stopWindowManager
}
# What the commands change, as the files hold it: the overlay, the profile, Click to Type, the layers, the
# own themes, the sheets.
snapshot() {
    settingsValue overlay.v1 visible
    settingsValue overlay.v1 themeID
    settingsValue clickToType.on
    settingsValue profiles.v1 chosen
    "$tool" layers list --json
    "$tool" themes list --json
    "$tool" sheets list
}
# A flood of commands on the road (harmless ones: a layer reset; an intent for no layer, which the rate
# counts before it refuses it): 40 at once, which fill the second's 20 within a moment, and 40 again each
# time those 20 run out a second later, so that no room stays open. It says "full" once a batch filled the
# whole room (20 taken, the rest dropped): whatever comes within the next second is dropped too.
floodProgram='
import sys
import gi
gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
intent = sys.argv[1] == "intent"
state = {"waiting": 0, "dropped": 0, "told": False}
def answered(connection, result):
    try:
        connection.call_finish(result)
    except GLib.Error as error:
        if "Dropped" in error.message or "More than 20" in error.message:
            state["dropped"] += 1
    state["waiting"] -= 1
    if state["waiting"] == 0:
        # 20 taken and the rest dropped: the room of this second was filled now, all of it. Fewer taken:
        # earlier commands held some of it, which opens again soon; the next batch fills it.
        if state["dropped"] == 20 and not state["told"]:
            state["told"] = True
            print("full", flush=True)
        GLib.timeout_add(1010, batch)
def batch():
    state["waiting"], state["dropped"] = 40, 0
    for _ in range(40):
        if intent:
            bus.call("com.brindlewick.orvanta", "/com/brindlewick/orvanta/Intents", "com.brindlewick.orvanta.Intents",
                     "ShowLayer", GLib.Variant("(si)", ("no layer", 5)), None, Gio.DBusCallFlags.NONE, -1, None,
                     answered)
        else:
            bus.call("com.brindlewick.orvanta", "/com/brindlewick/orvanta/Automation",
                     "com.brindlewick.orvanta.Automation", "Perform", GLib.Variant("(s)", ("orvanta://layer/reset",)),
                     None, Gio.DBusCallFlags.NONE, -1, None, answered)
    return False
batch()
GLib.MainLoop().run()
'

# Hand edits of the settings file and a settings file that reads but is large; a settings file that cannot
# be read in a read-only folder.
settingsFile() {
    local disk=$home/settings
    useFolders "$disk"
    welcomeDone
    local file
    file=$(settingsOf)
    # An odd value of a known entry stays as it is until it is set.
    python3 - "$file" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["clickToType.on"] = {"truth": "yes"}
json.dump(values, open(sys.argv[1], "w"))
PY
    start "$home/settings.log" || return
    "$tool" theme Silver >"$home/out" 2>&1 || failed "theme with an odd entry: $(cat "$home/out")"
    [ "$(settingsValue clickToType.on)" = '"yes"' ] ||
        failed "an odd entry was not kept as it was by a write of another: $(settingsValue clickToType.on)"
    # An edit of the board's settings while the program runs, then a change of the board: the edit stays.
    python3 - "$file" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["overlay.v1"]["json"]["themeID"] = "ink"
json.dump(values, open(sys.argv[1], "w"), indent=1)
PY
    "$tool" hide >"$home/out" 2>&1 || failed "hide after a hand edit: $(cat "$home/out")"
    themeIs ink || failed "the hand-edited theme was undone by the next change: $(settingsValue overlay.v1 themeID)"
    # An edit of Click to Type, then the quit: the edit stays.
    python3 - "$file" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["clickToType.on"] = {"truth": True}
json.dump(values, open(sys.argv[1], "w"), indent=1)
PY
    stop
    clickToTypeIs true || failed "the hand-edited Click to Type was undone at the quit: $(settingsValue clickToType.on)"

    # A compact file that reads, with a member that laid out would make it larger than the file may be.
    python3 - "$file" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
# Over the size of one document (a value that large was refused as a whole), and deep enough that laid
# out it would be larger than the file may be.
nested = [1] * 60000
for _ in range(40):
    nested = [nested]
values["overlay.v1"]["json"]["note"] = "n" * 1100000
values["overlay.v1"]["json"]["nested"] = nested
values["overlay.v1"]["json"]["themeID"] = "paper-white"
values["overlay.v1"]["json"]["visible"] = True
json.dump(values, open(sys.argv[1], "w"), separators=(",", ":"))
PY
    start "$home/settings-large.log" || return
    # Such a file takes the program a while to read: it answers once it has.
    waitFor 60 "$tool" layer reset || failed "the program never answered with a large settings file"
    "$tool" hide >"$home/out" 2>&1 || failed "a change of a large settings file that reads: $(cat "$home/out")"
    stop
    themeIs paper-white || failed "the theme of a large settings entry was lost: $(settingsValue overlay.v1 themeID)"
    visibleIs false || failed "a change of a large settings file was not written"

    # A settings file that cannot be read, in a folder that cannot be written: it cannot be set aside, so
    # nothing is kept, and every change says so until the folder can be written.
    echo "not json" >"$file"
    mount --bind "$XDG_CONFIG_HOME/orvanta" "$XDG_CONFIG_HOME/orvanta" &&
        mount -o remount,bind,ro "$XDG_CONFIG_HOME/orvanta" || { failed "the settings folder could not be made read-only"; return; }
    start "$home/settings-blocked.log" || { umount -l "$XDG_CONFIG_HOME/orvanta"; return; }
    ask "tool|theme|theme Ink"
    [ $status = 3 ] || failed "a theme held only in memory answered status $status, not 3 [$said]"
    [ "$said" = "$(sentence settings readonly)" ] || failed "a theme held only in memory said [$said]"
    umount -l "$XDG_CONFIG_HOME/orvanta"
    "$tool" theme Ink >"$home/out" 2>&1 || failed "theme once the folder can be written: $(cat "$home/out")"
    stop
    themeIs ink || failed "the settings were not written once the folder could be"
    ls "$XDG_CONFIG_HOME/orvanta" | grep -q 'com.brindlewick.orvanta.json.bad-' ||
        failed "the settings file that could not be read was not kept aside"
}

# One program per home when the lock file cannot be opened: a start from another bus (and another
# runtime folder, as after sudo) is refused with the sentence.
oneHome() {
    local disk=$home/lock
    useFolders "$disk"
    welcomeDone
    mkdir -p "$XDG_CONFIG_HOME/orvanta"
    mount --bind "$XDG_CONFIG_HOME/orvanta" "$XDG_CONFIG_HOME/orvanta" &&
        mount -o remount,bind,ro "$XDG_CONFIG_HOME/orvanta" || { failed "the config folder could not be made read-only"; return; }
    start "$home/lock.log" || { umount -l "$XDG_CONFIG_HOME/orvanta"; return; }
    mkdir -p "$home/other-runtime" && chmod 700 "$home/other-runtime"
    XDG_RUNTIME_DIR=$home/other-runtime timeout 60 dbus-run-session -- "$app" >"$home/lock-second.log" 2>&1
    local second=$?
    [ $second = 1 ] || failed "a second start from another bus ended with status $second, not 1"
    grep -qxF "Orvanta is already running for this home and did not answer, so this one does not start." \
        "$home/lock-second.log" || failed "the refused start did not say why: $(tail -n 3 "$home/lock-second.log")"
    stop
    umount -l "$XDG_CONFIG_HOME/orvanta"
}

# Every path of the home the program opens at the start, found in a home with a file at every place
# the program may read (settings, layers, themes, sheets, desktop entries, keybinding files...).
startPaths() {
    local disk=$home/paths
    useFolders "$disk"
    welcomeDone
    local data=$XDG_DATA_HOME config=$XDG_CONFIG_HOME
    mkdir -p "$data/Orvanta/Themes" "$data/Orvanta/Sheets" "$data/applications" "$config/autostart" \
        "$config/fennick" "$config/Code/User" "$config/zed" "$config/kitty" "$config/ghostty"
    cp "$fx/in.orvantatheme" "$data/Orvanta/Themes/mine-0000abcd.orvantatheme"
    cp "$fx/notes.orvantasheet" "$data/Orvanta/Sheets/org.example.Notes.orvantasheet"
    echo '{"version": 1, "layers": []}' >"$data/Orvanta/Layers.json"
    echo '{}' >"$config/fennick/com.brindlewick.fennick.json"
    printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=true\n' >"$data/applications/org.example.Notes.desktop"
    printf '[Desktop Entry]\nType=Application\nName=Orvanta\nExec=true\n' >"$config/autostart/com.brindlewick.orvanta.desktop"
    echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' >"$config/user-dirs.dirs"
    echo '[]' >"$config/Code/User/keybindings.json"
    echo '[]' >"$config/zed/keymap.json"
    echo 'map ctrl+a new_tab' >"$config/kitty/kitty.conf"
    echo 'keybind = ctrl+a=new_tab' >"$config/ghostty/config"
    ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 strace -f -qq -e trace=open,openat,openat2 -o "$home/trace" \
        "$app" >"$home/paths.log" 2>&1 &
    local tracer=$!
    waitFor 90 boardShown || failed "the program did not show its board under strace"
    # The program itself, not its tracer, is asked to end.
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:com.brindlewick.orvanta | awk '/uint32/ {print $2}')
    # What the start reads last (the keybinding files, the packs) is read once it answers a command.
    waitFor 60 "$tool" layer reset || failed "the program under strace never answered"
    stop
    wait $tracer 2>/dev/null
    # The library's own reads (fonts, cursors, X resources) are not the program's.
    grep -o "\"$home/paths/[^\"]*\"" "$home/trace" | tr -d '"' | sort -u |
        grep -v -e '/cache/' -e 'fontconfig' -e '/\.icons/' -e '/\.Xdefaults' -e '/\.[^/]*\.XXXXXX$' |
        while read -r path; do [ -f "$path" ] && echo "$path"; done >"$home/start-paths"
    grep -q "/com.brindlewick.orvanta.json$" "$home/start-paths" && grep -q "/Layers.json$" "$home/start-paths" ||
        failed "the start's reads were not found: $(cat "$home/start-paths")"
    say "paths read at the start: $(wc -l <"$home/start-paths")"

    local kind path
    for kind in pipe zeros huge; do
        while read -r path; do
            rm -f "$path"
            case $kind in
                pipe) mkfifo "$path" ;;
                zeros) ln -s /dev/zero "$path" ;;
                huge) truncate -s 50M "$path" ;;
            esac
        done <"$home/start-paths"
        start "$home/paths-$kind.log" || continue
        # A notice: what was in the way of the settings and the layers was set aside, and the board says so.
        waitFor 20 grep -q "said on the board at the start: .*Layers.json" "$home/paths-$kind.log" ||
            failed "no notice on the board for a $kind at the start's paths"
        stop
        ls "$XDG_DATA_HOME/Orvanta" | grep -q '^Layers.json.bad-' || failed "the layers file's $kind was not set aside"
        # One rule for every theme file that cannot be read, whatever it is.
        ls "$XDG_DATA_HOME/Orvanta/Themes" | grep -q '^mine-0000abcd.orvantatheme.bad-' ||
            failed "the theme file's $kind was not set aside"
        # The next round starts from files again.
        find "$disk" -name '*.bad-*' -delete
        while read -r path; do rm -f "$path"; echo '{}' >"$path"; done <"$home/start-paths"
        echo '{"version": 1, "layers": []}' >"$XDG_DATA_HOME/Orvanta/Layers.json"
        welcomeDone
    done
}

conditions() {
    local cause
    for cause in full readonly; do
        oneCondition $cause
    done
    inFrontAndInBursts
}

fixtures
# FILES_SESSION_PARTS picks some of the parts, for a look at one.
for part in ${FILES_SESSION_PARTS:-conditions settingsFile oneHome startPaths}; do
    $part
done
exit $fail
