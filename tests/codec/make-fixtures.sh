#!/bin/bash
# Makes the codec tests' picture files with Debian's image tools into the folder given as argument.
set -euo pipefail
out=${1:?output folder}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$out"
cd "$out"
im=/usr/bin/convert

# A 32 x 16 picture of four flat quadrants: red, green / blue, white.
$im -size 16x8 xc:'rgb(255,0,0)' -size 16x8 xc:'rgb(0,255,0)' +append \
    \( -size 16x8 xc:'rgb(0,0,255)' -size 16x8 xc:'rgb(255,255,255)' +append \) -append quad.png
$im quad.png -quality 100 -sampling-factor 1x1 -strip quad.jpg
$im quad.png -colorspace CMYK -quality 95 cmyk.jpg
$im quad.png quad.gif
$im quad.png -type TrueColor BMP3:quad.bmp
$im quad.png -colors 16 -compress RLE BMP3:rle.bmp
$im quad.png -type TrueColor -orient TopLeft quad.tga
$im quad.png -type TrueColor quad.psd
$im quad.png quad.ppm
$im quad.png -colorspace Gray quad.pgm
$im quad.png quad.hdr
$im quad.png quad.exr
# A 40000 x 10 PNG (wider than ImageMagick's default limits allow).
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
w, h = 40000, 10
raw = b''.join(b'\0' + b'\xff\0\0' * w for _ in range(h))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('wide.png', 'wb').write(png)
PY

# Half-transparent pictures for alpha.
$im -size 16x16 xc:'rgba(255,0,0,0.5)' PNG32:alpha.png
$im alpha.png -define webp:lossless=true alpha.webp
heif-enc -q 90 -o alpha.heic alpha.png >/dev/null
# Photo-like HEIC pictures (smooth shapes, texture and noise from a fixed formula): 8-bit, 8-bit with
# an odd size (heif-enc crops it through a one-tile grid), 10-bit from a 16-bit source, and a tiled one
# (a grid of 256-pixel tiles cropped to 500 x 400); PixelTableTest.cpp records what they decode to.
python3 - <<'PY'
import math, struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
def photo(name, w, h, depth):
    seed, rows = 1, []
    top = (1 << depth) - 1
    for y in range(h):
        row = bytearray(b'\0')
        for x in range(w):
            for c in range(3):
                seed = (seed * 1103515245 + 12345) & 0x7fffffff
                v = (0.5 + 0.3 * math.sin(x * 0.021 + c) * math.cos(y * 0.017 - c)
                     + 0.06 * math.sin((x + 2 * y) * 0.11 + 2 * c) + ((seed >> 16) / 32768.0 - 0.5) * 0.1)
                v = min(top, max(0, int(v * top)))
                row += struct.pack('>H', v) if depth == 16 else bytes([v])
        rows.append(bytes(row))
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b'')
    open(name, 'wb').write(png)
photo('photo8.png', 640, 480, 8)
photo('odd.png', 641, 479, 8)
photo('photo16.png', 320, 240, 16)
photo('photogrid.png', 500, 400, 8)
PY
heif-enc -q 70 -o photo8.heic photo8.png >/dev/null
heif-enc -q 70 -o odd.heic odd.png >/dev/null
heif-enc -q 70 -o photo10.heic photo16.png >/dev/null
python3 "$here/make-heic-grid.py" photogrid.png 256 grid.heic
# The header and the start of the coded data only.
size=$(stat -c %s alpha.heic)
head -c $((size * 3 / 4)) alpha.heic > truncated.heic
$im quad.png -quality 60 quad.avif
cwebp -quiet -lossless quad.png -o quad.webp
$im -size 16x16 xc:red red.png
$im -size 16x16 xc:blue blue.png
img2webp -loop 0 -lossless red.png -d 100 blue.png -d 100 -o anim.webp >/dev/null 2>&1

