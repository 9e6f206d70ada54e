#!/bin/bash
# Makes the archives the archive plug-in tests open, with Debian's 7-Zip (7zz), tar and gzip.
# Usage: make-fixtures.sh OUTPUT_FOLDER
set -euo pipefail
mkdir -p "$1"
out=$(cd "$1" && pwd)
sevenzip=$(command -v 7zz || true)
[ -n "$sevenzip" ] || { echo "make-fixtures: 7zz (Debian package 7zip) is missing" >&2; exit 1; }
stamp="$out/.done-v2"
[ -f "$stamp" ] && exit 0
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tree: a/ (directory), a/pic1.png, a/pic2.png, b/ (directory), b/pic3.png, notes.txt, zeros.bin
cd "$work"
mkdir -p tree/a tree/b
printf 'first picture bytes' > tree/a/pic1.png
head -c 5000 /dev/urandom > tree/a/pic2.png
printf 'third' > tree/b/pic3.png
printf 'some notes\n' > tree/notes.txt
head -c 70000 /dev/zero > tree/zeros.bin
touch -d '2024-01-02 03:04:05' tree/a/* tree/b/* tree/*.txt tree/*.bin

(cd tree && "$sevenzip" a -tzip -bd -bso0 "$out/plain.zip" a b notes.txt zeros.bin)
cp "$out/plain.zip" "$out/comic.cbz"
(cd tree && "$sevenzip" a -t7z -bd -bso0 "$out/plain.7z" a b notes.txt zeros.bin)
(cd tree && tar --format=gnu -cf "$out/plain.tar" ./a ./b ./notes.txt ./zeros.bin)
gzip -9 -n -c "$out/plain.tar" > "$out/plain.tar.gz"
cp "$out/plain.tar.gz" "$out/plain.tgz"
# A gzip of one file that is no tar.
gzip -9 -n -c tree/notes.txt > "$out/notes.gz"
# A gzip whose one item is named like a tar but holds none: the outer archive is listed.
printf 'not a tar archive, only text\n' > broken.tar
gzip -9 -c broken.tar > "$out/broken.tar.gz"
# Encrypted: an AES zip, and a 7z whose headers are encrypted too.
(cd tree && "$sevenzip" a -tzip -bd -bso0 -psecret -mem=AES256 "$out/aes.zip" a notes.txt)
(cd tree && "$sevenzip" a -t7z -bd -bso0 -psecret -mhe=on "$out/hidden.7z" a notes.txt)

# Nested tars of exactly 128 MiB and of one byte more, gzipped (a 512-byte record, so the size is exact).
limit=134217728
head -c $((limit - 1536)) /dev/zero > big.bin
tar --format=gnu -b 1 -cf at-limit.tar big.bin
[ "$(stat -c %s at-limit.tar)" = "$limit" ] || { echo "make-fixtures: tar size is not 128 MiB" >&2; exit 1; }
gzip -1 -n -c at-limit.tar > "$out/at-limit.tar.gz"
printf '\0' >> at-limit.tar
gzip -1 -n -c at-limit.tar > "$out/over-limit.tar.gz"

touch "$stamp"
