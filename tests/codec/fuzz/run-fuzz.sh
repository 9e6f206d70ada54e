#!/bin/bash
# Builds the byte-level parsers of the codec library natively with libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each target for a bounded time from a small seed corpus.
# Usage: run-fuzz.sh work-folder [seconds per target]
# A target that cannot be built or run fails the run: deps/build-deps.sh installs clang with its
# sanitizer and fuzzer runtimes (libclang-rt-14-dev) and keeps the sources of giflib, libspng, zlib
# and libdeflate.
set -euo pipefail
fail() { echo "run-fuzz: $*" >&2; exit 1; }
work=${1:?work folder}
seconds=${2:-25}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$work"
cd "$work"

cxx=${CLANGXX:-clang++}
cc=${CLANG:-clang}
command -v "$cxx" >/dev/null && command -v "$cc" >/dev/null ||
    fail "$cxx or $cc is missing (deps/build-deps.sh installs clang and libclang-rt-14-dev)"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
parsers=("$root"/codec/parsers/*.cpp)

# Seeds: a JPEG head with an EXIF orientation, an EXIF body, DDS files of several formats.
rm -rf seeds && mkdir -p seeds/jpeg seeds/exif seeds/dds
python3 - <<'PY'
import struct
exif = b'Exif\0\0' + b'II*\0' + struct.pack('<IH', 8, 1) + struct.pack('<HHIHH', 0x112, 3, 1, 6, 0) + b'\0\0\0\0'
open('seeds/exif/le', 'wb').write(exif)
open('seeds/exif/be', 'wb').write(b'Exif\0\0MM\0*' + struct.pack('>IH', 8, 1) + struct.pack('>HHIHH', 0x112, 3, 1, 3, 0) + b'\0\0\0\0')
jpeg = b'\xff\xd8' + b'\xff\xe1' + struct.pack('>H', len(exif) + 2) + exif
jpeg += b'\xff\xc0' + struct.pack('>HBHHB', 17, 8, 16, 16, 3) + b'\x01\x11\x00\x02\x11\x01\x03\x11\x01'
jpeg += b'\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00' + b'\x12\x34\xff\xd9'
open('seeds/jpeg/exif', 'wb').write(jpeg)
def dds(w, h, pf, data, dxgi=None):
    flags, fourcc, bits, r, g, b, a = pf
    head = struct.pack('<4sIIIIIII', b'DDS ', 124, 0x1007, h, w, 0, 0, 1) + b'\0' * 44
    if dxgi is not None:
        flags, fourcc = 4, b'DX10'
    head += struct.pack('<II4sIIIII', 32, flags, fourcc, bits, r, g, b, a)
    head += struct.pack('<IIIII', 0x1000, 0, 0, 0, 0)
    if dxgi is not None:
        head += struct.pack('<IIIII', dxgi, 3, 0, 1, 0)
    return head + data
blocks = bytes(range(256)) * 4
open('seeds/dds/dxt1', 'wb').write(dds(8, 8, (4, b'DXT1', 0, 0, 0, 0, 0), blocks[:32]))
open('seeds/dds/dxt5', 'wb').write(dds(5, 3, (4, b'DXT5', 0, 0, 0, 0, 0), blocks[:32]))
open('seeds/dds/l8', 'wb').write(dds(3, 2, (0x20000, b'\0\0\0\0', 8, 0xff, 0, 0, 0), blocks[:6]))
open('seeds/dds/argb', 'wb').write(dds(2, 2, (0x41, b'\0\0\0\0', 32, 0xff0000, 0xff00, 0xff, 0xff000000), blocks[:16]))
for dxgi in (2, 10, 26, 67, 83, 95, 96, 98, 115):
    open('seeds/dds/dxgi%d' % dxgi, 'wb').write(dds(4, 4, (0, b'', 0, 0, 0, 0, 0), blocks[:256], dxgi))
PY

# Seeds for the PNG still decoder: several colour types and depths, Adam7, a palette with tRNS, a
# colour key, the image data in many chunks.
mkdir -p seeds/png
python3 - <<'PY'
import struct, zlib
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
def png(w, h, depth, colour, rows, interlace=0, extra=b'', piece=0):
    data = zlib.compress(rows)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, colour, 0, 0, interlace)) + extra
    piece = piece or len(data)
    for i in range(0, len(data), piece): out += chunk(b'IDAT', data[i:i + piece])
    return out + chunk(b'IEND', b'')
noise = bytes((i * 73 + (i >> 3) * 29) & 255 for i in range(4096))
rgb = b''.join(bytes([y % 5]) + noise[y * 24:y * 24 + 24] for y in range(6))
open('seeds/png/rgb', 'wb').write(png(8, 6, 8, 2, rgb, piece=17))
rgba16 = b''.join(bytes([(y + 2) % 5]) + noise[y * 40:y * 40 + 40] for y in range(4))
open('seeds/png/rgba16', 'wb').write(png(5, 4, 16, 6, rgba16))
plte = chunk(b'PLTE', bytes(range(48))) + chunk(b'tRNS', b'\x00\x80')
passes = b''.join(bytes([p % 5]) + noise[p * 4:p * 4 + 2] for p in range(15))
open('seeds/png/palette-adam7', 'wb').write(png(9, 9, 4, 3, passes, 1, plte))
grey = b''.join(bytes([y % 5]) + noise[y * 3:y * 3 + 3] for y in range(5))
open('seeds/png/grey-key', 'wb').write(png(11, 5, 2, 0, grey, 0, chunk(b'tRNS', b'\x00\x02')))
PY

# Seeds for the animation decoders and the SVG text checks.
mkdir -p seeds/anim seeds/svgtext
python3 - <<'PY'
import struct, zlib
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
def fctl(seq, w, h, x, y, dispose, blend): return chunk(b'fcTL', struct.pack('>IIIIIHHBB', seq, w, h, x, y, 1, 10, dispose, blend))
row = lambda px: zlib.compress(b''.join(b'\0' + px for _ in range(2)))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 6, 0, 0, 0)) + chunk(b'acTL', struct.pack('>II', 3, 0))
png += fctl(0, 2, 2, 0, 0, 1, 0) + chunk(b'IDAT', row(b'\xff\0\0\xff' * 2))
png += fctl(1, 1, 1, 1, 1, 2, 1) + chunk(b'fdAT', struct.pack('>I', 2) + zlib.compress(b'\0\0\0\xff\x80'))
png += fctl(3, 2, 1, 0, 0, 0, 1) + chunk(b'fdAT', struct.pack('>I', 4) + zlib.compress(b'\0' + b'\0\xff\0\x40' * 2))
png += chunk(b'IEND', b'')
open('seeds/anim/apng', 'wb').write(png)
def lzw(indices):
    acc = fill = 0; out = bytearray()
    for code in [256] + list(indices) + [257]:
        acc |= code << fill; fill += 9
        while fill >= 8: out.append(acc & 255); acc >>= 8; fill -= 8
    if fill: out.append(acc & 255)
    return b'\x08' + bytes([len(out)]) + bytes(out) + b'\0'
gif = b'GIF89a' + struct.pack('<HHBBB', 3, 2, 0xF7, 0, 0) + bytes(range(256)) * 3
gif += b'\x21\xff\x0bNETSCAPE2.0\x03\x01\x02\x00\x00'
for i, (disp, inter) in enumerate([(1, 0), (2, 0x40), (3, 0)]):
    gif += b'\x21\xf9\x04' + bytes([(disp << 2) | 1]) + struct.pack('<H', 5) + b'\x07\x00'
    gif += b'\x2c' + struct.pack('<HHHHB', i % 2, 0, 3 - i % 2, 2, inter) + lzw([i, 7, 3, 4, 5, 6][:2 * (3 - i % 2)])
gif += b'\x3b'
open('seeds/anim/gif', 'wb').write(gif)
open('seeds/svgtext/svg', 'w').write('<?xml version="1.0"?><!-- c --><!DOCTYPE svg [<!ELEMENT svg ANY>]><svg width="4" height="4"><image href="file:///x"/><rect fill="url(#g)" style="fill:url( \'http://x\' )"/></svg>')
PY

# The animation decoders need giflib, libspng and zlib, and the PNG chunk walk and still decoder
# libdeflate (and libspng): built natively with the sanitizers from the upstream tarballs that
# deps/deps.lock names, in the dependency script's source cache.
srccache=${XDG_CACHE_HOME:-$HOME/.cache}/lorva/src-cache
lock_tarball() {
    local f
    for f in $(awk -v p="$1" '$1 == p && $3 ~ /\.orig\.tar\./ {print $3}' "$root/deps/deps.lock"); do
        [ -f "$srccache/$f" ] && { echo "$srccache/$f"; return 0; }
    done
    return 1
}
gif_tar=$(lock_tarball giflib) || fail "no giflib source of deps/deps.lock in $srccache (run deps/build-deps.sh)"
spng_tar=$(lock_tarball libspng) || fail "no libspng source of deps/deps.lock in $srccache (run deps/build-deps.sh)"
zlib_tar=$(lock_tarball zlib) || fail "no zlib source of deps/deps.lock in $srccache (run deps/build-deps.sh)"
deflate_tar=$(lock_tarball libdeflate) ||
    fail "no libdeflate source of deps/deps.lock in $srccache (run deps/build-deps.sh)"
rm -rf native-src native-obj native-deflate && mkdir -p native-src native-obj native-deflate
for t in "$gif_tar" "$spng_tar" "$zlib_tar" "$deflate_tar"; do tar -xf "$t" -C native-src; done
gifdir=$(ls -d native-src/giflib-*) spngdir=$(ls -d native-src/libspng-*/spng) zdir=$(ls -d native-src/zlib-*)
for c in "$gifdir"/dgif_lib.c "$gifdir"/gifalloc.c "$gifdir"/gif_err.c "$gifdir"/gif_hash.c \
         "$gifdir"/openbsd-reallocarray.c "$spngdir"/spng.c \
         "$zdir"/{adler32,compress,crc32,deflate,infback,inffast,inflate,inftrees,trees,zutil}.c; do
    "$cc" -O1 -g -fsanitize=fuzzer-no-link,address,undefined -DSPNG_STATIC -I"$zdir" -c "$c" \
        -o "native-obj/$(basename "$c" .c).o" || fail "cannot build $c for the fuzz run"
