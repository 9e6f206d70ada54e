#!/bin/bash
# Pictures for the conversion tests, made at test time with Debian's ImageMagick and heif-enc
# (imagemagick and libheif-examples, which deps/build-deps.sh installs):
#   photo.heic   24 x 12, left half red, right half blue
# A missing tool fails this setup step, and with it the tests that need it: nothing is skipped.
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
magick=/usr/bin/convert
for tool in "$magick" "$(command -v heif-enc || echo heif-enc)"; do
    if [ ! -x "$tool" ]; then
        echo "conversion fixtures: $tool not found (deps/build-deps.sh installs it)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$magick" -size 12x12 xc:red -size 12x12 xc:blue +append PNG24:"$work/photo.png"
heif-enc -q 95 -o "$out/photo.heic" "$work/photo.png" >/dev/null
