#!/bin/bash
# HEIC decoding benchmark. Makes photo-like HEIC pictures with Debian's tools (a plasma scaled up with
# fine grain, encoded by heif-enc; a tiled one cut into a grid like a phone's photo), times the same
# libheif and libde265 versions built natively for this machine (and Debian's own heif-convert), then
# runs heic_bench.exe under Wine: image.dll and the bare library in one process, with the ratios.
#
#   heic-bench.sh [work-folder]        by hand: a 24-megapixel picture and a 12-megapixel tiled one,
#                                      best of 3, with the native figures (the native libraries are
#                                      built once by deps/build-deps.sh --native-heif and cached)
#   heic-bench.sh --smoke work-folder  the test command's smoke run: small pictures, one run, no
#                                      native build; it must finish and print its ratios
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${LORVA_BUILD_DIR:-$root/build}
smoke=0
if [ "${1:-}" = --smoke ]; then
    smoke=1
    shift
fi
work=${1:-$build/heic-bench}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
im=/usr/bin/convert

# photo NAME SIZE: a plasma drawn at a quarter of the size, scaled up, with grain: smooth areas,
# soft edges and noise, as in a photo.
photo() {
    local w=${2%x*} h=${2#*x}
    $im -size "$((w / 4))x$((h / 4))" -seed 7 plasma:fractal -resize "$2!" -attenuate 0.15 \
        +noise Gaussian -depth 8 "$1.png"
}

if [ "$smoke" = 1 ]; then
    runs=1
    single=photo.heic tiled=tiled.heic
    rm -f ./*.heic ./*.png
    photo photo 768x512
    heif-enc -q 80 -o "$single" photo.png >/dev/null
    photo tiles 500x480
    python3 "$here/../make-heic-grid.py" tiles.png 256 "$tiled"
else
    runs=3
    single=photo24.heic tiled=tiled12.heic
    # The pictures take a minute or two to encode: kept while this script is unchanged.
    inputs_key=$(sha256sum "$here/heic-bench.sh" "$here/../make-heic-grid.py" | sha256sum | cut -c1-16)
    if [ "$(cat .inputs-key 2>/dev/null)" != "$inputs_key" ] || [ ! -f "$single" ] || [ ! -f "$tiled" ]; then
        rm -f ./*.heic ./*.png .inputs-key
        echo "heic-bench: making a 6000 x 4000 picture and a 4032 x 3024 tiled one" >&2
        photo photo24 6000x4000
        heif-enc -q 80 -o "$single" photo24.png >/dev/null
        photo tiles12 4032x3024
        python3 "$here/../make-heic-grid.py" tiles12.png 512 "$tiled"
        rm -f ./*.png
        echo "$inputs_key" >.inputs-key
    fi
    bash "$root/scripts/build.sh" >&2

    # The same library version natively, with the same flags and patches as image.dll's.
    native_prefix=$(bash "$root/deps/build-deps.sh" --native-heif | tail -n 1)
    g++ -std=c++17 -O2 -DLIBHEIF_STATIC_BUILD -I"$native_prefix/include" "$here/HeicBench.cpp" \
        -o heic_bench_native "$native_prefix/lib/libheif.a" "$native_prefix/lib/libde265.a" -lpthread
    ./heic_bench_native --runs "$runs" "$single" "$tiled" >native.tmp
    # Debian's heif-convert (libheif's stock thread settings) as a whole program, to a Y4M file.
    : >native.txt
    while read -r name rest; do
        best=""
        for _ in $(seq "$runs"); do
            t0=$(date +%s%N)
            heif-convert "$name" convert-out.y4m </dev/null >/dev/null
            ms=$((($(date +%s%N) - t0) / 1000000))
            if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
        done
        echo "$name $rest $best" >>native.txt
    done <native.tmp
    rm -f native.tmp convert-out.y4m
fi

winpath() { local p=$1; echo "Z:${p//\//\\}"; }
args=(--runs "$runs")
[ -f "$work/native.txt" ] && [ "$smoke" = 0 ] && args+=(--native "$(winpath "$work/native.txt")")
cd "$build/tests"
bash "$root/scripts/wine-exec.sh" "$build/tests/heic_bench.exe" "${args[@]}" \
    "$(winpath "$work/$single")" "$(winpath "$work/$tiled")"
