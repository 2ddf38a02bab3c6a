#!/usr/bin/env bash
# The README's picture is made by tools/readme-screenshot from the real program: it must still run, show
# the board and write a picture of the whole screen, so that the picture can be made again at any time.
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp --suffix=.png)
trap 'rm -f "$out"' EXIT
"$here/../../tools/readme-screenshot" "$app" "$out" >/dev/null || { echo "FAIL the screenshot script failed"; exit 1; }
python3 - "$out" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height = struct.unpack(">II", data[16:24])
assert (width, height) == (1280, 760), (width, height)
print("screenshot made:", width, "x", height)
PY
