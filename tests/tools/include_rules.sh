#!/usr/bin/env bash
# Fails, naming each line, when a module includes what it may not:
#   src/core: no Qt, no X11/xcb/xkb, no header of another module;
#   src/render: nothing of src/input;
#   src/app: its rooms stand in layers, shell (services) < overlay < presentation < layers < cheatsheets
#   < studio (own themes) < automation < menus < settings < profiles (with its pane) < welcome (the first
#   run) < wiring (the assembly), and a room includes only rooms below it;
#   src/app/settings: its rooms stand the same way, the window's frame < the shared pickers < the shortcut
#   recorder < the panes (a pane that shows another's model stands above it);
# and a thread is started only as a WorkerThread or a ThreadTaskQueue. Beside src, in tests: a test that
# cannot run ends only through tests/support/cannot_run.h (or cannotRun in the session scripts), a
# parameterized suite's prefix starts with X11 exactly when its suite's name does, and every
# Python script there, in tools and in bench pins the version of each introspected library it imports.
# Usage: include_rules.sh <src folder>   (the tests, tools and bench folders beside it are read too)
set -uo pipefail
src=${1:?usage: include_rules.sh <src folder>}
cd "$src" || exit 2

found=0
report() {
    local rule=$1
    shift
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "$@")
    if [ -n "$hits" ]; then
        echo "$rule:"
        echo "$hits" | sed 's/^/  /'
        found=1
    fi
}

report "src/core includes Qt" '^\s*#\s*include\s*[<"](Q[A-Za-z]|qt)' core
report "src/core includes X11, xcb or xkb" '^\s*#\s*include\s*[<"](X11/|xcb/|xkbcommon/)' core
report "src/core includes another module" \
    '^\s*#\s*include\s*"(system|input|render|audio|recording|shortcuts|updates|app|main)/' core
report "src/render includes src/input" '^\s*#\s*include\s*"input/' render

