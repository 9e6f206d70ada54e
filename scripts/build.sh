#!/bin/bash
# Builds Lorva.exe, image.dll, plugins\archive.dll and the test programs into build/ (or $LORVA_BUILD_DIR).
# Arguments go to `cmake --build`: `--target lorva_run` builds only what the run command needs.
# On a fresh Debian 12 machine (as root) the dependency script first installs the tools and cross-builds
# the third-party libraries into the user's cache folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LORVA_BUILD_DIR:-$root/build}

if [ -z "${LORVA_DEPS_PREFIX:-}" ]; then
    LORVA_DEPS_PREFIX=$(bash "$root/deps/build-deps.sh" | tail -n 1)
fi
echo "lorva: third-party libraries in $LORVA_DEPS_PREFIX" >&2

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DLORVA_DEPS_PREFIX="$LORVA_DEPS_PREFIX" \
    -DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/compile-slot.sh" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/compile-slot.sh" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
