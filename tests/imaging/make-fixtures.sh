#!/bin/bash
# Pictures for the imaging tests that WIC cannot write itself, made at test time with ImageMagick and
# heif-enc and cwebp (Debian's imagemagick, libheif-examples and webp, which deps/build-deps.sh
# installs). A missing tool fails this setup step, and with it the imaging tests: nothing is skipped.
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
magick=/usr/bin/convert
for tool in "$magick" "$(command -v heif-enc || echo heif-enc)" "$(command -v cwebp || echo cwebp)"; do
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
# Photo-like pictures for the current image's pixel table: a JPEG whose EXIF orientation (6) turns it
# upright, and a WebP still.
"$magick" -seed 11 -size 23x17 plasma:fractal -attenuate 0.4 +noise Gaussian -depth 8 PNG24:"$out/plasma.png"
"$magick" "$out/plasma.png" -quality 92 "$out/plasma.jpg"
python3 - "$out" <<'PY'
import struct, sys
# An APP1 EXIF segment with orientation 6 put in front of the JPEG's own segments.
exif = b'Exif\0\0' + b'II*\0' + struct.pack('<IH', 8, 1) + struct.pack('<HHIHH', 0x112, 3, 1, 6, 0) + b'\0\0\0\0'
jpeg = open(sys.argv[1] + '/plasma.jpg', 'rb').read()
open(sys.argv[1] + '/turned.jpg', 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(exif) + 2) + exif + jpeg[2:])
PY
cwebp -quiet -q 80 "$out/plasma.png" -o "$out/plasma.webp"