# JPEG 2000: 16-bit grey (65535 and 32768), grey with alpha, subsampled chroma, 8-bit RGB.
printf 'P5\n2 1\n65535\n\xff\xff\x80\x00' > grey16.pgm
opj_compress -i grey16.pgm -o grey16.jp2 -n 1 >/dev/null
opj_compress -i grey16.pgm -o grey16.j2k -n 1 >/dev/null
$im -size 8x8 xc:'graya(50%,0.5)' -define png:color-type=4 greyalpha.png
opj_compress -i greyalpha.png -o greyalpha.jp2 -n 1 >/dev/null
head -c 96 /dev/zero > sub.raw
opj_compress -i sub.raw -o subsampled.j2k -n 1 -F 8,8,3,8,u@1x1:2x2:2x2 >/dev/null
opj_compress -i quad.png -o quad.jp2 -n 1 >/dev/null
# A photo-like picture of odd size (plasma with noise), opaque and with varying alpha, in every still
# format the library decodes; PixelTableTest.cpp records what each decodes to.
$im -seed 11 -size 37x23 plasma:fractal -attenuate 0.5 +noise Gaussian -depth 8 -type TrueColor noise.png
$im -seed 13 -size 37x23 plasma:fractal -colorspace Gray -depth 8 noise-mask.png
$im noise.png noise-mask.png -alpha off -compose CopyOpacity -composite -depth 8 PNG32:noise-alpha.png
$im noise.png -quality 85 noise.jpg
python3 - <<'PY'
import struct
# The same JPEG with an EXIF orientation of 6 (turned a quarter clockwise).
exif = b'Exif\0\0' + b'II*\0' + struct.pack('<IH', 8, 1) + struct.pack('<HHIHH', 0x112, 3, 1, 6, 0) + b'\0\0\0\0'
jpeg = open('noise.jpg', 'rb').read()
open('noise-turned.jpg', 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(exif) + 2) + exif + jpeg[2:])
PY
$im noise.png noise.gif
$im noise.png -type TrueColor BMP3:noise.bmp
$im noise-alpha.png BMP:noise-alpha.bmp
$im noise.png -type TrueColor noise.tga
$im noise-alpha.png noise-alpha.tga
$im noise-alpha.png noise-alpha.psd
$im noise.png noise.ppm
$im noise.png -colorspace Gray noise.pgm
$im noise.png noise.hdr
$im noise-alpha.png noise-alpha.exr
cwebp -quiet -q 80 noise.png -o noise.webp
cwebp -quiet -lossless noise-alpha.png -o noise-alpha.webp
opj_compress -i noise.png -o noise.jp2 -n 3 >/dev/null
opj_compress -i noise.png -o noise.j2k -n 3 -r 8 >/dev/null
heif-enc -q 80 -o noise-alpha.heic noise-alpha.png >/dev/null
# PNG layouts beside 8-bit RGB and RGBA, for the comparison with libspng (PngDecoderTest.cpp), and a
# picture large enough to be decoded on several threads.
$im noise.png -interlace PNG png-interlaced.png
$im noise-alpha.png -depth 16 PNG64:png-rgba16.png
$im noise-alpha.png -colors 64 PNG8:png-palette-alpha.png
$im noise.png -colorspace Gray -threshold 50% -define png:bit-depth=1 -define png:color-type=0 png-grey1.png
$im noise.png -colorspace Gray -depth 4 -interlace PNG -define png:color-type=0 -define png:bit-depth=4 \
    png-grey4-interlaced.png
$im noise-alpha.png -colorspace Gray -depth 16 -define png:color-type=4 png-greyalpha16.png
$im -seed 5 -size 700x500 plasma:fractal -attenuate 0.3 +noise Gaussian -depth 8 png-photo.png
$im noise.png -define dds:compression=dxt1 noise-bc1.dds
$im noise-alpha.png -define dds:compression=dxt5 noise-bc3.dds
$im noise-alpha.png -define dds:compression=none noise-alpha.dds
touch .complete
