#!/bin/bash
# Pictures for the open, save and wallpaper tests that WIC cannot write, made at test time with
# Debian's ImageMagick and cwebp (imagemagick and webp, which deps/build-deps.sh installs):
#   wall.webp   12 x 8, left half red, right half blue, lossless
# A missing tool fails this setup step, and with it the tests that need it: nothing is skipped.
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
magick=/usr/bin/convert
for tool in "$magick" "$(command -v cwebp || echo cwebp)"; do
    if [ ! -x "$tool" ]; then
        echo "open-save fixtures: $tool not found (deps/build-deps.sh installs it)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$magick" -size 6x8 xc:red -size 6x8 xc:blue +append PNG24:"$work/wall.png"
cwebp -quiet -lossless "$work/wall.png" -o "$out/wall.webp"