rooms=(shell overlay presentation layers cheatsheets studio automation menus settings profiles welcome wiring)
for ((i = 0; i < ${#rooms[@]}; i++)); do
    above=("${rooms[@]:i+1}")
    [ ${#above[@]} -eq 0 ] && continue
    [ -d "app/${rooms[i]}" ] || continue
    pattern=$(IFS='|'; echo "${above[*]}")
    report "src/app/${rooms[i]} includes a room above it" "^\\s*#\\s*include\\s*\"app/($pattern)/" "app/${rooms[i]}"
done

settingsRooms=(frame pickers recorder cheatsheets presentation shortcuts layers general keyboard pill about automation)
for ((i = 0; i < ${#settingsRooms[@]}; i++)); do
    above=("${settingsRooms[@]:i+1}")
    [ ${#above[@]} -eq 0 ] && continue
    [ -d "app/settings/${settingsRooms[i]}" ] || continue
    pattern=$(IFS='|'; echo "${above[*]}")
    report "src/app/settings/${settingsRooms[i]} includes a room above it" \
        "^\\s*#\\s*include\\s*\"app/settings/($pattern)/" "app/settings/${settingsRooms[i]}"
done
loose=$(find app/settings -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
if [ -n "$loose" ]; then
    echo "src/app/settings files stand outside its rooms:"
    echo "$loose" | sed 's/^/  /'
    found=1
fi

# Every file is read through the one bounded reader (system/files/regular_file): nothing else opens a file
# to read it, so that a pipe, a device or a huge file at any path the program reads never blocks it nor
# feeds it forever. What may open a descriptor for reading besides: the link-by-link opener of keybinding
# files (which hands its descriptor to the reader), the lock on the home, the folder flush of atomic writes,
# the screen-recorder scan, which reads the start of the kernel's process files (/proc/N/cmdline), the
# terminal-prompt check, which reads the kernel's process files and asks a terminal device for its settings
# without reading from it, and the program's own icon, drawn by the toolkit from the program's folder.
report "a file is read other than through readRegularFile" \
    -e '#\s*include\s*<fstream>' -e '\b(fopen|freopen|fread)\s*\(' \
    -e '\bread(Whole|All)File\b' -e '\.readAll\s*\(' -e '\bQSettings\b' -e '\bQTextStream\b' \
    -e 'QImageReader\s+\w+\s*\([^&]' -e '\bQ(Image|Pixmap|Icon)\s*\(\s*(QString|name|file|path)' \
    -e '\.load\s*\(\s*(QString|name|file|path)' -e 'QFile\s+\w+\s*\(' \
    --exclude=regular_file.cpp --exclude=file_access.cpp --exclude=home_lock.cpp --exclude=atomic_file.cpp \
    --exclude=screen_watcher.cpp --exclude=program_icon.cpp .
# (A folder opened to lock or flush it is no file read: with O_DIRECTORY anything else fails to open.)
hits=$(grep -rnE --include='*.h' --include='*.cpp' -e '::open(at)?\s*\(.*O_RDONLY' \
    --exclude=regular_file.cpp --exclude=file_access.cpp --exclude=home_lock.cpp --exclude=atomic_file.cpp \
    --exclude=screen_watcher.cpp --exclude=proc_terminal_prompts.cpp . | grep -v 'O_DIRECTORY')
if [ -n "$hits" ]; then
    echo "a file is opened for reading other than through readRegularFile:"
    echo "$hits" | sed 's/^/  /'
    found=1
fi

# Every thread the program starts for itself is a WorkerThread or a ThreadTaskQueue, enlisted in the
# WorkerRoster: the end of the program stops them all under one deadline and leaves one that hangs
# behind. Nothing else starts a thread, but for the ending's own watchdog, the bound on that stop.
# A QThread of its own (a variable, a member, one made with new or held by a pointer that owns it) starts
# one too, and moving an object onto a thread is what such a thread is for.
report "a thread is started other than as a WorkerThread or a ThreadTaskQueue" \
    -e '\bstd::j?thread\b($|[^:])' -e '\bpthread_create\b' -e '\bstd::async\b' -e '\bQThread\s*::\s*create\b' \
    -e ':\s*public\s+QThread\b' -e '\bQtConcurrent\b' -e '\bQThreadPool\b' -e '\bg_thread_(try_)?new\b' \
    -e '\bthrd_create\b' -e '\.detach\s*\(\s*\)' -e '\bQThread\s+[A-Za-z_]' -e '\bnew\s+QThread\b' \
    -e '(unique_ptr|shared_ptr|make_unique|make_shared|QScopedPointer|QPointer)\s*<\s*QThread\s*>' \
    -e '\bmoveToThread\s*\(' \
    --exclude=worker_thread.h --exclude=worker_thread.cpp --exclude=thread_task_queue.h \
    --exclude=thread_task_queue.cpp --exclude=program_ending.cpp .

tests=../tests
if [ -d "$tests" ]; then
    # A test that lacks something (a display, a tool, a locale) ends through ORVANTA_CANNOT_RUN_HERE or a
    # helper of tests/support/cannot_run.h built on it, which fails under CI; a plain skip passes there.
    report "a test skips other than through tests/support/cannot_run.h" -e '\bGTEST_SKIP\b' \
        --exclude=cannot_run.h "$tests"
    # And a session script ends as a skip only through cannotRun (tests/tools/session_lib.sh).
    hits=$(grep -rnE --include='*.sh' --exclude=include_rules_test.sh '\bexit\s+77\b' "$tests" |
        grep -v '/session_lib\.sh:')
    if [ -n "$hits" ]; then
        echo "a session script skips other than through cannotRun:"
        echo "$hits" | sed 's/^/  /'
        found=1
    fi
fi

# The display runs take the cases whose full name starts with X11, the others the rest: a suite of X11
# cases instantiated under a prefix of another name runs where there is no display, and one of other
# cases under an X11 prefix runs in neither.
if [ -d "$tests" ]; then
    misnamed=$(grep -rlE --include='*.cpp' --include='*.h' 'INSTANTIATE_(TYPED_)?TEST_SUITE_P' "$tests" |
        python3 -c '
import re, sys
for path in sys.stdin.read().split():
    text = open(path, encoding="utf-8", errors="replace").read()
    for m in re.finditer(r"\bINSTANTIATE_(?:TYPED_)?TEST_SUITE_P\s*\(\s*(\w*)\s*,\s*(\w+)", text):
        prefix, suite = m.group(1), m.group(2)
        if prefix and prefix.startswith("X11") != suite.startswith("X11"):
            print("  %s:%d: %s/%s" % (path, text.count("\n", 0, m.start()) + 1, prefix, suite))
')
    if [ -n "$misnamed" ]; then
        echo "a parameterized suite is instantiated under a prefix that sends it to the wrong test run:"
        printf '%s\n' "$misnamed"
        found=1
    fi
fi

# A session script's waitFor runs its command again at each try; a command substitution in its words
# (`waitFor 5 test "$(value visible)" = false`) is read once, before the wait, and the wait is for nothing.
# (Not inside single quotes, which a `bash -c` runs afresh each time, nor escaped.)
stale=
for folder in ../tests ../tools ../bench; do
    [ -d "$folder" ] || continue
    stale+=$(grep -rnE --include='*.sh' --exclude=include_rules.sh --exclude=include_rules_test.sh '\bwaitFor\b' "$folder" |
        grep -v '/session_lib\.sh:' | python3 -c '
import re, sys
for line in sys.stdin:
    path, number, code = line.rstrip("\n").split(":", 2)
    words = code[code.index("waitFor"):]
    words = re.sub(r"\x27[^\x27]*\x27", "", words)
    words = re.split(r"\|\||&&", words)[0]
    if re.search(r"(^|[^\\])\$\(", words):
        print("  %s:%s:%s" % (path, number, code.strip()))
')
done
if [ -n "$stale" ]; then
    echo "a session script waits on a command substitution read once, before the wait:"
    printf '%s\n' "$stale"
    found=1
fi

# A library imported through GObject introspection without its version is whichever the machine has
# newest: where GTK 4's is installed an unpinned Gdk is 4.0, and then Gtk 3.0 does not load.
unpinned=
for folder in ../tests ../tools ../bench; do
    [ -d "$folder" ] || continue
    # (Not the rules' own words, nor the table of cases that tries them.)
    for file in $(grep -rlE 'gi\.repository' "$folder" --exclude=include_rules.sh --exclude=include_rules_test.sh); do
        for name in $(grep -oE 'from gi\.repository import [A-Za-z0-9_, ]+|gi\.repository\.[A-Za-z0-9_]+' "$file" |
            sed -E 's/.*import //; s/gi\.repository\.//' | tr ', ' '\n\n' | sort -u); do
            grep -qE "require_version\(\s*[\"']$name[\"']" "$file" || unpinned+="  $file: $name"$'\n'
        done
    done
done
if [ -n "$unpinned" ]; then
    echo "a Python script imports a library of GObject introspection without pinning its version:"
    printf '%s' "$unpinned"
    found=1
fi

if [ "$found" -eq 0 ]; then
    echo "include rules hold"
fi
exit "$found"
