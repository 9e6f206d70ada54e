#!/bin/bash
# Pictures for the imaging tests that WIC cannot write itself, made at test time with ImageMagick and
# heif-enc (Debian's imagemagick and libheif-examples, which deps/build-deps.sh installs). A missing
# tool fails this setup step, and with it the imaging tests: nothing is skipped.
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
magick=/usr/bin/convert
for tool in "$magick" "$(command -v heif-enc || echo heif-enc)"; do
    if [ ! -x "$tool" ]; then
        echo "imaging fixtures: $tool not found (deps/build-deps.sh installs it)" >&2
        exit 1
    fi
done
# A CMYK JPEG without an embedded profile: left half red, right half blue.
"$magick" -size 16x8 xc:red -size 16x8 xc:blue +append -colorspace CMYK -strip -quality 95 "$out/cmyk.jpg"
# A 24 x 12 HEIC for the conversion to JPEG: left half red, right half blue.
"$magick" -size 12x12 xc:red -size 12x12 xc:blue +append PNG24:"$out/conv-src.png"
heif-enc -q 95 -o "$out/conv.heic" "$out/conv-src.png" >/dev/null
