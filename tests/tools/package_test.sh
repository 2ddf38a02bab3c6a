#!/usr/bin/env bash
# The Debian package as the package target makes it, from the build at hand: its name and control
# fields, its files once extracted with dpkg -x into a scratch root, the program there passing its
# self-check, and the version the updater reads back from it.
set -u
build=$1
probe=$2
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Not compressed: the test checks the layout, not the compressor, and stays cheap.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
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
for dep in libsodium23 libcurl4 libqt6widgets6; do
    dpkg-deb -f "$deb" Depends | grep -q "$dep" || { echo "FAIL Depends lacks $dep"; fail=1; }
done

root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL dpkg -x"; exit 1; }
entry="$root/usr/share/applications/com.brindlewick.orvanta.desktop"
for file in usr/lib/orvanta/Orvanta usr/lib/orvanta/Info.json usr/share/icons/hicolor/scalable/apps/com.brindlewick.orvanta.svg \
    usr/share/mime/packages/com.brindlewick.orvanta.xml; do
    [ -f "$root/$file" ] || { echo "FAIL missing $file"; fail=1; }
done
grep -qx "Exec=/usr/lib/orvanta/Orvanta %U" "$entry" || { echo "FAIL entry Exec"; fail=1; }
grep -q '^MimeType=x-scheme-handler/orvanta;' "$entry" || { echo "FAIL entry scheme handler"; fail=1; }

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
