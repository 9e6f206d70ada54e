#!/bin/bash
# Builds everything and runs all tests under Wine (one virtual display and one persistent wineserver
# for the whole run). Exits non-zero on any failure. Extra arguments go to ctest (for example -R name).
# LORVA_TEST_JOBS sets how many suites run at once (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LORVA_BUILD_DIR=${LORVA_BUILD_DIR:-$root/build}
build=$LORVA_BUILD_DIR

bash "$root/scripts/build.sh"
bash "$root/scripts/wine-prefix.sh" "$build/wineprefix"

export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    fdfile=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp </dev/null >"$fdfile" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n 1 "$fdfile")"
    rm -f "$fdfile"
fi

# A persistent wineserver makes each test program start in a fraction of a second; the desktop
# process is started here, on descriptors that nobody waits for.
wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already serve this prefix
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true

jobs=${LORVA_TEST_JOBS:-$(nproc)}
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
