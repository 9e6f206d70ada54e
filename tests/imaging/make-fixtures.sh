#!/bin/bash
# Pictures for the imaging tests that WIC cannot write itself, made with ImageMagick at test time.
# Without ImageMagick nothing is written and the tests that need these pictures skip.
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
magick=/usr/bin/convert
if [ ! -x "$magick" ]; then
    echo "imaging fixtures: $magick not found, skipping" >&2
    exit 0
fi
# A CMYK JPEG without an embedded profile: left half red, right half blue.
"$magick" -size 16x8 xc:red -size 16x8 xc:blue +append -colorspace CMYK -strip -quality 95 "$out/cmyk.jpg"
# A 24 x 12 HEIC for the conversion to JPEG: left half red, right half blue.
if command -v heif-enc >/dev/null; then
    "$magick" -size 12x12 xc:red -size 12x12 xc:blue +append PNG24:"$out/conv-src.png"
    heif-enc -q 95 -o "$out/conv.heic" "$out/conv-src.png" >/dev/null
fi