done
anim_libs=(-I"$gifdir" -I"$spngdir" -I"$zdir" -DSPNG_STATIC native-obj/*.o)
deflatedir=$(ls -d native-src/libdeflate-*)
for c in "$deflatedir"/lib/*.c "$deflatedir"/lib/x86/*.c; do
    "$cc" -O1 -g -fsanitize=fuzzer-no-link,address,undefined -I"$deflatedir" -c "$c" \
        -o "native-deflate/$(basename "$c" .c).o" || fail "cannot build $c for the fuzz run"
done
deflate_libs=(-I"$deflatedir" native-deflate/*.o)

status=0
targets=(JpegMarkers Exif Dds Png SvgText Anim)
for target in "${targets[@]}"; do
    [ -n "${LORVA_FUZZ_ONLY:-}" ] && [ "$target" != "$LORVA_FUZZ_ONLY" ] && continue
    seeds=$(echo "$target" | tr 'A-Z' 'a-z'); seeds=${seeds%markers}
    case $target in
    Anim) sources=("$root"/codec/anim/AnimOpen.cpp "$root"/codec/anim/AnimSniff.cpp "$root"/codec/anim/PngChunks.cpp
                   "$root"/codec/anim/AnimCompose.cpp "$root"/codec/anim/GifAnimDecoder.cpp
                   "$root"/codec/anim/ApngAnimDecoder.cpp "${anim_libs[@]}") ;;
    SvgText) sources=("$root"/codec/svg/SvgText.cpp) ;;
    Png) sources=("${parsers[@]}" "$root"/codec/PngDecoder.cpp "$root"/codec/PixelOrder.cpp "${deflate_libs[@]}"
                  "${anim_libs[@]}") ;;
    *) sources=("${parsers[@]}" "${deflate_libs[@]}") ;;
    esac
    "$cxx" "${flags[@]}" "$here/Fuzz$target.cpp" "${sources[@]}" -o "fuzz-$target" ||
        fail "cannot build the fuzz target $target"
    mkdir -p "corpus-$target"
    echo "fuzzing $target for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "./fuzz-$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        "corpus-$target" "seeds/$seeds" >"fuzz-$target.log" 2>&1; then
        echo "FINDING in $target (see $work/fuzz-$target.log)"
        tail -n 40 "fuzz-$target.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' "fuzz-$target.log" | sed "s/^/  $target /"
    fi
done
exit $status
