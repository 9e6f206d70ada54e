#!/bin/bash
# Runs a Windows program under Wine in the build tree's prefix; CTest's emulator for every test.
#   wine-exec.sh PROGRAM.exe [ARGS...]
# Environment:
#   LORVA_BUILD_DIR     build tree (default: build/ beside this script's folder)
#   LORVA_OWN_DISPLAY=1 run in a private copy of the prefix on an Xvfb display of its own (pixel tests)
#   LORVA_DPI=N         with LORVA_OWN_DISPLAY: the private prefix's screen has N dots per inch
#   LORVA_SCREEN=WxH    with LORVA_OWN_DISPLAY: its display and Wine's desktop are W x H (default 1280x800)
# Without a DISPLAY a virtual one is started for the run. The program's output goes through a file,
# not a pipe: Wine's helper processes inherit descriptors and would hold a pipe open.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LORVA_BUILD_DIR:-$root/build}
prefix=${LORVA_WINEPREFIX:-$build/wineprefix}
bash "$root/scripts/wine-prefix.sh" "$prefix" || exit 1

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$prefix

cleanup=()
run_cleanup() {
    local i
    for ((i = ${#cleanup[@]} - 1; i >= 0; i--)); do eval "${cleanup[i]}"; done
}
trap run_cleanup EXIT

start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 1 -screen 0 "${1:-1280x800}x24" -nolisten tcp </dev/null >"$fdfile" 2>/dev/null &
    local pid=$!
    local n
    for n in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$fdfile")"
    rm -f "$fdfile"
    cleanup+=("kill $pid 2>/dev/null; wait $pid 2>/dev/null")
}

if [ "${LORVA_OWN_DISPLAY:-0}" = 1 ]; then
    private=$(mktemp -d "${TMPDIR:-/tmp}/lorva-prefix.XXXXXX")
    cp -a "$prefix/." "$private/"
    export WINEPREFIX=$private
    cleanup+=("rm -rf '$private'")
    start_xvfb "${LORVA_SCREEN:-}"
    wineserver -p </dev/null >/dev/null 2>&1
    cleanup+=("WINEPREFIX='$private' wineserver -k 2>/dev/null; WINEPREFIX='$private' wineserver -w 2>/dev/null")
    if [ -n "${LORVA_SCREEN:-}" ]; then
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$LORVA_SCREEN" /f \
            </dev/null >/dev/null 2>&1
    fi
    if [ -n "${LORVA_DPI:-}" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$LORVA_DPI" /f </dev/null >/dev/null 2>&1
    fi
elif [ -z "${DISPLAY:-}" ]; then
    start_xvfb
fi

output=$(mktemp)
cleanup+=("rm -f '$output'")
wine "$@" </dev/null >"$output" 2>&1
status=$?
grep -v -e 'wine32 is missing' -e 'multiarch needs to be enabled' -e 'dpkg --add-architecture i386' \
    -e 'apt-get install wine32' "$output"
exit $status
