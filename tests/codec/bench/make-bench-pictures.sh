#!/bin/bash
# Makes the decoding benchmark's pictures with Debian's image tools: a photo-like plasma with noise
# (not a flat gradient, which compresses and decodes unrealistically fast) as JPEG, PNG, WebP and
# HEIC. The size defaults to 24 megapixels; the test command makes small ones for its smoke run.
# Usage: make-bench-pictures.sh folder [width x height]
set -euo pipefail
out=${1:?output folder}
size=${2:-6000x4000}
mkdir -p "$out"
cd "$out"
rm -f bench.*
im=/usr/bin/convert
$im -seed 7 -size "$size" plasma:fractal -attenuate 0.3 +noise Gaussian -depth 8 bench-src.png
$im bench-src.png -quality 90 bench.jpg
$im bench-src.png bench.png
cwebp -quiet -q 80 bench-src.png -o bench.webp
heif-enc -q 80 -o bench.heic bench-src.png >/dev/null
rm -f bench-src.png
ls -l
