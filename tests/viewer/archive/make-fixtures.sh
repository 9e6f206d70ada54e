#!/bin/bash
# Archives of small pictures that the viewer's archive tests open, made at test time with Debian's
# ImageMagick (pictures), 7-Zip (7zz; archives) and perl (a GIF made larger than 64 MiB by a comment).
#   set.zip         IMG1.png 10x10, img2.png 20x20, img10.png 30x30 (stored in another order)
#   cases.zip       a.png 11x11 and A.png 13x13 (names that differ only in letter case)
#   pictureless.zip notes.txt only
#   damaged.zip     bytes that are no archive
#   big.zip         big.gif: 2 frames of 8x8 and a comment, over 64 MiB, stored uncompressed
#   aes.zip         a.png 12x12 and b.png 14x14, AES-encrypted with the password "secret"
#   hidden.7z       a.png 12x12 with encrypted headers, password "secret"
#   solid.7z        s1.png .. s5.png, 40x20 in five flat colours, in one solid block
#   broken.zip      a-good.png 40x20, then bad1.png .. bad6.png holding bytes that are no picture
# Usage: make-fixtures.sh OUTPUT_FOLDER
set -euo pipefail
mkdir -p "$1"
out=$(cd "$1" && pwd)
magick=/usr/bin/convert
sevenzip=$(command -v 7zz || true)
[ -x "$magick" ] || { echo "make-fixtures: $magick (Debian package imagemagick) is missing" >&2; exit 1; }
[ -n "$sevenzip" ] || { echo "make-fixtures: 7zz (Debian package 7zip) is missing" >&2; exit 1; }
stamp="$out/.done-v2"
[ -f "$stamp" ] && exit 0
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zip() { (cd "$1" && shift && "$sevenzip" a -bd -bso0 "$@"); }

mkdir -p "$work/set" "$work/cases" "$work/text" "$work/big" "$work/locked" "$work/solid" "$work/broken"
"$magick" -size 30x30 xc:'#204060' PNG32:"$work/set/img10.png"
"$magick" -size 20x20 xc:'#306090' PNG32:"$work/set/img2.png"
"$magick" -size 10x10 xc:'#4080c0' PNG32:"$work/set/IMG1.png"
zip "$work/set" -tzip "$out/set.zip" img10.png img2.png IMG1.png

"$magick" -size 11x11 xc:'#802020' PNG32:"$work/cases/a.png"
"$magick" -size 13x13 xc:'#208020' PNG32:"$work/cases/A.png"
zip "$work/cases" -tzip "$out/cases.zip" a.png A.png

printf 'no pictures here\n' > "$work/text/notes.txt"
zip "$work/text" -tzip "$out/pictureless.zip" notes.txt

head -c 4096 /dev/urandom > "$out/damaged.zip"

# A GIF of two frames, its trailer moved behind a comment of 65 MiB in 255-byte sub-blocks.
"$magick" -delay 10 -size 8x8 xc:red xc:blue -loop 0 "$work/big/small.gif"
perl -e '
    local $/; open(my $in, "<:raw", $ARGV[0]) or die; my $gif = <$in>; close $in;
    substr($gif, -1) eq "\x3B" or die "no trailer";
    chop $gif;
    my $blocks = int((65 * 1024 * 1024) / 255) + 1;
    open(my $out, ">:raw", $ARGV[1]) or die;
    print $out $gif, "\x21\xFE";
    my $block = "\xFF" . ("C" x 255);
    print $out $block for 1 .. $blocks;
    print $out "\x00\x3B";
    close $out;' "$work/big/small.gif" "$work/big/big.gif"
zip "$work/big" -tzip -mx0 "$out/big.zip" big.gif

"$magick" -size 12x12 xc:'#c08040' PNG32:"$work/locked/a.png"
"$magick" -size 14x14 xc:'#40c080' PNG32:"$work/locked/b.png"
zip "$work/locked" -tzip -psecret -mem=AES256 "$out/aes.zip" a.png b.png
zip "$work/locked" -t7z -psecret -mhe=on "$out/hidden.7z" a.png
colours=(d04040 40a040 4060d0 d0b030 9040c0)
for i in 1 2 3 4 5; do
    "$magick" -size 40x20 xc:"#${colours[i-1]}" PNG32:"$work/solid/s$i.png"
done
zip "$work/solid" -t7z -ms=on "$out/solid.7z" s1.png s2.png s3.png s4.png s5.png

"$magick" -size 40x20 xc:'#40a040' PNG32:"$work/broken/a-good.png"
for i in 1 2 3 4 5 6; do
    head -c 3000 /dev/urandom > "$work/broken/bad$i.png"
done
zip "$work/broken" -tzip "$out/broken.zip" a-good.png bad1.png bad2.png bad3.png bad4.png bad5.png bad6.png
touch "$stamp"
