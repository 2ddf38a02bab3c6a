#!/usr/bin/env bash
# The Debian package as the package target makes it, from the build at hand: its name and control
# fields, its files once extracted with dpkg -x into a scratch root (stripped executables, the tool on
# the PATH, the licence and changelog, desktop entries that name the installed program), lintian finding
# no error in it, the program there passing its self-check, and the version the updater reads back.
set -u
build=$1
probe=$2
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# gzip, the cheapest compressor lintian accepts: the test checks the layout, not the compressor.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL cpack"
    exit 1
fi
version=$(sed -n 's/^project(Orvanta VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
deb="$scratch/out/orvanta_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL no $deb: $(ls "$scratch/out")"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = orvanta ] || { echo "FAIL Package"; fail=1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "FAIL Version"; fail=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libsodium23 libcurl4 libqt6widgets6 libglib2.0-0; do
    echo "$depends" | grep -q "$dep" || { echo "FAIL Depends lacks $dep"; fail=1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for recommended in fonts-droid-fallback hyphen-en-us hyphen-de at-spi2-core gsettings-desktop-schemas; do
    echo "$recommends" | grep -qw -- "$recommended" ||
        { echo "FAIL Recommends lacks $recommended"; fail=1; }
done
# Every library the program opens itself when first used (dlopen, by its versioned name in the sources)
# has its package in Depends: dpkg-shlibdeps sees only the linked ones. A look for a library someone else
# already loaded (RTLD_NOLOAD) opens nothing.
named=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (:].*//')
opened=$(grep -rhE '"lib[A-Za-z0-9_.+-]+\.so\.[0-9]+"' "$(dirname "$0")/../../src" | grep -v RTLD_NOLOAD |
    grep -oE 'lib[A-Za-z0-9_.+-]+\.so\.[0-9]+' | sort -u)
case "$opened" in *libportaudio.so.2*) ;; *) echo "FAIL the sources' dlopen names were not found: [$opened]"; fail=1 ;; esac
for library in $opened; do
    holders=$(dpkg -S "*/$library" 2>/dev/null | sed 's/[:,].*//' | sort -u)
    if [ -z "$holders" ]; then
        echo "FAIL no installed package holds $library, which the program opens"
        fail=1
    elif ! echo "$holders" | grep -qxF "$named"; then
        echo "FAIL Depends lacks the package of $library, which the program opens (held by: $(echo $holders))"
        fail=1
    fi
done
long=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
[ -z "$long" ] || { echo "FAIL description lines longer than Debian allows: $long"; fail=1; }
twice=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort | uniq -d)
[ -z "$twice" ] || { echo "FAIL Depends names twice: $twice"; fail=1; }

root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL dpkg -x"; exit 1; }
entry="$root/usr/share/applications/com.brindlewick.orvanta.desktop"
for file in usr/lib/orvanta/Orvanta usr/lib/orvanta/Info.json usr/share/icons/hicolor/scalable/apps/com.brindlewick.orvanta.svg \
    usr/share/mime/packages/com.brindlewick.orvanta.xml; do
    [ -f "$root/$file" ] || { echo "FAIL missing $file"; fail=1; }
done
for file in usr/share/doc/orvanta/copyright usr/share/doc/orvanta/changelog.Debian.gz; do
    [ -f "$root/$file" ] || { echo "FAIL missing $file"; fail=1; }
done
# Both entries, the desktop's and the application directory's own copy, name the installed program.
for copy in "$entry" "$root/usr/lib/orvanta/Resources/com.brindlewick.orvanta.desktop"; do
    grep -qx "Exec=/usr/lib/orvanta/Orvanta %U" "$copy" || { echo "FAIL Exec of $copy"; fail=1; }
    grep -qx "TryExec=/usr/lib/orvanta/Orvanta" "$copy" || { echo "FAIL TryExec of $copy"; fail=1; }
done
grep -q '^MimeType=x-scheme-handler/orvanta;' "$entry" || { echo "FAIL entry scheme handler"; fail=1; }
named=$(grep -rIl -F "$(cd "$build" && pwd)" "$root" 2>/dev/null)
[ -z "$named" ] || { echo "FAIL these files name the build folder: $named"; fail=1; }
# The command-line tool on the PATH.
[ "$(readlink "$root/usr/bin/orvanta")" = ../lib/orvanta/Helpers/orvanta ] || { echo "FAIL /usr/bin/orvanta"; fail=1; }
[ -x "$root/usr/lib/orvanta/Helpers/orvanta" ] || { echo "FAIL the tool is not executable"; fail=1; }
for binary in usr/lib/orvanta/Orvanta usr/lib/orvanta/Helpers/orvanta; do
    readelf -S "$root/$binary" | grep -q '\.symtab' && { echo "FAIL $binary is not stripped"; fail=1; }
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/orvanta/copyright" || { echo "FAIL copyright is not machine-readable"; fail=1; }
grep -q '^License: Expat' "$root/usr/share/doc/orvanta/copyright" || { echo "FAIL copyright licence"; fail=1; }
changed=$(gzip -dc "$root/usr/share/doc/orvanta/changelog.Debian.gz" | head -1)
[ "$changed" = "orvanta ($version) unstable; urgency=medium" ] || { echo "FAIL changelog names [$changed]"; fail=1; }

# Debian's own check: errors fail, warnings are printed for the reader.
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
    cat "$scratch/lintian.log"
    grep -q '^E: ' "$scratch/lintian.log" && { echo "FAIL lintian reports errors"; fail=1; }
else
    echo "FAIL lintian is not installed (scripts/packages.txt)"
    fail=1
fi

home=$(mktemp -d)
out=$(env -i PATH="$PATH" HOME="$home" ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$root/usr/lib/orvanta/Orvanta" --self-check 2>/dev/null)
status=$?
rm -rf "$home"
case "$out" in
*'"ok":true'*) [ "$status" = 0 ] || { echo "FAIL self-check status $status"; fail=1; } ;;
*) echo "FAIL self-check: [$out] status $status"; fail=1 ;;
esac

read_version=$("$probe" update package "$deb" 2>/dev/null)
case "$read_version" in
*"\"version\":\"$version\""*) ;;
*) echo "FAIL the updater reads [$read_version] from the package"; fail=1 ;;
esac
exit $fail
