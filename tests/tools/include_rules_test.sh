#!/usr/bin/env bash
# The include rules on a tree of one file each: what they must refuse (naming the file) and what they must
# let through.
# Usage: include_rules_test.sh INCLUDE-RULES
set -u
rules=$1
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# check held|refused PATH TEXT: include_rules.sh over a tree holding only PATH with TEXT in it.
check() {
    local want=$1 path=$2 text=$3 out status
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/src/core" "$scratch/tree/src/render" "$scratch/tree/src/app/settings" \
        "$scratch/tree/tests" "$scratch/tree/tools"
    mkdir -p "$(dirname "$scratch/tree/$path")"
    printf '%s\n' "$text" >"$scratch/tree/$path"
    out=$("$rules" "$scratch/tree/src" 2>&1)
    status=$?
    if [ "$want" = refused ] && { [ $status -eq 0 ] || ! grep -qF "$(basename "$path")" <<<"$out"; }; then
        echo "FAIL not refused: $path: $text"
        echo "$out" | sed 's/^/  /'
        fail=1
    elif [ "$want" = held ] && [ $status -ne 0 ]; then
        echo "FAIL refused: $path: $text"
        echo "$out" | sed 's/^/  /'
        fail=1
    fi
}

while IFS='|' read -r want path text; do
    [ -n "$want" ] && check "$want" "$path" "$text"
done <<'CASES'
refused|src/app/overlay/mover.cpp|QThread thread; mover->moveToThread(&thread); thread.start();
refused|src/app/overlay/mover.h|    QThread worker_;
refused|src/app/overlay/mover.cpp|auto* thread = new QThread(this);
refused|src/app/overlay/mover.cpp|auto thread = std::make_unique<QThread>();
refused|src/app/overlay/mover.cpp|object->moveToThread(elsewhere);
refused|src/app/overlay/mover.cpp|std::thread([] {}).detach();
held|src/app/overlay/mover.cpp|#include <QThread>
held|src/app/overlay/mover.cpp|if (QThread::currentThread() != qApp->thread()) return;
held|src/app/overlay/mover.cpp|QThread* const thread = QThread::currentThread();
refused|tests/app/overlay/x11_mover_test.cpp|        GTEST_SKIP() << "needs an X display";
held|tests/app/overlay/x11_mover_test.cpp|        ORVANTA_CANNOT_RUN_HERE("needs an X display");
held|tests/support/cannot_run.h|        GTEST_SKIP() << (reason);
refused|src/app/overlay/mover.cpp|FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
held|src/app/overlay/mover.cpp|FileHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
refused|tests/app/overlay/x11_mover_test.cpp|INSTANTIATE_TEST_SUITE_P(Managers, X11Mover, testing::Values(0, 1));
refused|tests/app/overlay/mover_test.cpp|INSTANTIATE_TEST_SUITE_P(X11Scales, Mover, testing::Values(1, 2));
held|tests/app/overlay/x11_mover_test.cpp|INSTANTIATE_TEST_SUITE_P(X11Managers, X11Mover, testing::Values(0, 1));
held|tests/app/overlay/mover_test.cpp|INSTANTIATE_TYPED_TEST_SUITE_P(Scales, Mover, Types);
held|tests/app/overlay/x11_mover_test.cpp|INSTANTIATE_TEST_SUITE_P(, X11Mover, testing::Values(0, 1));
refused|tests/tools/mover_test.sh|command -v xdotool >/dev/null || exit 77
held|tests/tools/session_lib.sh|    exit 77
refused|tests/data/mover/window.py|import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gdk, Gtk
held|tests/data/mover/window.py|import gi; gi.require_version("Gdk", "3.0"); gi.require_version("Gtk", "3.0"); from gi.repository import Gdk, Gtk
refused|tests/tools/mover_test.sh|python3 -c 'from gi.repository import Gio'
refused|tools/mover|font = __import__("gi.repository.Pango", fromlist=["Pango"]).FontDescription("Sans 12")
held|tools/mover|import gi; gi.require_version("Pango", "1.0"); from gi.repository import Pango
refused|tests/tools/mover_test.sh|    waitFor 5 test "$(value visible)" = false || failed "still shown"
refused|tests/tools/mover_test.sh|    waitFor 5 bash -c "[ -n \"$(shown Mover)\" ]" || failed "never shown"
held|tests/tools/mover_test.sh|    waitFor 5 outputIs false value visible || failed "still shown (saved: $(value visible))"
held|tests/tools/mover_test.sh|    waitFor 5 bash -c '[ -n "$(shown Mover)" ]' && x=$(shown Mover)
held|tests/tools/mover_test.sh|    waitFor 20 bash -c "[ \$(wc -l <'$frames') -ge $until ]"
CASES
[ $fail -eq 0 ] && echo "the include rules refuse and let through as they should"
exit $fail
