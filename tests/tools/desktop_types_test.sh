#!/usr/bin/env bash
# The document types as the desktop sees them after an install: the shared MIME database built from the
# installed package file gives each document extension of the program, current and former, the
# program's type, and the installed desktop entry opens every one of those types.
set -u
build=$1
fail=0
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL install"; exit 1; }
mkdir -p "$prefix/home" "$prefix/files"
# Only the installed folders: no type or entry of the machine's own takes part.
export HOME=$prefix/home XDG_DATA_HOME=$prefix/home/data XDG_CONFIG_HOME=$prefix/home/config
export XDG_DATA_DIRS=$prefix/share
# What the package manager's triggers run after an install.
update-mime-database "$prefix/share/mime" || { echo "FAIL update-mime-database"; exit 1; }
update-desktop-database "$prefix/share/applications" || { echo "FAIL update-desktop-database"; exit 1; }
entry="$prefix/share/applications/com.brindlewick.orvanta.desktop"
for pair in orvantatheme:application/x-orvantatheme orvantasheet:application/x-orvantasheet \
    orvantalayer:application/x-orvantalayer fennicktheme:application/x-fennicktheme \
    fennicksheet:application/x-fennicksheet fennicklayer:application/x-fennicklayer; do
    extension=${pair%%:*}
    type=${pair#*:}
    file="$prefix/files/sample.$extension"
    echo '{}' >"$file"
    found=$(gio info --attributes=standard::content-type "$file" 2>/dev/null | sed -n 's/^ *standard::content-type: //p')
    [ "$found" = "$type" ] || { echo "FAIL .$extension is [$found], not $type"; fail=1; }
    grep -q "^MimeType=.*;$type;" "$entry" || { echo "FAIL the desktop entry does not open $type"; fail=1; }
    gio mime "$type" 2>/dev/null | grep -q 'com.brindlewick.orvanta.desktop' ||
        { echo "FAIL the desktop offers no Orvanta for $type"; fail=1; }
done
exit $fail
