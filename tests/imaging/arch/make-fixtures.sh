#!/bin/bash
# Makes the archives the archive host tests open with the real plug-in, with Debian's 7-Zip (7zz):
# solid.7z (20 small entries in one solid block), aes.zip (AES-encrypted entry) and hidden.7z
# (encrypted headers), both with the password "secret".
# Usage: make-fixtures.sh OUTPUT_FOLDER
set -euo pipefail
mkdir -p "$1"
out=$(cd "$1" && pwd)
sevenzip=$(command -v 7zz || true)
[ -n "$sevenzip" ] || { echo "make-fixtures: 7zz (Debian package 7zip) is missing" >&2; exit 1; }
stamp="$out/.done-v1"
[ -f "$stamp" ] && exit 0
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/solid" "$work/locked"
for i in $(seq -w 1 20); do
    head -c $((2000 + 10#$i * 97)) /dev/urandom > "$work/solid/pic$i.png"
done
(cd "$work/solid" && "$sevenzip" a -t7z -ms=on -mx=5 -bd -bso0 "$out/solid.7z" .)
head -c 3000 /dev/urandom > "$work/locked/a.png"
(cd "$work/locked" && "$sevenzip" a -tzip -bd -bso0 -psecret -mem=AES256 "$out/aes.zip" a.png)
(cd "$work/locked" && "$sevenzip" a -t7z -bd -bso0 -psecret -mhe=on "$out/hidden.7z" a.png)
touch "$stamp"
