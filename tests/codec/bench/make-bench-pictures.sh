#!/bin/bash
# Makes the benchmark's 24-megapixel pictures (6000 x 4000) with Debian's image tools.
# Usage: make-bench-pictures.sh folder
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
cd "$out"
im=/usr/bin/convert
$im -size 6000x4000 -seed 7 gradient:'#2050a0-#e0a040' -attenuate 0.4 +noise Gaussian \
    -fill '#ffffff80' -draw 'circle 3000,2000 3000,600' bench.ppm
$im bench.ppm -quality 90 bench.jpg
$im bench.ppm bench.png
cwebp -quiet -q 80 bench.ppm -o bench.webp 2>/dev/null || { $im bench.ppm bench-src.png; cwebp -quiet -q 80 bench-src.png -o bench.webp; rm -f bench-src.png; }
$im bench.ppm bench-src.png
heif-enc -q 80 -o bench.heic bench-src.png >/dev/null
rm -f bench-src.png bench.ppm
ls -l
