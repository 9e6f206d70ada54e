#!/bin/bash
# Builds the byte-level parsers of the codec library natively with libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each target for a bounded time from a small seed corpus.
# Usage: run-fuzz.sh work-folder [seconds per target]
set -euo pipefail
work=${1:?work folder}
seconds=${2:-25}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$work"
cd "$work"

cxx=${CLANGXX:-clang++}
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

status=0
for target in JpegMarkers Exif Dds; do
    seeds=$(echo "$target" | tr 'A-Z' 'a-z'); seeds=${seeds%markers}
    "$cxx" "${flags[@]}" "$here/Fuzz$target.cpp" "${parsers[@]}" -o "fuzz-$target"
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
